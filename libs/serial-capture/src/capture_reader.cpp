/*
 * Turns the bytes of a little-endian pcapng file into a Capture. read_capture loads the whole file
 * into memory and hands it to parse_capture, which walks the blocks in file order. Interface
 * blocks supply one Resolution each, which later packet blocks look up by interface number to turn
 * their ticks into microseconds. Once the opening check has passed, a broken block length gives no
 * error: the walk stops, truncated is set and the records found so far are returned.
 */
#include "quillon/serial-capture/capture_reader.hpp"

#include <cerrno>
#include <fstream>
#include <optional>
#include <string>

#include "quillon/serial-capture/pcapng_blocks.hpp"

namespace quillon::capture {

namespace {

// Does no bounds check: the caller must have made sure that four bytes exist at this offset.
std::uint32_t get32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t get16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

struct Option {
  std::uint16_t code;
  std::span<const std::uint8_t> value;
};

// Walks the options area of a block body; stops at the end marker or at a malformed option.
template <class Fn>
void each_option(std::span<const std::uint8_t> area, Fn fn) {
  std::size_t at = 0;
  while (at + 4 <= area.size()) {
    const std::uint16_t code = get16(area, at);
    const std::uint16_t length = get16(area, at + 2);
    // A value that would run past the area ends the walk, so fn never sees a span outside the
    // block.
    if (code == 0 || at + 4 + length > area.size()) return;
    fn(Option{code, area.subspan(at + 4, length)});
    // Values are padded to four bytes, but the length field holds the unpadded size: length 5
    // moves on by 4 + 8 = 12.
    at += 4 + ((length + 3u) & ~3u);
  }
}

std::string text_of(std::span<const std::uint8_t> v) { return {v.begin(), v.end()}; }

// Ticks per microsecond as a divisor or multiplier, from the interface's resolution option.
struct Resolution {
  std::uint64_t ticks_per_second = 1'000'000;

  std::int64_t to_us(std::uint64_t ticks) const {
    // Microsecond ticks are passed through as integers, so the usual case has no rounding.
    if (ticks_per_second == 1'000'000) return static_cast<std::int64_t>(ticks);
    // The fraction is cut off: 1500 ticks at 1,000,000,000 per second are 1.5 us and become 1.
    const long double us = static_cast<long double>(ticks) * 1e6L / ticks_per_second;
    return static_cast<std::int64_t>(us);
  }
};

// The top bit picks the base and the low seven bits the exponent: 6 gives 10^6 ticks per second,
// 0x8A gives 2^10 = 1024.
Resolution resolution_of(std::uint8_t code) {
  const unsigned exponent = code & 0x7F;
  // 10^19 is the largest power of ten that fits in 64 bits; a larger exponent falls back to
  // microseconds.
  if (exponent > 19) return {};
  std::uint64_t ticks = 1;
  for (unsigned i = 0; i < exponent; ++i) ticks *= (code & 0x80) ? 2 : 10;
  return {ticks};
}

struct Interface {
  CaptureHeader header;
  Resolution resolution;
};

Interface parse_interface(std::span<const std::uint8_t> body) {
  Interface out;
  // A short body still yields a default Interface, which the caller stores, so the numbers of
  // later interfaces do not shift.
  if (body.size() < 8) return out;
  each_option(body.subspan(8), [&](const Option& o) {
    if (o.code == 2) out.header.path = text_of(o.value);
    if (o.code == 3) out.header.settings = text_of(o.value);
    if (o.code == 9 && o.value.size() == 1) out.resolution = resolution_of(o.value[0]);
  });
  return out;
}

std::optional<CaptureRecord> parse_packet(std::span<const std::uint8_t> body,
                                          const Resolution& resolution) {
  if (body.size() < 20) return std::nullopt;
  // The high half of the time stamp comes first, although each half is little-endian in itself.
  const std::uint64_t ticks = static_cast<std::uint64_t>(get32(body, 4)) << 32 | get32(body, 8);
  const std::uint32_t captured = get32(body, 12);
  if (20 + std::size_t{captured} > body.size()) return std::nullopt;
  CaptureRecord record;
  record.time_us = resolution.to_us(ticks);
  record.data.assign(body.begin() + 20, body.begin() + 20 + captured);
  // Options start after the padded data: with 5 captured bytes that is 20 + 8 = 28.
  const std::size_t options_at = 20 + ((std::size_t{captured} + 3) & ~std::size_t{3});
  if (options_at < body.size()) {
    each_option(body.subspan(options_at), [&](const Option& o) {
      // Only the low two bits of the flags hold the direction. Without an outbound flag the record
      // keeps its default direction.
      if (o.code == 2 && o.value.size() == 4 && (get32(o.value, 0) & 3) == flag_outbound) {
        record.direction = Direction::sent;
      }
    });
  }
  return record;
}

}  // namespace

Result<Capture> parse_capture(std::span<const std::uint8_t> bytes) {
  // The size test must come first, since it keeps the two reads after it in range.
  if (bytes.size() < 28 || get32(bytes, 0) != section_header_type ||
      get32(bytes, 8) != byte_order_magic) {
    return Error{"error.capture.format", "not a little-endian pcapng file"};
  }
  Capture capture;
  std::vector<Resolution> interfaces;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 12) {
      capture.truncated = true;
      break;
    }
    const std::uint32_t type = get32(bytes, at);
    const std::uint32_t length = get32(bytes, at + 4);
    // The length is checked against the remaining bytes before it is used to find its trailing
    // copy. The minimum of 12 also makes the walk move forward on every round.
    if (length < 12 || length % 4 != 0 || length > bytes.size() - at ||
        get32(bytes, at + length - 4) != length) {
      capture.truncated = true;
      break;
    }
    const std::span<const std::uint8_t> body = bytes.subspan(at + 8, length - 12);
    if (type == interface_block_type) {
      Interface i = parse_interface(body);
      if (interfaces.empty()) capture.header = i.header;
      interfaces.push_back(i.resolution);
    } else if (type == enhanced_packet_type && body.size() >= 4) {
      const std::uint32_t id = get32(body, 0);
      // A packet that names an interface not seen yet is skipped without marking the capture as
      // truncated.
      if (id < interfaces.size()) {
        if (auto record = parse_packet(body, interfaces[id])) {
          capture.records.push_back(std::move(*record));
        }
      }
    }
    at += length;
  }
  return capture;
}

Result<Capture> read_capture(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return Error{"error.capture.read", path.string() + ": " + os_error_text(errno)};
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) return Error{"error.capture.read", path.string() + ": read failed"};
  return parse_capture(bytes);
}

}  // namespace quillon::capture

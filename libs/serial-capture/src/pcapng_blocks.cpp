/*
 * Builds pcapng blocks as byte vectors, least significant byte first whatever the host's own order
 * is. A block is made in a fixed order: begin_block, the fixed fields, the options, then
 * finish_block, which adds the end option and fills in both lengths. The section header and the
 * interface block open a file, and append_packet adds packets to a buffer that may already hold
 * others. Data and option values are padded with zeros, so blocks stay a multiple of four bytes
 * long.
 */
#include "quillon/serial-capture/pcapng_blocks.hpp"

#include <cassert>

namespace quillon::capture {

namespace {

constexpr std::uint16_t opt_end = 0;
constexpr std::uint16_t opt_shb_userappl = 4;
constexpr std::uint16_t opt_if_name = 2;
constexpr std::uint16_t opt_if_description = 3;
constexpr std::uint16_t opt_if_tsresol = 9;
// Option codes count only within their block type: 2 is the name in an interface block but the
// flags in a packet block.
constexpr std::uint16_t opt_epb_flags = 2;

// Rounds up to a multiple of four: 5 gives 8, while 8 stays 8.
std::size_t padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

void put_bytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
  // The padding follows from the size of the bytes alone, so out must already end on a four-byte
  // boundary within the block.
  out.resize(out.size() + padded(bytes.size()) - bytes.size(), 0);
}

void put_option(std::vector<std::uint8_t>& out, std::uint16_t code,
                std::span<const std::uint8_t> value) {
  put16(out, code);
  // The size without padding, which lets a reader tell the value from the zeros after it. It must
  // fit in 16 bits.
  put16(out, static_cast<std::uint16_t>(value.size()));
  put_bytes(out, value);
}

void put_text_option(std::vector<std::uint8_t>& out, std::uint16_t code, std::string_view text) {
  if (text.empty()) return;
  // Option values are at most 65535 bytes; a longer text is cut.
  if (text.size() > 0xFFFF) text = text.substr(0, 0xFFFF);
  put_option(out, code, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Starts a block: type and a placeholder length; finish_block fills both lengths.
std::size_t begin_block(std::vector<std::uint8_t>& out, std::uint32_t type) {
  // An offset and not a pointer, since the vector may move its memory while the block grows.
  const std::size_t start = out.size();
  put32(out, type);
  put32(out, 0);
  return start;
}

void finish_block(std::vector<std::uint8_t>& out, std::size_t start) {
  put16(out, opt_end);
  put16(out, 0);
  // The 4 stands for the trailing length, not yet written. A section header without an application
  // name has 24 bytes, 28 with the end option, and so a length of 32.
  const auto length = static_cast<std::uint32_t>(out.size() + 4 - start);
  put32(out, length);
  for (int i = 0; i < 4; ++i) out[start + 4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> encode_section_header(std::string_view application) {
  std::vector<std::uint8_t> out;
  const std::size_t start = begin_block(out, section_header_type);
  put32(out, byte_order_magic);
  put16(out, 1);  // version 1.0
  put16(out, 0);
  put32(out, 0xFFFFFFFF);  // section length not known in advance
  put32(out, 0xFFFFFFFF);
  put_text_option(out, opt_shb_userappl, application);
  finish_block(out, start);
  return out;
}

std::vector<std::uint8_t> encode_interface(const CaptureHeader& header) {
  std::vector<std::uint8_t> out;
  const std::size_t start = begin_block(out, interface_block_type);
  put16(out, link_type_user0);
  put16(out, 0);
  put32(out, 0);  // no snap length limit
  put_text_option(out, opt_if_name, header.path);
  put_text_option(out, opt_if_description, header.settings);
  // An exponent of ten: one tick is 10^-6 s, which matches the time_us values that append_packet
  // stores unscaled.
  const std::uint8_t microseconds = 6;
  put_option(out, opt_if_tsresol, std::span(&microseconds, 1));
  finish_block(out, start);
  return out;
}

void append_packet(std::vector<std::uint8_t>& out, Direction direction, std::int64_t time_us,
                   std::span<const std::uint8_t> data) {
  assert(data.size() <= max_packet_bytes);
  const std::size_t start = begin_block(out, enhanced_packet_type);
  const auto stamp = static_cast<std::uint64_t>(time_us);
  // Packets refer to interfaces by their order in the file, so this relies on a single interface
  // block before them.
  put32(out, 0);  // interface 0
  put32(out, static_cast<std::uint32_t>(stamp >> 32));
  put32(out, static_cast<std::uint32_t>(stamp));
  // Captured and original length are the same, as packets are stored whole.
  put32(out, static_cast<std::uint32_t>(data.size()));
  put32(out, static_cast<std::uint32_t>(data.size()));
  put_bytes(out, data);
  std::vector<std::uint8_t> flags;
  // Goes through put32 so that the flags have the same byte order as the other fields.
  put32(flags, direction == Direction::received ? flag_inbound : flag_outbound);
  put_option(out, opt_epb_flags, flags);
  finish_block(out, start);
}

}  // namespace quillon::capture

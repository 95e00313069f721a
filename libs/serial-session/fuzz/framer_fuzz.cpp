// libFuzzer target for the receive framer under every rule.
//
// Input: byte 0 picks the rule (low 2 bits) and bytes 1..8 its parameters (head and tail lengths,
// fixed length, offset/width/order/adjust of a length field); the rest is a list of steps, each a
// control byte followed by up to 255 bytes of stream: push them, let time pass (idle check), or
// switch to a rule built from the step. Checks that every byte comes out exactly once and in
// order, that a run's frame lengths add up to its bytes, that fixed frames have their length (the
// last one of a run may be cut short by idle time) and that frame ids never go back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "quillon/serial-session/framer.hpp"

namespace {

using namespace quillon::session;

void check(bool condition, unsigned line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "framer-fuzz: check failed at line %u\n", line);
  std::abort();
}

FrameRule rule_from(std::span<const std::uint8_t> p) {
  auto at = [&](std::size_t i) -> std::uint8_t { return i < p.size() ? p[i] : 0; };
  switch (at(0) & 3) {
    case 0:
      return TimeoutRule{};
    case 1: {
      DelimiterRule r;
      const std::size_t head = at(1) % (max_delimiter + 1);
      std::size_t tail = at(2) % (max_delimiter + 1);
      if (head == 0 && tail == 0) tail = 1;
      // Delimiters from a small alphabet, so the stream meets them often.
      for (std::size_t i = 0; i < head; ++i) r.head.push_back(at(3 + i % 6) & 3);
      for (std::size_t i = 0; i < tail; ++i) r.tail.push_back(at(4 + i % 5) & 3);
      return r;
    }
    case 2:
      return FixedRule{1u + (std::uint32_t{at(1)} | (std::uint32_t{at(2)} & 1u) << 8)};
    default: {
      LengthRule r;
      r.offset = at(1) % 8;
      r.width = static_cast<std::uint8_t>(1u << (at(2) % 3));
      r.big_endian = (at(3) & 1) != 0;
      r.adjust = static_cast<std::int8_t>(at(4));
      return r;
    }
  }
}

struct Checker {
  std::vector<std::uint8_t> expected;
  std::vector<std::uint8_t> got;
  std::uint64_t last_id = 0;

  void take(std::vector<DataChunk>& chunks, const FrameRule& rule) {
    for (const DataChunk& c : chunks) {
      check(c.frame_id >= last_id);
      last_id = c.frame_id;
      if (c.frame_end) check(c.data.empty() && c.frames.empty());
      std::uint64_t sum = 0;
      const auto* fixed = std::get_if<FixedRule>(&rule);
      for (std::size_t i = 0; i < c.frames.size(); ++i) {
        sum += c.frames[i];
        // Only the last frame of a run may have been cut short by idle time or a change.
        const bool last = i + 1 == c.frames.size();
        if (fixed)
          check(c.frames[i] == fixed->length || (last && c.idle && c.frames[i] < fixed->length));
      }
      if (c.is_run()) check(sum == c.data.size());
      got.insert(got.end(), c.data.begin(), c.data.end());
    }
    chunks.clear();
    check(got.size() <= expected.size());
    check(std::equal(got.begin(), got.end(), expected.begin()));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  FrameCounter counter;
  Framer framer(counter);
  std::vector<DataChunk> out;
  FramingSettings settings{rule_from({data, 9}), 1u + data[1] % 50u, 1};
  framer.apply(settings, out);
  Checker checker;
  checker.take(out, framer.settings().rule);

  TimePoint now{};
  FrameRule rule;
  for (std::size_t at = 9; at < size;) {
    const std::uint8_t control = data[at++];
    const std::size_t n = std::min<std::size_t>(control >> 2, size - at);
    const std::span<const std::uint8_t> bytes(data + at, n);
    at += n;
    switch (control & 3) {
      case 0:
      case 1:
        now += std::chrono::microseconds(control * 37);
        checker.expected.insert(checker.expected.end(), bytes.begin(), bytes.end());
        framer.push(bytes, now, out);
        break;
      case 2:
        now += std::chrono::milliseconds(control);
        framer.idle_check(now, out);
        break;
      default:
        if (bytes.size() < 5) break;
        rule = framer.settings().rule;
        settings = FramingSettings{rule_from(bytes), 1u + bytes[0] % 50u, settings.generation + 1};
        framer.apply(settings, out);
        checker.take(out, rule);  // flushed under the rule that was in effect
        break;
    }
    checker.take(out, framer.settings().rule);
  }
  framer.flush(out);
  checker.take(out, framer.settings().rule);
  check(checker.got == checker.expected);
  return 0;
}

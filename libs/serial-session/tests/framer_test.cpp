/*
 * Feeds bytes, times and settings changes to a Framer and compares the chunks it emits. A frame
 * completed within one push comes out in a run; a frame left open comes out as pieces, and a
 * marker ends it later. The table covers each rule with hand-made steps, and two short tests cover
 * repeated settings and shared frame numbers. The last test cuts one random stream at different
 * read sizes and rebuilds the frames, which must be the same each time.
 */
#include "quillon/serial-session/framer.hpp"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "chunk_helpers.hpp"

namespace quillon::session {
namespace {

using std::chrono::milliseconds;

// One call on the framer. at_ms counts from the start of the case, not from the step before; flush
// and apply ignore it. settings matters for apply alone.
struct Step {
  enum Kind { push, idle, flush, apply } kind;
  Bytes bytes;
  int at_ms = 0;
  FramingSettings settings{};
};

Step push_at(Bytes b, int at_ms = 0) { return {Step::push, std::move(b), at_ms, {}}; }
Step idle_at(int at_ms) { return {Step::idle, {}, at_ms, {}}; }
Step flush_now() { return {Step::flush, {}, 0, {}}; }
Step apply_settings(FramingSettings s) { return {Step::apply, {}, 0, std::move(s)}; }

struct Case {
  std::string name;
  FrameRule rule;
  std::vector<Step> steps;
  std::vector<DataChunk> expected;
};

// Runs the steps the way the receive handler does: an idle check before every push.
std::vector<DataChunk> run_steps(const FrameRule& rule, const std::vector<Step>& steps) {
  FrameCounter counter;
  Framer framer(counter);
  std::vector<DataChunk> out;
  // The 100 ms timeout set here is the one the table's idle times are measured against.
  framer.apply(FramingSettings{rule, 100, 0}, out);
  const TimePoint t0{};
  for (const Step& s : steps) {
    const TimePoint now = t0 + milliseconds(s.at_ms);
    switch (s.kind) {
      case Step::push:
        // Ends a frame that timed out before the new bytes can join it: with {1} at 0 ms and {2}
        // at 150 ms, byte 2 opens frame 2.
        framer.idle_check(now, out);
        framer.push(s.bytes, now, out);
        break;
      case Step::idle:
        framer.idle_check(now, out);
        break;
      case Step::flush:
        framer.flush(out);
        break;
      case Step::apply:
        framer.apply(s.settings, out);
        break;
    }
  }
  return out;
}

TEST(Framer, CutsByEveryRule) {
  // A tail belongs to the frame it ends: 41 42 0D 0A 43 44 gives a run of length 4 for frame 1 and
  // the piece 43 44 for frame 2. Idle at 99 ms does nothing; at 100 ms it emits the marker.
  const DelimiterRule crlf{{}, {0x0D, 0x0A}};
  // A trailing AA may be the start of a head, so it is held back. If 55 follows, frame 1 ends and
  // AA 55 opens frame 2; if another byte follows, or time runs out, AA belongs to the current
  // frame.
  const DelimiterRule head_aa55{{0xAA, 0x55}, {}};
  // A length rule takes offset, width, big-endian flag and adjustment, and the frame's total size
  // is the field plus the adjustment. With {1, 1, false, 2}, the bytes 02 03 declare 3 + 2 = 5
  // bytes in all; with {0, 4, true, -4}, a field of 11 gives 7. A total smaller than what the
  // field itself needs ends the frame right after the field: 05 01 with no adjustment is a frame
  // of 2.
  const Case cases[] = {
      {"tail ends a frame, the rest is a piece, idle ends it",
       crlf,
       {push_at({0x41, 0x42, 0x0D, 0x0A, 0x43, 0x44}), idle_at(99), idle_at(100)},
       {run({0x41, 0x42, 0x0D, 0x0A}, {4}, 1), piece({0x43, 0x44}, 2), marker(2, true)}},
      {"tail split across reads",
       crlf,
       {push_at({0x41, 0x42, 0x0D}), push_at({0x0A}, 5)},
       {piece({0x41, 0x42, 0x0D}, 1), piece({0x0A}, 1), marker(1, false)}},
      {"tail alone in a read after a piece",
       crlf,
       {push_at({0x41}), push_at({0x0D, 0x0A}, 5)},
       {piece({0x41}, 1), piece({0x0D, 0x0A}, 1), marker(1, false)}},
      {"tail bytes of an earlier frame do not count",
       crlf,
       {push_at({0x0D}), idle_at(100), push_at({0x0A, 0x41}, 150)},
       {piece({0x0D}, 1), marker(1, true), piece({0x0A, 0x41}, 2)}},
      {"several frames in one read form one run",
       crlf,
       {push_at({0x31, 0x0D, 0x0A, 0x32, 0x0D, 0x0A, 0x33, 0x0D, 0x0A})},
       {run({0x31, 0x0D, 0x0A, 0x32, 0x0D, 0x0A, 0x33, 0x0D, 0x0A}, {3, 3, 3}, 3)}},
      {"a head starts the next frame",
       head_aa55,
       {push_at({0xAA, 0x55, 0x01, 0x02, 0xAA, 0x55, 0x03})},
       {run({0xAA, 0x55, 0x01, 0x02}, {4}, 1), piece({0xAA, 0x55, 0x03}, 2)}},
      {"a lone head byte is held, then released by idle time",
       head_aa55,
       {push_at({0x01, 0x02, 0xAA}), idle_at(100)},
       {piece({0x01, 0x02}, 1), piece({0xAA}, 1), marker(1, true)}},
      {"a held head byte completes in the next read",
       head_aa55,
       {push_at({0x01, 0xAA}), push_at({0x55, 0x02}, 5)},
       {piece({0x01}, 1), marker(1, false), piece({0xAA, 0x55, 0x02}, 2)}},
      {"a held byte that is no head joins the frame",
       head_aa55,
       {push_at({0xAA}), push_at({0x03}, 5)},
       {piece({0xAA, 0x03}, 1)}},
      {"a partial head is released byte by byte",
       head_aa55,
       {push_at({0xAA, 0xAA, 0x55, 0x07})},
       {run({0xAA}, {1}, 1), piece({0xAA, 0x55, 0x07}, 2)}},
      {"head and tail together",
       DelimiterRule{{0xAA}, {0x0D}},
       {push_at({0xAA, 0x01, 0x0D, 0x02, 0xAA, 0x03})},
       {run({0xAA, 0x01, 0x0D, 0x02}, {3, 1}, 2), piece({0xAA, 0x03}, 3)}},
      {"fixed length",
       FixedRule{3},
       {push_at({1, 2, 3, 4, 5, 6, 7})},
       {run({1, 2, 3, 4, 5, 6}, {3, 3}, 2), piece({7}, 3)}},
      {"fixed length across reads",
       FixedRule{3},
       {push_at({1, 2}), push_at({3, 4}, 5)},
       {piece({1, 2}, 1), piece({3}, 1), marker(1, false), piece({4}, 2)}},
      {"fixed length ended early by idle time",
       FixedRule{3},
       {push_at({1}), push_at({2}, 150)},
       {piece({1}, 1), marker(1, true), piece({2}, 2)}},
      {"length field",
       LengthRule{1, 1, false, 2},
       {push_at({0x02, 0x03, 0x0A, 0x0B, 0x0C, 0x02, 0x01})},
       {run({0x02, 0x03, 0x0A, 0x0B, 0x0C}, {5}, 1), piece({0x02, 0x01}, 2)}},
      {"declared length shorter than what arrived ends at the length byte",
       LengthRule{1, 1, false, 0},
       {push_at({0x05, 0x01, 0x07})},
       {run({0x05, 0x01}, {2}, 1), piece({0x07}, 2)}},
      {"big-endian two-byte length",
       LengthRule{0, 2, true, 0},
       {push_at({0x00, 0x05, 1, 2, 3, 9})},
       {run({0x00, 0x05, 1, 2, 3}, {5}, 1), piece({9}, 2)}},
      {"little-endian two-byte length",
       LengthRule{0, 2, false, 0},
       {push_at({0x05, 0x00, 1, 2, 3})},
       {run({0x05, 0x00, 1, 2, 3}, {5}, 1)}},
      {"four-byte length with a negative adjustment",
       LengthRule{0, 4, true, -4},
       {push_at({0, 0, 0, 11, 1, 2, 3, 4})},
       {run({0, 0, 0, 11, 1, 2, 3}, {7}, 1), piece({4}, 2)}},
      {"timeout rule: pieces until idle, measured from the last byte",
       TimeoutRule{},
       {push_at({0xAB}), push_at({0xCD}, 50), idle_at(149), idle_at(150), push_at({0xEF}, 160)},
       {piece({0xAB}, 1), piece({0xCD}, 1), marker(1, true), piece({0xEF}, 2)}},
      {"flush with nothing open does nothing", TimeoutRule{}, {flush_now()}, {}},
      {"settings change flushes with the new generation, then cuts by the new rule",
       TimeoutRule{},
       {push_at({0x41}), apply_settings({crlf, 100, 7}), push_at({0x42, 0x0D, 0x0A}, 1)},
       {piece({0x41}, 1), marker(1, true, 7), run({0x42, 0x0D, 0x0A}, {3}, 2, false, 7)}},
      {"settings change releases a held head byte with the old rule",
       head_aa55,
       {push_at({0x01, 0xAA}), apply_settings({FixedRule{2}, 100, 1}), push_at({5, 6, 7}, 1)},
       {piece({0x01}, 1), piece({0xAA}, 1, 1), marker(1, true, 1), run({5, 6}, {2}, 2, false, 1),
        piece({7}, 3, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Order and generation count too: on a settings change, the held byte and the marker already
    // carry the new generation, while bytes emitted before keep the old one.
    EXPECT_EQ(run_steps(c.rule, c.steps), c.expected);
  }
}

TEST(Framer, SameSettingsChangeNothing) {
  FrameCounter counter;
  Framer framer(counter);
  std::vector<DataChunk> out;
  framer.push(Bytes{1}, TimePoint{}, out);
  // Equal to the framer's current settings, so the open frame goes on; a real change would add a
  // marker here.
  framer.apply(FramingSettings{}, out);
  EXPECT_EQ(out, (std::vector<DataChunk>{piece({1}, 1)}));
}

// A number is taken when a frame opens, not when it ends: the second framer gets 2 while frame 1
// is still open, and the first continues with 3.
TEST(Framer, FrameNumbersComeFromTheSharedCounter) {
  FrameCounter counter;
  Framer first(counter);
  Framer second(counter);
  std::vector<DataChunk> out;
  first.push(Bytes{1}, TimePoint{}, out);
  second.push(Bytes{2}, TimePoint{}, out);
  first.flush(out);
  first.push(Bytes{3}, TimePoint{}, out);
  EXPECT_EQ(out,
            (std::vector<DataChunk>{piece({1}, 1), piece({2}, 2), marker(1, true), piece({3}, 3)}));
}

}  // namespace
}  // namespace quillon::session

namespace quillon::session {
namespace {

// The frames a chunk stream describes, in order.
std::vector<Bytes> frames_of(const std::vector<DataChunk>& chunks) {
  std::vector<Bytes> frames;
  // Gathers pieces until their marker. Frame ids are not looked at, so the chunks must come from a
  // single framer.
  Bytes open;
  for (const DataChunk& c : chunks) {
    if (c.is_run()) {
      // Lengths are cut off one after another: {3, 1} over four bytes gives bytes 0 to 2, then
      // byte 3.
      std::size_t at = 0;
      for (std::uint32_t length : c.frames) {
        frames.emplace_back(c.data.begin() + static_cast<long>(at),
                            c.data.begin() + static_cast<long>(at + length));
        at += length;
      }
    } else if (c.frame_end) {
      frames.push_back(std::move(open));
      // A moved-from vector has no guaranteed content, so it is cleared before the next frame.
      open.clear();
    } else {
      open.insert(open.end(), c.data.begin(), c.data.end());
    }
  }
  // Bytes without a marker are left out, which is why cut flushes first.
  return frames;
}

// Splits the stream into reads of random length from 1 to max_read and returns the frames. Every
// push has the same time and idle_check is not called, so the timeout plays no part in the cuts.
std::vector<Bytes> cut(const FrameRule& rule, const Bytes& stream, std::mt19937& gen,
                       std::size_t max_read) {
  FrameCounter counter;
  Framer framer(counter);
  std::vector<DataChunk> out;
  framer.apply(FramingSettings{rule, 100, 0}, out);
  std::size_t at = 0;
  while (at < stream.size()) {
    const std::size_t n =
        std::min(stream.size() - at, std::uniform_int_distribution<std::size_t>(1, max_read)(gen));
    framer.push(std::span(stream).subspan(at, n), TimePoint{}, out);
    at += n;
  }
  framer.flush(out);
  return frames_of(out);
}

TEST(Framer, FramesDoNotDependOnHowReadsSplitTheStream) {
  // Repeated bytes in a delimiter test partial matches: for the head AA AA 55, the input AA AA AA
  // 55 must give up one AA and still find the head.
  const FrameRule rules[] = {
      DelimiterRule{{}, {0x0D, 0x0A}},
      DelimiterRule{{}, {0x0A}},
      DelimiterRule{{0xAA, 0x55}, {}},
      DelimiterRule{{0xAA, 0x55}, {0x0D, 0x0A}},
      DelimiterRule{{0xAA, 0xAA, 0x55}, {0x0D, 0x0D, 0x0A}},
      FixedRule{7},
      LengthRule{1, 1, false, 2},
      LengthRule{2, 1, false, -1},
  };
  // The fixed seed makes the stream and the read lengths the same on each run.
  std::mt19937 gen(11);
  // A small alphabet so delimiters and their prefixes occur often.
  const std::uint8_t alphabet[] = {0xAA, 0x55, 0x0D, 0x0A, 0x01, 0x03};
  Bytes stream(20000);
  for (auto& b : stream) b = alphabet[gen() % std::size(alphabet)];
  std::size_t index = 0;
  for (const FrameRule& rule : rules) {
    SCOPED_TRACE(index++);
    const std::vector<Bytes> whole = cut(rule, stream, gen, stream.size());
    Bytes joined;
    for (const Bytes& f : whole) joined.insert(joined.end(), f.begin(), f.end());
    EXPECT_EQ(joined, stream);  // nothing lost, nothing doubled
    // Guards against a rule that never cuts: one big frame would pass all the other checks.
    EXPECT_GT(whole.size(), 10u);
    // Single-byte reads split every delimiter and every multi-byte match across pushes.
    EXPECT_EQ(cut(rule, stream, gen, 1), whole);
    EXPECT_EQ(cut(rule, stream, gen, 5), whole);
    EXPECT_EQ(cut(rule, stream, gen, 300), whole);
  }
}

}  // namespace
}  // namespace quillon::session

/*
 * Checks how a WaveDecoder fixed to JSON finds objects in a byte stream and turns them into
 * frames. The decoder buffers an object until its closing brace, then reads "v", "values" or "ch"
 * from it; objects that break the rules are consumed without a frame. Further tests cover the size
 * limits on unfinished data, and a random test compares the result with ReferenceJsonDecoder chunk
 * by chunk.
 */
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "quillon/serial-waveform/wave_decoder.hpp"
#include "reference_json_decoder.hpp"
#include "wave_test_support.hpp"

namespace quillon::wave {
namespace {

using test::bytes;
using test::named;
using test::values;

constexpr double k_inf = std::numeric_limits<double>::infinity();

// Uses a new decoder and a single chunk, so no case sees bytes left by another.
std::vector<DecodedFrame> decode(std::string_view text) {
  WaveDecoder decoder(Protocol::json);
  return decoder.feed(bytes(text));
}

TEST(JsonFrames, ObjectRule) {
  struct Case {
    const char* text;
    std::vector<DecodedFrame> frames;
  };
  // A "v" that is not an array is passed over for "values" or "ch", and the last of several equal
  // keys counts. Keys that are plain integers up to 4294967294 come first in ascending order, the
  // others in order of first appearance: b, 10, a, 2 becomes 2, 10, b, a. An array of one element
  // stands for that element, so [[2]] gives 2, but a boolean counts only directly in the list:
  // true is 1 while [true] rejects the object.
  const Case cases[] = {
      {R"({"v":[1.25,-3.4]})", {values({1.25, -3.4})}},
      {R"({"values":[1,2]})", {values({1, 2})}},
      {R"({"ch":[5,6]})", {named({5, 6}, {"0", "1"})}},
      {R"({"ch":{"temp":25.3,"rpm":1200}})", {named({25.3, 1200}, {"temp", "rpm"})}},
      {R"({"ch":{"b":1,"10":2,"a":3,"2":4}})", {named({4, 2, 1, 3}, {"2", "10", "b", "a"})}},
      {R"({"ch":{"01":1,"4294967295":2,"4294967294":3,"-1":4}})",
       {named({3, 1, 2, 4}, {"4294967294", "01", "4294967295", "-1"})}},
      {R"({"ch":{"a":1,"b":2,"a":3}})", {named({3, 2}, {"a", "b"})}},
      {R"({"ch":{"\u0031":7}})", {named({7}, {"1"})}},
      {R"({"v":["0x10"," 7 ",null,true]})", {values({16, 7, 0, 1})}},
      {R"({"v":[false,"",[5],[],[[2]],"Infinity","-Infinity"]})",
       {values({0, 0, 5, 0, 2, k_inf, -k_inf})}},
      {R"({"v":[1e400,-1e400,1E2,-0.5e-1]})", {values({k_inf, -k_inf, 100, -0.05})}},
      {R"({"v":[]})", {values({})}},
      {R"({"ch":{}})", {named({}, {})}},
      {R"({"v":[1,"x"]})", {}},
      {R"({"v":[[1,2]]})", {}},
      {R"({"v":[[null]]})", {values({0})}},
      {R"({"v":[[true]]})", {}},
      {R"({"v":[{}]})", {}},
      {R"({"v":"1"})", {}},
      {R"({"v":"1","values":[2]})", {values({2})}},
      {R"({"v":[1],"v":"x","ch":[3]})", {named({3}, {"0"})}},
      {R"({"ch":"1"})", {}},
      {R"({"x":[1]})", {}},
      {R"({"v":[1,]})", {}},
      {R"({"v":[01]})", {}},
      {R"({"v":[.5]})", {}},
      {R"({"v":[NaN]})", {}},
      {R"({'v':[1]})", {}},
      {R"({"v":[1]} {"v":[2]})", {values({1}), values({2})}},
      {R"(garbage{"v":[1]}more)", {values({1})}},
      {"{\"v\":[1]}\n{\"v\":[2]}\n", {values({1}), values({2})}},
      {R"({"ch":{"a":"}"},"x":1})", {}},
      {R"({"ch":{"a\"}":2}})", {named({2}, {"a\"}"})}},
      {R"({"ch":{"a":{"b":1}}})", {}},
      {R"({"v":[1]}})", {values({1})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(decode(c.text), c.frames);
  }
}

TEST(JsonFrames, BytesAreLatin1Characters) {
  // UTF-8 "é" arrives as the two characters "Ã©".
  EXPECT_EQ(decode("{\"ch\":{\"\xC3\xA9\":1}}"), (std::vector{named({1}, {"\xC3\x83\xC2\xA9"})}));
  // The byte B0 becomes U+00B0, which is C2 B0 in UTF-8. The literals are split because C would be
  // read as another hex digit.
  EXPECT_EQ(decode("{\"ch\":{\"\xB0"
                   "C\":2}}"),
            (std::vector{named({2}, {"\xC2\xB0"
                                     "C"})}));
}

TEST(JsonFrames, ObjectsSplitAcrossChunks) {
  WaveDecoder decoder(Protocol::json);
  EXPECT_TRUE(decoder.feed(bytes(R"({"v":[1,)")).empty());
  EXPECT_TRUE(decoder.feed(bytes(R"("}",)")).empty());
  // The brace inside the string must not close the object. It closes here, but "}" is not a
  // number, so there is no frame, and the buffer now begins with the second object.
  EXPECT_EQ(decoder.feed(bytes(R"(2]}{"v")")), std::vector<DecodedFrame>{});
  EXPECT_EQ(decoder.feed(bytes(R"(:[3]})")), (std::vector{values({3})}));
}

TEST(JsonFrames, AbandonsAnObjectAt4097Bytes) {
  struct Case {
    std::size_t size;  // bytes from the unclosed "{" to the end of the buffer
    bool abandoned;
  };
  const Case cases[] = {{4096, false}, {4097, true}, {6000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    WaveDecoder decoder(Protocol::json);
    // The object lacks only its closing brace, and spaces pad it to the wanted size without
    // changing its meaning.
    const std::string open = R"({"v":[8])";
    EXPECT_TRUE(decoder.feed(bytes(open + std::string(c.size - open.size(), ' '))).empty());
    // Abandoning removes just the opening brace, hence one byte less, and the search goes on
    // behind it. The remaining bytes hold no other brace, so the "}" fed next closes nothing.
    EXPECT_EQ(decoder.buffered(), c.abandoned ? c.size - 1 : c.size);
    const auto closed = decoder.feed(bytes("}"));
    if (c.abandoned) {
      EXPECT_TRUE(closed.empty());
    } else {
      EXPECT_EQ(closed, (std::vector{values({8})}));
    }
    // Either way a later complete object is decoded.
    EXPECT_EQ(decoder.feed(bytes(R"({"v":[1]})")), (std::vector{values({1})}));
  }
}

TEST(JsonFrames, ObjectNestedInAnAbandonedOneIsDecoded) {
  WaveDecoder decoder(Protocol::json);
  // The outer object never closes and exceeds the limit. The search restarts one byte after its
  // brace and so reaches the inner object, which a removal of the whole buffer would lose.
  const std::string text = "{\"x\":" + std::string(5000, ' ') + R"({"v":[4]} )";
  EXPECT_EQ(decoder.feed(bytes(text)), (std::vector{values({4})}));
}

TEST(JsonFrames, LargeObjectThatClosesInOneChunkIsDecoded) {
  // The limit of 4096 bytes applies to objects still open at the end of the buffer, so size alone
  // does not refuse one whose closing brace is already there.
  const std::string text = R"({"v":[1],"pad":")" + std::string(10000, 'x') + "\"}";
  EXPECT_EQ(decode(text), (std::vector{values({1})}));
}

TEST(JsonFrames, DiscardsARemainderAboveTheLimit) {
  WaveDecoder decoder(Protocol::json);
  // Bytes without any brace are kept too, up to and including the limit; one more empties the
  // buffer.
  EXPECT_TRUE(decoder.feed(bytes(std::string(JsonDecoder::k_remainder_limit, 'x'))).empty());
  EXPECT_EQ(decoder.buffered(), JsonDecoder::k_remainder_limit);
  EXPECT_TRUE(decoder.feed(bytes("y")).empty());
  EXPECT_EQ(decoder.buffered(), 0u);
  EXPECT_EQ(decoder.feed(bytes(R"({"v":[5]})")), (std::vector{values({5})}));
}

TEST(JsonFrames, DeepNestingIsRefusedNotFatal) {
  // A parser that recurses for each bracket could exhaust the stack at this depth. The refused
  // object must still be consumed as a whole so that the one behind it is decoded.
  const std::string deep =
      R"({"v":[)" + std::string(100000, '[') + std::string(100000, ']') + "]}" + R"({"v":[6]})";
  EXPECT_EQ(decode(deep), (std::vector{values({6})}));
  // These 500 levels are within the accepted depth, and unwrapping arrays of one element down to
  // the 7 gives a single value.
  const std::string allowed =
      R"({"v":[)" + std::string(500, '[') + "7" + std::string(500, ']') + "]}";
  EXPECT_EQ(decode(allowed), (std::vector{values({7})}));
}

// Streams of braces, quotes and backslashes in random chunks must come out exactly as from a
// literal rescan of the buffer.
TEST(JsonFrames, MatchesALiteralRescanOnHostileStreams) {
  const char* pieces[] = {"{",
                          "}",
                          "\"",
                          "\\",
                          "x",
                          " ",
                          "\n",
                          R"({"v":[1,2]})",
                          R"({"ch":{"a":1}})",
                          R"("{")",
                          R"(\")",
                          R"({"v":["}"]})"};
  // The fixed seed gives the same streams on every run, so a failing round can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::string stream;
    const std::size_t length = 2000 + random() % 30000;
    // Ranges from 4 to 15. With 4, the stream holds only braces, quotes and backslashes; above 12,
    // the second modulo wraps around and makes the first pieces more frequent.
    const std::size_t variety = 4 + random() % std::size(pieces);
    while (stream.size() < length) stream += pieces[random() % variety % std::size(pieces)];
    WaveDecoder decoder(Protocol::json);
    test::ReferenceJsonDecoder reference;
    std::vector<DecodedFrame> expected;
    std::vector<DecodedFrame> got;
    for (std::size_t at = 0; at < stream.size();) {
      const std::size_t n = std::min<std::size_t>(1 + random() % 3000, stream.size() - at);
      const auto chunk = bytes(std::string_view(stream).substr(at, n));
      reference.feed(chunk, expected);
      for (auto& f : decoder.feed(chunk)) got.push_back(std::move(f));
      // Comparing the buffer sizes after each chunk stops at the first divergence, near its cause,
      // instead of only showing different frames at the end.
      ASSERT_EQ(decoder.buffered(), reference.buffered()) << "at " << at;
      at += n;
    }
    EXPECT_EQ(got, expected);
  }
}

}  // namespace
}  // namespace quillon::wave

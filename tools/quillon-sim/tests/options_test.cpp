/*
 * Checks how command-line words become an Options value, or an error when they can't. One test
 * passes a list that parses whole and compares the fields it sets; the other runs a table of bad
 * lists and compares the complete error. Both call parse_options directly, so no process or device
 * is started.
 */
#include "options.hpp"

#include <gtest/gtest.h>

namespace quillon::sim {
namespace {

TEST(SimOptions, ParsesEveryOption) {
  // The list starts with an option, with no program name in front. --echo and --wait-for-input are
  // flags: the word after each is already the next option, so taking a value there would shift the
  // rest.
  const Result<Options> o = parse_options({"--device",
                                           "TCP-S:127.0.0.1:8080",
                                           "--stream",
                                           "justfloat",
                                           "--channels",
                                           "3",
                                           "--wave",
                                           "sine,noise",
                                           "--rate",
                                           "250.5",
                                           "--frequency",
                                           "2",
                                           "--bytes-per-second",
                                           "1000",
                                           "--echo",
                                           "--wait-for-input",
                                           "--capture",
                                           "/tmp/a.pcapng",
                                           "--capture-side",
                                           "sent",
                                           "--seed",
                                           "42",
                                           "--duration",
                                           "1.5",
                                           "--max-bytes",
                                           "99"});
  // Ends the test on failure, since the checks below need a value to look at.
  ASSERT_TRUE(o.ok()) << o.error().detail;
  const Options& v = o.value();
  EXPECT_EQ(v.device, "TCP-S:127.0.0.1:8080");
  EXPECT_EQ(v.stream, StreamKind::justfloat);
  EXPECT_EQ(v.channels, 3u);
  EXPECT_EQ(v.waves, (std::vector<Wave>{Wave::sine, Wave::noise}));
  // Exact comparison works because 250.5 has an exact binary form, as has 1.5 below.
  EXPECT_EQ(v.rate, 250.5);
  EXPECT_EQ(v.frequency, 2);
  EXPECT_EQ(v.bytes_per_second, 1000u);
  EXPECT_TRUE(v.echo);
  EXPECT_TRUE(v.wait_for_input);
  EXPECT_EQ(v.capture_file, "/tmp/a.pcapng");
  EXPECT_EQ(v.capture_side, CaptureSide::sent);
  EXPECT_EQ(v.seed, 42u);
  EXPECT_EQ(v.duration_s, 1.5);
  EXPECT_EQ(v.max_bytes, 99u);
}

TEST(SimOptions, RefusesBadValuesWithOneMessageShape) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // 0 and 65 sit just outside 1..64, and "4x" begins with a valid digit, so trailing characters
  // must be refused too. NaN compares false with both bounds, so testing only for "below" or
  // "above" would let it through. For "sine,tri" the message quotes just the bad item.
  const Case cases[] = {
      {{"--channels", "0"}, "invalid value for --channels: \"0\" (expected 1..64)"},
      {{"--channels", "65"}, "invalid value for --channels: \"65\" (expected 1..64)"},
      {{"--channels", "4x"}, "invalid value for --channels: \"4x\" (expected 1..64)"},
      {{"--rate", "-1"}, "invalid value for --rate: \"-1\" (expected 0..10000000)"},
      {{"--rate", "nan"}, "invalid value for --rate: \"nan\" (expected 0..10000000)"},
      {{"--max-bytes", "0"},
       "invalid value for --max-bytes: \"0\" (expected a whole number above 0)"},
      {{"--stream", "xml"},
       "invalid value for --stream: \"xml\" (expected firewater, justfloat, json, text, raw, "
       "capture or none)"},
      {{"--capture-side", "both"},
       "invalid value for --capture-side: \"both\" (expected received or sent)"},
      {{"--stream", "capture"}, "--stream capture needs --capture FILE"},
      {{"--wave", "sine,tri"},
       "invalid value for --wave: \"tri\" (expected sine, square, saw or noise)"},
      {{"--seed"}, "--seed needs a value"},
      {{"--colour", "red"}, "unknown option --colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Result<Options> o = parse_options(c.args);
    // An accepted case ends the whole test; a wrong message below lets the remaining cases run.
    ASSERT_FALSE(o.ok());
    EXPECT_EQ(o.error(), (Error{"usage", c.message}));
  }
}

}  // namespace
}  // namespace quillon::sim

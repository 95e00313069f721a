/*
 * Tests the writing and reading of captures against each other. Records go to a temporary file
 * through the test helpers and come back through read_capture or parse_capture, and the results
 * are compared with the input. Further cases cut a file at many places or pass in bytes that are
 * no capture, to separate a truncated capture, which still yields records, from a format error.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "capture_helpers.hpp"
#include "quillon/serial-capture/capture_reader.hpp"
#include "quillon/serial-capture/pcapng_blocks.hpp"

namespace quillon::capture {
namespace {

using test::Bytes;
using test::TempDir;

Bytes file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CaptureFile, RoundTripKeepsBytesTimesDirectionsAndConnection) {
  TempDir dir;
  const auto path = dir.path() / "a.pcapng";
  const std::vector<CaptureRecord> records = test::sample_records();
  test::write_capture(path, records);

  Result<Capture> read = read_capture(path);
  ASSERT_TRUE(read.ok()) << read.error().detail;
  EXPECT_FALSE(read.value().truncated);
  EXPECT_EQ(read.value().header, test::sample_header);
  ASSERT_EQ(read.value().records.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read.value().records[i], records[i]);
  }
}

TEST(CaptureFile, WritesLargerThanOnePacketAreSplitWithTheSameTime) {
  TempDir dir;
  const auto path = dir.path() / "big.pcapng";
  // Two full packets and a rest of 10 bytes, hence the three records expected below.
  const Bytes big = test::random_bytes(max_packet_bytes * 2 + 10, 7);
  test::write_capture(path, {{Direction::sent, 42, big}});

  Result<Capture> read = read_capture(path);
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read.value().records.size(), 3u);
  Bytes joined;
  for (const CaptureRecord& r : read.value().records) {
    EXPECT_EQ(r.time_us, 42);
    EXPECT_EQ(r.direction, Direction::sent);
    joined.insert(joined.end(), r.data.begin(), r.data.end());
  }
  // Joining the pieces in file order must give back the input, so this also checks their order.
  EXPECT_EQ(joined, big);
}

// A crash or a full disk can cut the file anywhere: every cut yields the whole blocks before it.
TEST(CaptureFile, ACutFileReadsUpToItsLastWholeBlock) {
  TempDir dir;
  const auto path = dir.path() / "cut.pcapng";
  std::vector<CaptureRecord> records;
  for (int i = 0; i < 4; ++i) {
    // Sizes 5 to 8 need 3, 2, 1 and 0 bytes of padding, so every case of padding is cut through.
    records.push_back({Direction::received, 1000 + i, test::random_bytes(5 + i, i)});
  }
  test::write_capture(path, records);
  const Bytes whole = file_bytes(path);

  // Block ends, from the lengths the blocks carry.
  std::vector<std::size_t> ends;
  for (std::size_t at = 0; at < whole.size();) {
    // Adds up the low three bytes of the length field, which is enough for blocks as small as
    // these.
    at += whole[at + 4] | whole[at + 5] << 8 | whole[at + 6] << 16;
    ends.push_back(at);
  }
  ASSERT_EQ(ends.size(), 2 + records.size());  // section, interface, packets

  // Starts after the interface block, so every cut still has the two blocks that packets depend
  // on.
  for (std::size_t cut = ends[1]; cut <= whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    Result<Capture> read = parse_capture(std::span(whole).first(cut));
    ASSERT_TRUE(read.ok());
    std::size_t whole_packets = 0;
    while (whole_packets < records.size() && ends[2 + whole_packets] <= cut) ++whole_packets;
    // ends[1 + whole_packets] is the end of the last whole block. A cut at ends[2] leaves one
    // whole packet and nothing after it, so it is not truncated; one byte more is.
    EXPECT_EQ(read.value().truncated, cut != ends[1 + whole_packets]);
    ASSERT_EQ(read.value().records.size(), whole_packets);
    for (std::size_t i = 0; i < whole_packets; ++i) EXPECT_EQ(read.value().records[i], records[i]);
  }
}

TEST(CaptureFile, RefusesWhatIsNotACapture) {
  // No bytes at all fail the size check. The zeros and the text, which is filled up to 28 bytes,
  // are long enough to pass it and fail on the block type.
  const std::vector<Bytes> cases = {
      {},
      Bytes(64, 0),
      {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n', 0, 0,
       0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    0, 0},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    Result<Capture> read = parse_capture(cases[i]);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code, "error.capture.format");
  }
  Result<Capture> missing = read_capture("/nonexistent/quillon.pcapng");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, "error.capture.read");
  // Error 2 is ENOENT, so the detail must name the system's reason and not just the path.
  EXPECT_NE(missing.error().detail.find("(os error 2)"), std::string::npos);
}

}  // namespace
}  // namespace quillon::capture

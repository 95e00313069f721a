// Another program reads our captures: tshark finds the same packets, bytes and directions.
#include <cstdio>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "capture_helpers.hpp"

namespace quillon::capture {
namespace {

// Runs a shell command and returns what it prints, or nothing if it cannot be started. The exit
// status is dropped, so callers have to judge by the output.
std::string run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return {};
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

TEST(Tshark, ReadsTheSamePacketsBytesAndDirections) {
  // A missing tool fails the test rather than skipping it.
  ASSERT_EQ(std::system("command -v tshark >/dev/null"), 0)
      << "tshark is missing; run scripts/setup";
  test::TempDir dir;
  const auto path = dir.path() / "t.pcapng";
  const std::vector<CaptureRecord> records = test::sample_records();
  test::write_capture(path, records);

  // Prints one line per packet with its length, direction and time. The quotes keep the shell from
  // splitting the path.
  const std::string out = run("tshark -n -r '" + path.string() +
                              "' -T fields -e frame.len -e frame.packet_flags_direction"
                              " -e frame.time_epoch 2>/dev/null");
  std::istringstream lines(out);
  std::size_t packets = 0;
  std::uint64_t bytes = 0;
  std::uint64_t expected_bytes = 0;
  for (std::string line; std::getline(lines, line);) {
    SCOPED_TRACE(line);
    // Stops at a surplus packet before it would index past the records.
    ASSERT_LT(packets, records.size());
    const CaptureRecord& r = records[packets];
    std::istringstream fields(line);
    std::size_t length = 0;
    std::string direction;
    std::string epoch;
    fields >> length >> direction >> epoch;
    EXPECT_EQ(length, r.data.size());
    // Base 0 accepts the number in hexadecimal or decimal; 1 is inbound and 2 outbound.
    EXPECT_EQ(std::stoul(direction, nullptr, 0), r.direction == Direction::received ? 1u : 2u);
    const std::string seconds = std::to_string(r.time_us / 1'000'000);
    // Compares the seconds, the point and six decimals; further digits are cut off. Adding
    // 1,000,000 and dropping the leading 1 keeps the zeros: 42 becomes 1000042, then "000042".
    EXPECT_EQ(epoch.substr(0, seconds.size() + 7),
              seconds + "." + std::to_string(1'000'000 + r.time_us % 1'000'000).substr(1));
    bytes += length;
    ++packets;
  }
  for (const CaptureRecord& r : records) expected_bytes += r.data.size();
  // Also catches empty output, with which the loop above would check nothing.
  EXPECT_EQ(packets, records.size()) << out;
  EXPECT_EQ(bytes, expected_bytes);
}

}  // namespace
}  // namespace quillon::capture

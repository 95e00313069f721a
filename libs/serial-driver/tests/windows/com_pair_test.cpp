// COM ports end to end: two ports wired to each other (QUILLON_COM_PAIR="COM21,COM22"; under
// Wine, scripts/test-windows wires two pseudo-terminals together and names them so).
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "quillon/serial-driver/open_device.hpp"
#include "win_serial_port.hpp"

namespace quillon::driver {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The two ends of one wired pair: what is written to `a` arrives at `b`, and the other way round.
struct Pair {
  std::string a;
  std::string b;
};

// Splits the variable at its first comma, so "COM21,COM22" gives a = "COM21" and b = "COM22". An
// unset variable or a text without a comma gives nullopt. The halves are taken as they stand, with
// no trimming, so a space after the comma would become part of the second name.
std::optional<Pair> com_pair() {
  const char* text = std::getenv("QUILLON_COM_PAIR");
  if (text == nullptr) return std::nullopt;
  const std::string pair(text);
  const auto comma = pair.find(',');
  if (comma == std::string::npos) return std::nullopt;
  return Pair{pair.substr(0, comma), pair.substr(comma + 1)};
}

// A macro and not a function, because GTEST_SKIP returns from the function it expands in: inside a
// helper it would leave only the helper, and the test would go on without ports. It also declares
// `pair` in the test's own scope, where the later lines dereference it.
#define REQUIRE_COM_PAIR(pair)                                                            \
  const std::optional<Pair> pair = com_pair();                                            \
  if (!pair) {                                                                            \
    GTEST_SKIP() << "needs two COM ports wired to each other, named in QUILLON_COM_PAIR"; \
  }

// Gathers input until `want` bytes came or 20 seconds passed. An error of another kind than a
// time-out fails the test but does not end the loop. The result can be shorter than `want` after
// the deadline, or longer, since a read's bytes are kept whole; callers therefore compare the size
// or the full content.
Bytes read_bytes(Device& device, std::size_t want) {
  Bytes got;
  Bytes buffer(4096);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (got.size() < want && std::chrono::steady_clock::now() < deadline) {
    IoResult<std::size_t> n = device.read(buffer);
    if (!n) {
      EXPECT_EQ(n.error().kind, IoErrorKind::timed_out) << n.error().text;
      continue;
    }
    got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n.value()));
  }
  return got;
}

SerialConfig config_7e2() { return SerialConfig{9600, 7, 2, Parity::even, false, false}; }

TEST(ComPair, BytesCrossBothWaysThroughClones) {
  REQUIRE_COM_PAIR(pair);
  auto a = open_device(pair->a, SerialConfig{});
  ASSERT_TRUE(a) << a.error().detail;
  auto b = open_device(pair->b, SerialConfig{});
  ASSERT_TRUE(b) << b.error().detail;
  ASSERT_NE(a.value()->serial_port(), nullptr);

  // More than the line buffers hold, so the writer waits for the reader on the other side.
  Bytes sent(100000);
  // The factor 7 is odd, so the values repeat only after 256 bytes: i = 36 gives 252, i = 37 gives
  // 259 - 256 = 3. A lost or doubled byte shifts what follows and shows up in the comparison.
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<std::uint8_t>(i * 7);
  std::thread writer([&] { EXPECT_TRUE(a.value()->write_all(sent)); });
  const Bytes got = read_bytes(*b.value(), sent.size());
  // The join comes before the assertions, because a failed ASSERT returns from the test, and
  // destroying a thread that is still joinable ends the whole program.
  writer.join();
  ASSERT_EQ(got.size(), sent.size());
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], sent[i]) << i;

  auto reader = a.value()->try_clone();
  ASSERT_TRUE(reader);
  ASSERT_TRUE(b.value()->write_all(Bytes{'o', 'k'}));
  EXPECT_EQ(read_bytes(*reader.value(), 2), (Bytes{'o', 'k'}));
}

TEST(ComPair, AReadWithNothingToReadTimesOut) {
  REQUIRE_COM_PAIR(pair);
  auto a = open_device(pair->a, SerialConfig{});
  ASSERT_TRUE(a) << a.error().detail;
  Bytes buffer(64);
  // Repeated reads show that a time-out leaves the handle usable for the next read.
  for (int i = 0; i < 3; ++i) {
    IoResult<std::size_t> n = a.value()->read(buffer);
    ASSERT_FALSE(n);
    EXPECT_EQ(n.error().kind, IoErrorKind::timed_out);
  }
}

TEST(ComPair, RtsUnderHardwareFlowControlIsTheDriversAndNoFailure) {
  REQUIRE_COM_PAIR(pair);
  auto port = open_device(pair->a, SerialConfig{115200, 8, 1, Parity::none, true, false});
  ASSERT_TRUE(port) << port.error().detail;
  SerialLines* lines = port.value()->serial_port();
  ASSERT_NE(lines, nullptr);
  EXPECT_TRUE(lines->set_rts(true));
  EXPECT_TRUE(lines->set_rts(false));
}

// Exclusive use is the port driver's part (a second open is refused there); Wine's emulated
// ports do not refuse it, so only the settings are checked here.
TEST(ComPair, OpensWithTheLineSettings) {
  REQUIRE_COM_PAIR(pair);
  auto port = WinSerialPort::open(pair->a, config_7e2());
  ASSERT_TRUE(port) << port.error().description;
  EXPECT_EQ(port.value()->baud_rate(), 9600u);
  // The first handle has to be closed before the port is opened again, or a driver that grants
  // exclusive use would refuse the second open.
  port.value().reset();
  auto again = WinSerialPort::open(pair->a, SerialConfig{});
  ASSERT_TRUE(again) << again.error().description;
  EXPECT_EQ(again.value()->baud_rate(), 115200u);
}

TEST(ComPair, InterruptedWritesGiveUpAtOnce) {
  REQUIRE_COM_PAIR(pair);
  auto a = open_device(pair->a, SerialConfig{});
  ASSERT_TRUE(a) << a.error().detail;
  // Called before any write has begun: the interruption must stay in force for a write that starts
  // later, not just wake one that is already waiting.
  a.value()->interrupt_writes();
  IoStatus written = a.value()->write_all(Bytes{1, 2, 3});
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().kind, IoErrorKind::cancelled);
  // Other handles of the port are not affected.
  auto b = open_device(pair->b, SerialConfig{});
  ASSERT_TRUE(b) << b.error().detail;
  // The clone is taken from the handle that was just interrupted, so this also shows that a clone
  // does not inherit the interruption.
  auto clone = a.value()->try_clone();
  ASSERT_TRUE(clone);
  EXPECT_TRUE(clone.value()->write_all(Bytes{4}));
  EXPECT_EQ(read_bytes(*b.value(), 1), Bytes{4});
}

}  // namespace
}  // namespace quillon::driver

// The network transports over Winsock on the loopback interface, through the devices alone.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "quillon/serial-driver/open_device.hpp"
#include "quillon/serial-driver/tcp_server.hpp"

namespace quillon::driver {
namespace {

using namespace std::chrono_literals;

// The braces pick the iterator-range constructor, since the iterators do not convert to byte
// values. No terminating zero is added.
std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Reads until `want` bytes came or the generous deadline passed; time-outs are idle ticks.
std::string read_text(Device& device, std::size_t want) {
  std::string got;
  std::vector<std::uint8_t> buffer(65536);
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (got.size() < want && std::chrono::steady_clock::now() < deadline) {
    IoResult<std::size_t> n = device.read(buffer);
    if (!n) {
      const IoErrorKind kind = n.error().kind;
      // These kinds only mean that nothing came this time. Another error fails the test and ends
      // the loop, and the text read so far is still returned.
      if (kind == IoErrorKind::timed_out || kind == IoErrorKind::would_block ||
          kind == IoErrorKind::interrupted) {
        continue;
      }
      ADD_FAILURE() << n.error().text;
      break;
    }
    // A successful read of zero bytes is taken as the end of the stream. Without this exit the
    // loop would spin until the deadline; the short result then fails the caller's comparison.
    if (n.value() == 0) break;
    got.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n.value()));
  }
  return got;
}

TEST(WindowsNetwork, TcpServerAndClientTalkBothWays) {
  // Port 0 lets the system pick a free port, so test runs do not collide. The number picked is
  // read back from local_address for the client to use.
  auto server = TcpServer::open("127.0.0.1:0");
  ASSERT_TRUE(server) << server.error().detail;
  const std::string port = std::to_string(server.value()->local_address().port());

  // Without a client the write has to report an error, not drop the bytes and claim success.
  auto empty = server.value()->write_all(bytes("x"));
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().text, "no TCP client connected");

  auto client = open_device("TCP-C:127.0.0.1:" + port, SerialConfig{});
  ASSERT_TRUE(client) << client.error().detail;
  ASSERT_TRUE(client.value()->write_all(bytes("hello")));
  EXPECT_EQ(read_text(*server.value(), 5), "hello");

  // The client is in the list once its first bytes came through.
  ASSERT_TRUE(server.value()->write_all(bytes("world")));
  EXPECT_EQ(read_text(*client.value(), 5), "world");

  // More than the system buffers at once, so the sender waits for the reader.
  const std::string big(1 << 20, 'z');
  // The write needs a thread of its own: on this one it would wait for a read that comes only
  // after it. EXPECT does not return from the test on failure, so the join below is reached.
  std::thread writer([&] { EXPECT_TRUE(server.value()->write_all(bytes(big))); });
  EXPECT_EQ(read_text(*client.value(), big.size()).size(), big.size());
  writer.join();
}

// The reader thread counts on reads that come back when nothing arrives.
TEST(WindowsNetwork, ReadsWithNothingToReadTimeOut) {
  auto server = TcpServer::open("127.0.0.1:0");
  ASSERT_TRUE(server);
  const std::string port = std::to_string(server.value()->local_address().port());
  auto client = open_device("TCP-C:127.0.0.1:" + port, SerialConfig{});
  ASSERT_TRUE(client) << client.error().detail;
  auto udp = open_device("UDP:0", SerialConfig{});
  ASSERT_TRUE(udp) << udp.error().detail;
  std::vector<std::uint8_t> buffer(65536);
  // The pointers are borrowed from the results above, which outlive the loop. The cast is needed
  // because the list must have a single element type and the server's pointer is of the derived
  // class.
  for (Device* device :
       {client.value().get(), udp.value().get(), static_cast<Device*>(server.value().get())}) {
    for (int i = 0; i < 3; ++i) {
      IoResult<std::size_t> n = device->read(buffer);
      ASSERT_FALSE(n);
      EXPECT_EQ(n.error().kind, IoErrorKind::timed_out) << n.error().text;
    }
  }
}

TEST(WindowsNetwork, ClientWithNothingListeningFailsToOpen) {
  auto probe = TcpServer::open("127.0.0.1:0");
  ASSERT_TRUE(probe);
  const std::string address = "127.0.0.1:" + std::to_string(probe.value()->local_address().port());
  probe.value().reset();  // the port is free again and nobody listens there

  auto client = open_device("TCP-C:" + address, SerialConfig{});
  ASSERT_FALSE(client);
  EXPECT_EQ(client.error().code, "error.net.open");
  // rfind with position 0 can match only at the very start, so this is a prefix test: the detail
  // has to begin with the address and ": ", followed by the reason.
  EXPECT_EQ(client.error().detail.rfind(address + ": ", 0), 0u);
}

TEST(WindowsNetwork, UdpLearnsItsPeerAndAnswersIt) {
  auto first = TcpServer::open("127.0.0.1:0");  // only to find a free port number
  ASSERT_TRUE(first);
  // The number has to be known beforehand, because the sender's address is built from it.
  const std::string port = std::to_string(first.value()->local_address().port());
  first.value().reset();

  auto listener = open_device("UDP:" + port, SerialConfig{});
  ASSERT_TRUE(listener) << listener.error().detail;
  // Nothing has arrived yet, so the listener has no address to send to and must say so.
  auto refused = listener.value()->write_all(bytes("x"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "no UDP peer yet");

  // The part before ">" is the sender's own port, 0 for one the system picks; the part after it is
  // the peer. With the peer given, the sender can write first.
  auto sender = open_device("UDP:0>127.0.0.1:" + port, SerialConfig{});
  ASSERT_TRUE(sender) << sender.error().detail;
  ASSERT_TRUE(sender.value()->write_all(bytes("ping")));
  // The ping must be read before the answer is written, as the listener gets its peer from what it
  // receives.
  EXPECT_EQ(read_text(*listener.value(), 4), "ping");
  ASSERT_TRUE(listener.value()->write_all(bytes("pong")));
  EXPECT_EQ(read_text(*sender.value(), 4), "pong");
}

// On Windows, unlike Linux, SO_REUSEADDR can let a second socket bind a port that is already being
// listened on, so the refusal is worth pinning down. `server` stays open until the end of the test
// to keep the port taken.
TEST(WindowsNetwork, APortInUseCannotBeTakenTwice) {
  auto server = TcpServer::open("127.0.0.1:0");
  ASSERT_TRUE(server);
  const std::string port = std::to_string(server.value()->local_address().port());
  auto second = open_device("TCP-S:127.0.0.1:" + port, SerialConfig{});
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().code, "error.net.open");
}

}  // namespace
}  // namespace quillon::driver

/*
 * Drives a TCP server device over loopback with real client sockets: reads on the device merge
 * what the clients send, and writes go out to every client. Port 0 lets the kernel pick a free
 * port, which the tests get back through local_address(). A finished connect does not prove that
 * the server has taken the client on, so the tests that count on connected clients first let each
 * one send something and collect it with read_text. Only after that are writes and thread counts
 * predictable.
 */
#include "quillon/serial-driver/tcp_server.hpp"

#include <algorithm>
#include <thread>

#include <gtest/gtest.h>

#include "quillon/serial-driver/open_device.hpp"
#include "quillon/test/loopback.hpp"

namespace quillon::driver {
namespace {

using namespace quillon::test;

std::unique_ptr<TcpServer> open_server() {
  auto server = TcpServer::open("127.0.0.1:0");
  // ADD_FAILURE records the failure but does not return, as the fatal ASSERT macros need a void
  // function. The null result then makes the caller's ASSERT_TRUE(server) end the test.
  if (!server) ADD_FAILURE() << server.error().detail;
  return server ? std::move(server).value() : nullptr;
}

// Reads from the server device until `count` bytes came, in whatever order clients sent them.
std::string read_text(Device& device, std::size_t count) {
  std::string out;
  std::vector<std::uint8_t> buffer(3);  // small, so chunks are handed out over several reads
  // `idle` counts failed reads over the whole call and is not reset when data comes, so 500 of
  // them bound the total wait. Giving up returns the shorter text, which the caller's comparison
  // catches. With a buffer of 3 the result can exceed `count` by up to two bytes.
  for (int idle = 0; out.size() < count && idle < 500;) {
    IoResult<std::size_t> n = device.read(buffer);
    if (!n) {
      EXPECT_EQ(n.error().kind, IoErrorKind::timed_out);
      ++idle;
      continue;
    }
    out.append(buffer.begin(), buffer.begin() + static_cast<long>(n.value()));
  }
  return out;
}

TEST(TcpServer, OpensWithoutClientsAndCannotWriteYet) {
  auto server = open_server();
  ASSERT_TRUE(server);
  const IoStatus w = server->write_all(bytes_of("x"));
  ASSERT_FALSE(w.ok());
  EXPECT_EQ(w.error().text, "no TCP client connected");
  std::vector<std::uint8_t> buffer(8);
  EXPECT_EQ(server->read(buffer).error().kind, IoErrorKind::timed_out);
}

TEST(TcpServer, BroadcastsToEveryClientAndMergesWhatTheySend) {
  auto server = open_server();
  ASSERT_TRUE(server);
  const std::uint16_t port = server->local_address().port();
  Socket a = connected_to(port);
  Socket b = connected_to(port);
  // Each client's data arriving proves the server has taken it on.
  ASSERT_TRUE(a.send_all(bytes_of("from-a")).ok());
  ASSERT_TRUE(b.send_all(bytes_of("from-b")).ok());
  std::string both = read_text(*server, 12);
  // The order between clients is open and their bytes may interleave, so sorting both sides
  // compares only which bytes came and how often.
  std::sort(both.begin(), both.end());
  std::string expected = "from-afrom-b";
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(both, expected);

  ASSERT_TRUE(server->write_all(bytes_of("hello")).ok());
  EXPECT_EQ(receive_text(a, 5), "hello");
  EXPECT_EQ(receive_text(b, 5), "hello");
}

TEST(TcpServer, OneClientLeavingLeavesTheOthersServed) {
  auto server = open_server();
  ASSERT_TRUE(server);
  const std::uint16_t port = server->local_address().port();
  Socket a = connected_to(port);
  Socket b = connected_to(port);
  ASSERT_TRUE(a.send_all(bytes_of("a")).ok());
  ASSERT_TRUE(b.send_all(bytes_of("b")).ok());
  ASSERT_EQ(read_text(*server, 2).size(), 2u);

  a = Socket{};
  // The kernel usually accepts the first send to a closed peer and only a later one fails, so
  // several rounds let the server run into the dead client while b must still get each text.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(server->write_all(bytes_of("xyz")).ok());
    EXPECT_EQ(receive_text(b, 3), "xyz");
  }
  ASSERT_TRUE(b.send_all(bytes_of("still")).ok());
  EXPECT_EQ(read_text(*server, 5), "still");
}

TEST(TcpServer, AClientThatStopsReadingIsDroppedNotWaitedFor) {
  auto server = open_server();
  ASSERT_TRUE(server);
  const std::uint16_t port = server->local_address().port();
  Socket stuck = connected_to(port);  // never reads
  Socket reader = connected_to(port);
  ASSERT_TRUE(stuck.send_all(bytes_of("s")).ok());
  ASSERT_TRUE(reader.send_all(bytes_of("r")).ok());
  ASSERT_EQ(read_text(*server, 2).size(), 2u);

  const std::vector<std::uint8_t> block(65536, 0x5A);
  constexpr std::size_t blocks = 400;  // far more than the kernel buffers for one socket
  std::size_t received = 0;
  // The reader has to drain while the server writes; otherwise its buffers would fill too and it
  // would look just like the stuck client. `received` needs no lock because the main thread reads
  // it only after the join.
  std::thread drain([&] {
    std::vector<std::uint8_t> buffer(65536);
    while (received < blocks * block.size()) {
      auto n = reader.receive(buffer);
      // An error or an end of stream leaves the loop, so a dropped reader shows up as a short
      // total instead of a join that never returns.
      if (!n || n.value() == 0) break;
      received += n.value();
    }
  });
  for (std::size_t i = 0; i < blocks; ++i) ASSERT_TRUE(server->write_all(block).ok());
  drain.join();
  EXPECT_EQ(received, blocks * block.size());
}

TEST(TcpServer, ReleasingTheLastHandleStopsEveryThread) {
  const std::size_t before = thread_count();
  auto server = open_server();
  ASSERT_TRUE(server);
  const std::uint16_t port = server->local_address().port();
  auto clone = server->try_clone();
  ASSERT_TRUE(clone.ok());
  Socket a = connected_to(port);
  Socket b = connected_to(port);
  ASSERT_TRUE(a.send_all(bytes_of("1")).ok());
  ASSERT_TRUE(b.send_all(bytes_of("2")).ok());
  ASSERT_EQ(read_text(*server, 2).size(), 2u);
  // The clone exists by now, so this count also shows that cloning adds no thread of its own.
  EXPECT_EQ(thread_count(), before + 3);  // accept + two clients

  server.reset();
  EXPECT_EQ(thread_count(), before + 3);  // the clone keeps it serving
  clone.value().reset();
  // The count is taken at once, without a retry, so releasing the last handle must have waited for
  // the threads to finish, not merely told them to stop.
  EXPECT_EQ(thread_count(), before);
  std::vector<std::uint8_t> buffer(4);
  EXPECT_EQ(a.receive(buffer).value(), 0u);  // both clients see the end
  EXPECT_EQ(b.receive(buffer).value(), 0u);
}

TEST(TcpServer, AddressInUseFailsToOpen) {
  // The socket must stay alive until the open below has failed, since it is what occupies the
  // port.
  Socket taken = listening_socket();
  const std::string address = "127.0.0.1:" + std::to_string(port_of(taken));
  Result<std::unique_ptr<Device>> r = open_device("TCP-S:" + address, {});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(),
            (Error{"error.net.open", address + ": Address already in use (os error 98)"}));
}

}  // namespace
}  // namespace quillon::driver

/*
 * Tests the UDP endpoint against plain datagram sockets on loopback, above all whom it sends to.
 * Without a fixed peer, each test first lets a datagram arrive and be read, because that read
 * teaches the endpoint its peer; with "local>peer" text the peer is set from the start and stays.
 * Binding to port 0 lets the tests run without reserved numbers, and the port actually chosen is
 * read back from the local address. The remaining tests cover empty datagrams and an address
 * already in use.
 */
#include "quillon/serial-driver/udp_endpoint.hpp"

#include <gtest/gtest.h>

#include "quillon/serial-driver/open_device.hpp"
#include "quillon/test/loopback.hpp"

namespace quillon::driver {
namespace {

using namespace quillon::test;

std::unique_ptr<UdpEndpoint> open_udp(const std::string& address) {
  auto udp = UdpEndpoint::open(address);
  if (!udp) ADD_FAILURE() << udp.error().detail;
  return udp ? std::move(udp).value() : nullptr;
}

// Returns one datagram, since each successful read delivers one. Up to 500 failed reads are
// tolerated, and the text "(nothing)" then makes the caller's comparison fail visibly.
std::string read_datagram(Device& device) {
  std::vector<std::uint8_t> buffer(2048);
  for (int idle = 0; idle < 500; ++idle) {
    IoResult<std::size_t> n = device.read(buffer);
    if (n) return std::string(buffer.begin(), buffer.begin() + static_cast<long>(n.value()));
  }
  return "(nothing)";
}

// A failed receive gives an empty string. The sockets passed in have a ten second receive limit,
// so a lost datagram fails the comparison instead of blocking for good.
std::string receive_datagram(Socket& s) {
  std::vector<std::uint8_t> buffer(2048);
  SocketAddress from;
  auto n = s.receive_from(buffer, from);
  return n ? std::string(buffer.begin(), buffer.begin() + static_cast<long>(n.value())) : "";
}

TEST(UdpEndpoint, RepliesGoToTheLatestSender) {
  auto udp = open_udp("0");  // a bare port number: every IPv4 interface, here an ephemeral port
  ASSERT_TRUE(udp);
  EXPECT_EQ(udp->local_address().text(), "0.0.0.0:" + std::to_string(udp->local_address().port()));
  const SocketAddress to = loopback(udp->local_address().port());

  // No datagram has been read yet, so there is no peer and the write must fail rather than drop
  // the data silently.
  const IoStatus early = udp->write_all(bytes_of("x"));
  ASSERT_FALSE(early.ok());
  EXPECT_EQ(early.error().text, "no UDP peer yet");

  Socket first = bound_socket(SOCK_DGRAM);
  Socket second = bound_socket(SOCK_DGRAM);
  ASSERT_TRUE(first.send_to(bytes_of("one"), to).ok());
  EXPECT_EQ(read_datagram(*udp), "one");
  // The order matters: the peer is learnt when the datagram is read, so this write must follow the
  // read above.
  ASSERT_TRUE(udp->write_all(bytes_of("to-first")).ok());
  EXPECT_EQ(receive_datagram(first), "to-first");

  ASSERT_TRUE(second.send_to(bytes_of("two"), to).ok());
  EXPECT_EQ(read_datagram(*udp), "two");
  auto clone = udp->try_clone();  // clones share the learnt peer
  ASSERT_TRUE(clone.ok());
  ASSERT_TRUE(clone.value()->write_all(bytes_of("to-second")).ok());
  EXPECT_EQ(receive_datagram(second), "to-second");
}

TEST(UdpEndpoint, FixedPeerStaysWhateverArrives) {
  Socket peer = bound_socket(SOCK_DGRAM);
  Socket stranger = bound_socket(SOCK_DGRAM);
  auto udp = open_udp("127.0.0.1:0 > 127.0.0.1:" + std::to_string(port_of(peer)));
  ASSERT_TRUE(udp);
  ASSERT_TRUE(udp->write_all(bytes_of("first")).ok());
  EXPECT_EQ(receive_datagram(peer), "first");
  // The stranger's datagram is still delivered to the reader, but the next write must go to the
  // fixed peer and not to its sender.
  ASSERT_TRUE(stranger.send_to(bytes_of("hi"), loopback(udp->local_address().port())).ok());
  EXPECT_EQ(read_datagram(*udp), "hi");
  ASSERT_TRUE(udp->write_all(bytes_of("second")).ok());
  EXPECT_EQ(receive_datagram(peer), "second");
}

// A bare local port binds the peer's family, so a fixed IPv6 peer can be reached and answer.
TEST(UdpEndpoint, BarePortWithAFixedPeerTalksBothWays) {
  auto v6 = Socket::create(AF_INET6, SOCK_DGRAM);
  auto v6_any = resolve("[::1]:0", SOCK_DGRAM, PortUse::local);
  ASSERT_TRUE(v6 && v6_any);
  // Binding to ::1 fails on a machine without IPv6 loopback, which says nothing about the
  // endpoint, so the test is skipped.
  if (!v6.value().bind(v6_any.value())) GTEST_SKIP() << "no IPv6 loopback here";
  (void)v6.value().set_receive_timeout(std::chrono::seconds(10));
  Socket v4 = bound_socket(SOCK_DGRAM);
  struct Case {
    Socket* peer;
    std::string peer_text;
    const char* bound_prefix;
    const char* loopback_host;
  };
  const Case cases[] = {
      {&v6.value(), "[::1]:" + std::to_string(port_of(v6.value())), "[::]:", "[::1]"},
      {&v4, "127.0.0.1:" + std::to_string(port_of(v4)), "0.0.0.0:", "127.0.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.peer_text);
    auto udp = open_udp("0>" + c.peer_text);
    ASSERT_TRUE(udp);
    const SocketAddress local = udp->local_address();
    EXPECT_EQ(local.text().rfind(c.bound_prefix, 0), 0u) << local.text();
    ASSERT_TRUE(udp->write_all(bytes_of("out")).ok());
    EXPECT_EQ(receive_datagram(*c.peer), "out");
    // The endpoint is bound to a wildcard address, so the peer answers to the loopback host of its
    // own family with the bound port.
    auto back =
        resolve(std::string(c.loopback_host) + ":" + std::to_string(local.port()), SOCK_DGRAM);
    ASSERT_TRUE(back.ok());
    ASSERT_TRUE(c.peer->send_to(bytes_of("in"), back.value()).ok());
    EXPECT_EQ(read_datagram(*udp), "in");
  }
}

TEST(UdpEndpoint, EmptyDatagramIsNotTheEnd) {
  auto udp = open_udp("127.0.0.1:0");
  ASSERT_TRUE(udp);
  Socket sender = bound_socket(SOCK_DGRAM);
  ASSERT_TRUE(sender.send_to({}, loopback(udp->local_address().port())).ok());
  std::vector<std::uint8_t> buffer(16);
  IoResult<std::size_t> n = udp->read(buffer);
  while (n.ok() == false && n.error().kind == IoErrorKind::timed_out) n = udp->read(buffer);
  // Zero bytes as a success would mean the end of the stream to a reader, so an empty datagram is
  // reported as would_block instead.
  ASSERT_FALSE(n.ok());
  EXPECT_EQ(n.error().kind, IoErrorKind::would_block);
  ASSERT_TRUE(udp->write_all(bytes_of("back")).ok());  // the sender became the peer
  EXPECT_EQ(receive_datagram(sender), "back");
}

TEST(UdpEndpoint, AddressInUseFailsToOpen) {
  // Stays bound until the end of the test, which keeps the port occupied while the endpoint tries
  // to open it; errno 98 is EADDRINUSE on Linux.
  Socket taken = bound_socket(SOCK_DGRAM);
  const std::string address = "127.0.0.1:" + std::to_string(port_of(taken));
  Result<std::unique_ptr<Device>> r = open_device("UDP:" + address, {});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(),
            (Error{"error.net.open", address + ": Address already in use (os error 98)"}));
}

}  // namespace
}  // namespace quillon::driver

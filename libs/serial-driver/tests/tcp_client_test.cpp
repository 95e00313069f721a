/*
 * Tests TCP client devices through open_device, with the "TCP-C:" path prefix choosing the
 * transport and a loopback listener in the same thread playing the server. The first tests pin
 * down the error code and detail of opens that fail, including bad ports in server and UDP paths.
 * The last one follows a connection through an idle read, an exchange in both directions, a read
 * through a clone and the end of the stream.
 */
#include "quillon/serial-driver/tcp_client.hpp"

#include <gtest/gtest.h>

#include "quillon/serial-driver/open_device.hpp"
#include "quillon/test/loopback.hpp"

namespace quillon::driver {
namespace {

using namespace quillon::test;

TEST(TcpClient, RefusedConnectionNamesTheAddress) {
  Socket unused = bound_socket(SOCK_STREAM);  // bound, never listening: connects are refused
  const std::string address = "127.0.0.1:" + std::to_string(port_of(unused));
  // The path carries spaces around the address while the expected detail has none, so they must be
  // trimmed before the address is used or shown.
  Result<std::unique_ptr<Device>> r = open_device("TCP-C: " + address + " ", {});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), (Error{"error.net.open", address + ": Connection refused (os error 111)"}));
}

TEST(TcpClient, UnresolvableAddressFailsToOpen) {
  Result<std::unique_ptr<Device>> r = open_device("TCP-C:127.0.0.1", {});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().code, "error.net.open");
  EXPECT_EQ(r.error().detail.rfind("127.0.0.1: ", 0), 0u);
}

TEST(TcpClient, OpenFailuresSayWhy) {
  struct Case {
    const char* path;
    const char* detail;
  };
  const Case cases[] = {
      // 99999 would wrap to 34463 and reach another service.
      {"TCP-C:127.0.0.1:99999", "127.0.0.1:99999: invalid port \"99999\" (ports are 1 to 65535)"},
      {"TCP-C:127.0.0.1:0", "127.0.0.1:0: invalid port \"0\" (ports are 1 to 65535)"},
      {"TCP-S:0.0.0.0:70000", "0.0.0.0:70000: invalid port \"70000\" (ports are 0 to 65535)"},
      {"UDP:99999", "0.0.0.0:99999: invalid port \"99999\" (ports are 0 to 65535)"},
      {"UDP:8081>127.0.0.1:65536",
       "127.0.0.1:65536: invalid port \"65536\" (ports are 1 to 65535)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Result<std::unique_ptr<Device>> r = open_device(c.path, {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), (Error{"error.net.open", c.detail}));
  }
  // The resolver's own reason follows the address, never the address alone.
  Result<std::unique_ptr<Device>> r = open_device("TCP-C:no-such-host.invalid:80", {});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().detail.rfind("no-such-host.invalid:80: ", 0), 0u) << r.error().detail;
  EXPECT_GT(r.error().detail.size(), std::string("no-such-host.invalid:80: ").size());
}

TEST(TcpClient, ExchangesBytesAndSeesTheEndOfTheStream) {
  Socket listener = listening_socket();
  Result<std::unique_ptr<Device>> opened =
      open_device("TCP-C:127.0.0.1:" + std::to_string(port_of(listener)), {});
  ASSERT_TRUE(opened.ok()) << opened.error().detail;
  Device& device = *opened.value();
  // The system completes the connection from the listen backlog, which is why the open above can
  // return before this accept runs on the same thread.
  Socket server{UniqueFd(::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC))};
  ASSERT_TRUE(server.valid());
  (void)server.set_receive_timeout(std::chrono::seconds(10));

  std::vector<std::uint8_t> buffer(64);
  IoResult<std::size_t> idle = device.read(buffer);
  ASSERT_FALSE(idle.ok());
  EXPECT_EQ(idle.error().kind, IoErrorKind::timed_out);

  ASSERT_TRUE(device.write_all(bytes_of("ping")).ok());
  EXPECT_EQ(receive_text(server, 4), "ping");
  ASSERT_TRUE(server.send_all(bytes_of("pong")).ok());
  auto clone = device.try_clone();
  ASSERT_TRUE(clone.ok());
  std::string got;
  // TCP keeps no message boundaries, so "pong" may come in pieces; failed reads are simply tried
  // again.
  while (got.size() < 4) {
    IoResult<std::size_t> n = clone.value()->read(buffer);
    if (n) got.append(buffer.begin(), buffer.begin() + static_cast<long>(n.value()));
  }
  EXPECT_EQ(got, "pong");

  // Assigning an empty Socket closes the accepted one. The client may still time out before the
  // close arrives, and then reads zero bytes successfully.
  server = Socket{};  // the server leaves
  IoResult<std::size_t> end = device.read(buffer);
  while (!end.ok() && end.error().kind == IoErrorKind::timed_out) end = device.read(buffer);
  ASSERT_TRUE(end.ok());
  EXPECT_EQ(end.value(), 0u);
}

}  // namespace
}  // namespace quillon::driver

/*
 * Checks how address text becomes a socket address: splitting host from port, resolving the pair,
 * refusing ports outside their range and passing on the reason of a failed lookup. Mostly tables
 * of input and expected result, with a trace naming the row that failed; no socket is opened.
 */
#include "quillon/serial-driver/socket.hpp"

#include <gtest/gtest.h>

namespace quillon::driver {
namespace {

TEST(Socket, SplitsHostAndPort) {
  struct Case {
    const char* text;
    std::optional<HostPort> parts;
  };
  // Outer spaces and the brackets of an IPv6 host are dropped. An empty host is accepted, but text
  // without a colon gives no parts at all.
  const Case cases[] = {
      {"127.0.0.1:8080", HostPort{"127.0.0.1", "8080"}},
      {"  localhost:9 ", HostPort{"localhost", "9"}},
      {"[::1]:8080", HostPort{"::1", "8080"}},
      {"[fe80::1%lo]:1", HostPort{"fe80::1%lo", "1"}},
      {":8080", HostPort{"", "8080"}},
      {"8080", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(split_host_port(c.text), c.parts);
  }
}

TEST(Socket, ResolvesToTheFirstAddress) {
  struct Case {
    const char* text;
    int family;
    const char* shown;
  };
  const Case cases[] = {
      {"127.0.0.1:8080", AF_INET, "127.0.0.1:8080"},
      {"[::1]:8080", AF_INET6, "[::1]:8080"},
      {" 0.0.0.0:7 ", AF_INET, "0.0.0.0:7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto a = resolve(c.text, SOCK_STREAM);
    ASSERT_TRUE(a.ok()) << a.error();
    EXPECT_EQ(a.value().family(), c.family);
    EXPECT_EQ(a.value().text(), c.shown);
  }
  EXPECT_TRUE(resolve("localhost:80", SOCK_STREAM).ok());
  EXPECT_FALSE(resolve("no-port-here", SOCK_STREAM).ok());
  EXPECT_FALSE(resolve("127.0.0.1:notaport", SOCK_STREAM).ok());
}

TEST(Socket, PortsOutsideTheirRangeAreRefused) {
  struct Case {
    const char* port;
    PortUse use;
    bool ok;
  };
  // Port 0 passes only for local use, where binding to it lets the system choose a free port.
  // 65536 is the first value that no longer fits in 16 bits, where it would wrap to 0.
  const Case cases[] = {
      {"1", PortUse::remote, true},       {"65535", PortUse::remote, true},
      {"0", PortUse::remote, false},      {"0", PortUse::local, true},
      {"65536", PortUse::local, false},   {"99999", PortUse::remote, false},
      {"123456", PortUse::remote, false}, {"-1", PortUse::local, false},
      {"80x", PortUse::remote, false},    {"", PortUse::remote, false},
      {"http", PortUse::remote, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    const std::string text = std::string("127.0.0.1:") + c.port;
    auto a = resolve(text, SOCK_STREAM, c.use);
    EXPECT_EQ(a.ok(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(a.error(), std::string("invalid port \"") + c.port + "\" (ports are " +
                               (c.use == PortUse::local ? "0" : "1") + " to 65535)");
    }
  }
}

TEST(Socket, ResolveFailureCarriesTheResolverReason) {
  // The top-level name "invalid" is reserved and never resolves. The reason's wording depends on
  // the resolver, so only its presence is checked.
  auto a = resolve("no-such-host.invalid:80", SOCK_STREAM);
  ASSERT_FALSE(a.ok());
  EXPECT_FALSE(a.error().empty());
}

}  // namespace
}  // namespace quillon::driver

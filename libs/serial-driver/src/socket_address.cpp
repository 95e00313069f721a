#include <cstring>

#include <fmt/format.h>

#include "quillon/serial-driver/socket.hpp"
#include "socket_platform.hpp"

namespace quillon::driver {

std::uint16_t SocketAddress::port() const {
  if (family() == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
  }
  return ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
}

std::string SocketAddress::text() const {
  char host[INET6_ADDRSTRLEN] = {};
  if (family() == AF_INET6) {
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_addr, host,
                sizeof host);
    return fmt::format("[{}]:{}", host, port());
  }
  ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&storage)->sin_addr, host,
              sizeof host);
  return fmt::format("{}:{}", host, port());
}

bool SocketAddress::operator==(const SocketAddress& other) const {
  return length == other.length && std::memcmp(&storage, &other.storage, length) == 0;
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1);
}

std::optional<HostPort> split_host_port(std::string_view text) {
  text = trim(text);
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  return HostPort{std::string(host), std::string(text.substr(colon + 1))};
}

Result<std::uint16_t, std::string> parse_port(std::string_view text, PortUse use) {
  const bool digits = !text.empty() && text.size() <= 5 &&
                      text.find_first_not_of("0123456789") == std::string_view::npos;
  const unsigned long value = digits ? std::stoul(std::string(text)) : 0;
  const unsigned long lowest = use == PortUse::local ? 0 : 1;
  if (!digits || value < lowest || value > 65535) {
    return fmt::format("invalid port \"{}\" (ports are {} to 65535)", text, lowest);
  }
  return static_cast<std::uint16_t>(value);
}

Result<SocketAddress, std::string> resolve(std::string_view text, int socket_type, PortUse use) {
  const std::optional<HostPort> parts = split_host_port(text);
  if (!parts) return std::string("invalid socket address");
  if (auto port = parse_port(parts->port, use); !port) return port.error();
  prepare_sockets();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = socket_type;
  addrinfo* found = nullptr;
  const char* host = parts->host.empty() ? nullptr : parts->host.c_str();
  if (host == nullptr) hints.ai_flags = AI_PASSIVE;
  hints.ai_flags |= AI_NUMERICSERV;
  const int r = ::getaddrinfo(host, parts->port.c_str(), &hints, &found);
  if (r != 0) return resolver_failure_text(r);
  if (found == nullptr) return std::string("no address found");
  SocketAddress address;
  std::memcpy(&address.storage, found->ai_addr, found->ai_addrlen);
  address.length = found->ai_addrlen;
  ::freeaddrinfo(found);
  return address;
}

}  // namespace quillon::driver

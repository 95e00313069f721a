/*
 * Answers canned routes over real sockets from one background thread. The constructor binds the
 * listener and starts the thread; the loop then waits on the listener and on a wake pipe, and
 * handles one client from request to close before accepting another. Tests share the route table
 * and the request count with that thread under one mutex. The destructor writes one byte to the
 * pipe, which ends both the loop and a stalled answer, and joins before closing the descriptors.
 */
#include "http_test_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace quillon::app::test {

namespace {

// A send may take just part of the text, so it repeats from where the last one stopped.
// MSG_NOSIGNAL makes a client that hung up a false result instead of a SIGPIPE that would kill the
// test program.
bool send_all(int fd, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads up to the blank line that ends the headers, then cuts out the text between the first two
// spaces. For "GET /a HTTP/1.1" these are at 3 and 6, so it takes 2 characters from 4: "/a". A
// client that closes early gives an empty path.
std::string request_path(int fd) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return {};
    head.append(buffer, static_cast<std::size_t>(n));
  }
  const auto first = head.find(' ');
  const auto second = head.find(' ', first + 1);
  return head.substr(first + 1, second - first - 1);
}

}  // namespace

HttpTestServer::HttpTestServer() {
  m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so the system picks a free one and getsockname reads it back into the same
  // structure.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(m_listener, 8) != 0 ||
      ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe(m_wake) != 0) {
    throw std::runtime_error("cannot start the test server");
  }
  m_port = ntohs(address.sin_port);
  m_thread = std::thread([this] { serve(); });
}

HttpTestServer::~HttpTestServer() {
  (void)!::write(m_wake[1], "x", 1);
  m_thread.join();
  ::close(m_listener);
  ::close(m_wake[0]);
  ::close(m_wake[1]);
}

void HttpTestServer::route(const std::string& path, Route route) {
  std::lock_guard lock(m_mutex);
  m_routes[path] = std::move(route);
}

void HttpTestServer::wait_for_requests(int count) {
  std::unique_lock lock(m_mutex);
  // The count is raised under the same mutex, so an arrival cannot slip between this test and the
  // wait.
  m_arrived.wait(lock, [&] { return m_requests.load() >= count; });
}

std::string HttpTestServer::url(const std::string& path, const std::string& host) const {
  return "http://" + host + ":" + std::to_string(m_port) + path;
}

void HttpTestServer::serve() {
  for (;;) {
    pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    // The byte is left unread on purpose: the pipe stays readable, so after it has ended a stalled
    // answer it also ends this loop.
    if (fds[1].revents != 0) return;
    const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    answer(client);
    ::close(client);
  }
}

void HttpTestServer::answer(int client) {
  const std::string path = request_path(client);
  Route route;
  {
    // The route is copied and the lock released before sending, so a stalled answer does not block
    // route() or wait_for_requests(). The count thus rises before the client sees a reply.
    std::lock_guard lock(m_mutex);
    ++m_requests;
    m_arrived.notify_all();
    const auto it = m_routes.find(path);
    route = it != m_routes.end() ? it->second : Route::status_only(404, "not found");
  }
  std::string head = "HTTP/1.1 " + std::to_string(route.status) + " X\r\nConnection: close\r\n";
  if (!route.location.empty()) head += "Location: " + route.location + "\r\n";
  if (route.send_length) head += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
  head += "\r\n";
  if (!send_all(client, head)) return;
  if (route.stall_after == std::string::npos) {
    send_all(client, route.body);
    return;
  }
  send_all(client, route.body.substr(0, route.stall_after));
  pollfd wake{m_wake[0], POLLIN, 0};
  ::poll(&wake, 1, -1);  // silent until the server stops
}

}  // namespace quillon::app::test

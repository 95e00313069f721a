// A small HTTP/1.1 server on 127.0.0.1 for the updater tests. Each path answers as its route
// says: a status with headers and body, a redirect, a body without length, or a stall that
// holds the connection open until the server stops. One connection at a time, on its own thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace quillon::app::test {

struct Route {
  int status = 200;
  std::string body;
  std::string location;     // sent as Location for a 3xx
  bool send_length = true;  // false: no Content-Length, the body ends with the connection
  std::size_t stall_after = std::string::npos;  // bytes of body sent before going silent

  static Route ok(std::string body) {
    Route r;
    r.body = std::move(body);
    return r;
  }
  static Route status_only(int status, std::string body) {
    Route r = ok(std::move(body));
    r.status = status;
    return r;
  }
  static Route redirect(std::string location, int status = 302) {
    Route r = status_only(status, "");
    r.location = std::move(location);
    return r;
  }
  Route without_length() const {
    Route r = *this;
    r.send_length = false;
    return r;
  }
  Route stalling_after(std::size_t bytes) const {
    Route r = *this;
    r.stall_after = bytes;
    return r;
  }
};

class HttpTestServer {
 public:
  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  void route(const std::string& path, Route route);
  int port() const { return m_port; }
  // "http://127.0.0.1:<port><path>"; host "localhost" names the same server under another host.
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const;
  int requests() const { return m_requests.load(); }
  // Blocks until `count` requests have arrived in all.
  void wait_for_requests(int count);

 private:
  void serve();
  void answer(int client);

  int m_listener = -1;
  int m_wake[2] = {-1, -1};  // written to on stop, so a stalled answer ends
  int m_port = 0;
  std::atomic<int> m_requests{0};
  std::mutex m_mutex;
  std::condition_variable m_arrived;
  std::map<std::string, Route> m_routes;
  std::thread m_thread;
};

}  // namespace quillon::app::test

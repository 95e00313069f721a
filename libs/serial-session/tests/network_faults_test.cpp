// What real networks do to a connection: a peer that resets, half-closes or stops reading, a
// flood of the largest datagrams, a listener whose clients come and vanish. Each ends or goes on
// as it should, and nothing is left behind.
#include <netinet/in.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "quillon/serial-driver/open_device.hpp"
#include "quillon/serial-driver/tcp_server.hpp"
#include "quillon/serial-driver/udp_endpoint.hpp"
#include "quillon/serial-session/session.hpp"
#include "quillon/test/hashing_emitter.hpp"
#include "quillon/test/loopback.hpp"
#include "quillon/test/process_usage.hpp"
#include "quillon/test/recording_emitter.hpp"

namespace quillon::session {
namespace {

using namespace quillon::test;
using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// Opens as the program does and remembers the local port of a server or datagram path.
struct PortRecorder {
  std::uint16_t port = 0;
  DeviceOpener opener() {
    return [this](std::string_view path, const driver::SerialConfig& config) {
      auto opened = driver::open_device(path, config);
      if (opened) {
        if (auto* s = dynamic_cast<driver::TcpServer*>(opened.value().get())) {
          port = s->local_address().port();
        } else if (auto* u = dynamic_cast<driver::UdpEndpoint*>(opened.value().get())) {
          port = u->local_address().port();
        }
      }
      return opened;
    };
  }
};

struct Baseline {
  std::size_t fds = open_fd_count();
  std::size_t threads = task_count();
  void expect_back() const {
    std::size_t last = 0;
    EXPECT_TRUE(settles_at(open_fd_count, fds, &last)) << last << " descriptors vs " << fds;
    EXPECT_TRUE(settles_at(task_count, threads, &last)) << last << " threads vs " << threads;
  }
};

driver::Socket accept_one(const driver::Socket& listener) {
  driver::Socket peer{driver::UniqueFd(::accept4(listener.fd(), nullptr, nullptr, 0))};
  (void)peer.set_receive_timeout(std::chrono::seconds(10));
  return peer;
}

void reset(driver::Socket& s) {
  const linger hard{1, 0};  // close sends RST instead of FIN
  ::setsockopt(s.fd(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  s = driver::Socket{};
}

// A TCP client connection that the peer ends: by a reset, a half-close, or a plain close.
TEST(NetworkFaults, PeerEndingTheStreamEndsTheConnectionOnce) {
  struct Case {
    const char* name;
    void (*end)(driver::Socket&);
    const char* detail;  // empty: any text
  };
  const Case cases[] = {
      {"reset", reset, ""},
      {"half-close", [](driver::Socket& s) { ::shutdown(s.fd(), SHUT_WR); }, "device closed"},
      {"close", [](driver::Socket& s) { s = driver::Socket{}; }, "device closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Baseline baseline;
    {
      driver::Socket listener = listening_socket();
      RecordingEmitter emitter;
      Session session(emitter);
      ASSERT_TRUE(session.open("TCP-C:127.0.0.1:" + std::to_string(port_of(listener)), {}).ok());
      driver::Socket peer = accept_one(listener);
      ASSERT_TRUE(peer.send_all(bytes_of("last words")).ok());
      ASSERT_TRUE(emitter.wait_for_bytes(10));
      c.end(peer);
      ASSERT_TRUE(emitter.wait_for("serial:close"));
      const std::vector<Event> events = emitter.events();
      EXPECT_EQ(RecordingEmitter::count(events, "serial:error"), 1u);
      EXPECT_EQ(RecordingEmitter::count(events, "serial:close"), 1u);
      const json error = events.at(events.size() - 2).json();
      EXPECT_EQ(error["code"], "error.serial.io");
      if (*c.detail) {
        EXPECT_EQ(error["params"]["detail"], c.detail);
      }
      EXPECT_EQ(session.write(Bytes{1}).error().code, "error.serial.closed");
      peer = driver::Socket{};
    }
    baseline.expect_back();
  }
}

// A peer that stops reading: the write that no longer moves fails instead of hanging, and a
// close while it waits comes back too.
TEST(NetworkFaults, StalledPeerFailsTheWriteAndCloseStillReturns) {
  const Baseline baseline;
  {
    driver::Socket listener = listening_socket();
    RecordingEmitter emitter;
    Session session(emitter);
    ASSERT_TRUE(session.open("TCP-C:127.0.0.1:" + std::to_string(port_of(listener)), {}).ok());
    driver::Socket peer = accept_one(listener);  // never reads
    const Bytes big(64 << 20, 0x42);
    auto written = std::async(std::launch::async, [&] { return session.write(big); });
    ASSERT_EQ(written.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const Status status = written.get();
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code, "error.serial.io");

    auto second = std::async(std::launch::async, [&] { return session.write(big); });
    auto closed = std::async(std::launch::async, [&] { session.close(); });
    ASSERT_EQ(closed.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    ASSERT_EQ(second.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    (void)second.get();
    // A close asked for: neither error nor close events.
    EXPECT_EQ(RecordingEmitter::count(emitter.events(), "serial:close"), 0u);
  }
  baseline.expect_back();
}

// Keeps the bytes of every "serial:data" (read from the payload text) and counts the errors.
class CollectingEmitter : public Emitter {
 public:
  void emit(std::string_view event, std::string json_text) override {
    std::lock_guard lock(m_mutex);
    if (event == "serial:data") {
      DataBytesSax sax(m_bytes);
      (void)json::sax_parse(json_text, &sax);
    } else if (event == "serial:error") {
      ++m_errors;
    }
    m_changed.notify_all();
  }
  // Waits at most `limit` for the bytes to end with `tail`.
  bool ends_with(std::string_view tail, std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] {
      return m_bytes.size() >= tail.size() &&
             std::equal(tail.begin(), tail.end(), m_bytes.end() - static_cast<long>(tail.size()));
    });
  }
  Bytes bytes() {
    std::lock_guard lock(m_mutex);
    return m_bytes;
  }
  int errors() {
    std::lock_guard lock(m_mutex);
    return m_errors;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  Bytes m_bytes;
  int m_errors = 0;
};

// Datagrams of the largest size, as fast as the sender can: those the kernel keeps arrive whole
// and in order, and the connection serves on.
TEST(NetworkFaults, FloodOfLargestDatagramsArrivesWholeOrNotAtAll) {
  constexpr std::size_t size = 65507;
  constexpr std::uint32_t count = 500;
  const Baseline baseline;
  {
    CollectingEmitter emitter;
    PortRecorder recorder;
    Session session(emitter, nullptr, recorder.opener());
    ASSERT_TRUE(session.open("UDP:127.0.0.1:0", {}).ok());
    driver::Socket sender = bound_socket(SOCK_DGRAM);
    const driver::SocketAddress to = loopback(recorder.port);
    Bytes datagram(size);
    for (std::uint32_t i = 0; i < count; ++i) {
      std::fill(datagram.begin(), datagram.end(), static_cast<std::uint8_t>(i % 251));
      std::memcpy(datagram.data(), &i, sizeof i);
      ASSERT_TRUE(sender.send_to(datagram, to).ok());
    }
    // A full receive queue drops the last word too, so it is said again until it is heard.
    bool heard = false;
    for (int i = 0; i < 200 && !heard; ++i) {
      ASSERT_TRUE(sender.send_to(bytes_of("end"), to).ok());
      heard = emitter.ends_with("end", std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(heard);

    Bytes got = emitter.bytes();
    while (got.size() >= 3 && std::equal(got.end() - 3, got.end(), "end"))
      got.resize(got.size() - 3);
    ASSERT_EQ(got.size() % size, 0u);
    EXPECT_GT(got.size(), 0u);  // the flood got in, not only the last word
    std::int64_t previous = -1;
    for (std::size_t at = 0; at < got.size(); at += size) {
      std::uint32_t index = 0;
      std::memcpy(&index, got.data() + at, sizeof index);
      ASSERT_GT(static_cast<std::int64_t>(index), previous) << "at " << at;
      ASSERT_LT(index, count);
      previous = index;
      const auto fill = static_cast<std::uint8_t>(index % 251);
      ASSERT_TRUE(std::all_of(got.begin() + static_cast<long>(at + 4),
                              got.begin() + static_cast<long>(at + size),
                              [&](std::uint8_t b) { return b == fill; }));
    }
    ASSERT_TRUE(session.write(bytes_of("reply")).ok());  // back to the latest sender
    EXPECT_EQ(receive_text(sender, 5), "reply");
    EXPECT_EQ(emitter.errors(), 0);
  }
  baseline.expect_back();
}

// A listener whose clients connect and vanish a thousand times keeps serving, and holds no more
// than it did with none.
TEST(NetworkFaults, ListenerOutlivesAThousandVanishingClients) {
  const Baseline baseline;
  {
    RecordingEmitter emitter;
    PortRecorder recorder;
    Session session(emitter, nullptr, recorder.opener());
    ASSERT_TRUE(session.open("TCP-S:127.0.0.1:0", {}).ok());
    const Baseline serving;
    for (int i = 0; i < 1000; ++i) {
      // A full accept queue drops the handshake until the next retry: allow several.
      auto made = driver::Socket::create(AF_INET, SOCK_STREAM);
      ASSERT_TRUE(made.ok());
      driver::Socket client = std::move(made).value();
      ASSERT_TRUE(client.connect(loopback(recorder.port), std::chrono::seconds(20)).ok());
      if (i % 3 == 1) {
        ASSERT_TRUE(client.send_all(bytes_of("x")).ok());
      }
      if (i % 3 == 2) reset(client);
    }
    serving.expect_back();

    driver::Socket last = connected_to(recorder.port);
    ASSERT_TRUE(last.send_all(bytes_of("still here")).ok());
    ASSERT_TRUE(emitter.wait_until([](const std::vector<Event>& all) {
      const Bytes got = RecordingEmitter::received(all);
      return got.size() >= 10 && std::equal(got.end() - 10, got.end(), "still here");
    }));
    ASSERT_TRUE(session.write(bytes_of("hello")).ok());
    EXPECT_EQ(receive_text(last, 5), "hello");
    EXPECT_EQ(RecordingEmitter::count(emitter.events(), "serial:error"), 0u);
  }
  baseline.expect_back();
}

}  // namespace
}  // namespace quillon::session

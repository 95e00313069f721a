// Sessions on loopback sockets, the devices every Windows machine has: the reader, the write
// path and the timed auto-send over Winsock, seen through the session's events.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quillon/serial-driver/tcp_server.hpp"
#include "quillon/serial-session/session.hpp"
#include "quillon/test/recording_emitter.hpp"

namespace quillon::session {
namespace {

using namespace quillon::test;
using Bytes = std::vector<std::uint8_t>;

// What the peer read within a generous limit, stopping once `want` bytes came.
Bytes read_at_peer(driver::Device& peer, std::size_t want) {
  Bytes got;
  Bytes buffer(4096);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (got.size() < want && std::chrono::steady_clock::now() < deadline) {
    driver::IoResult<std::size_t> n = peer.read(buffer);
    if (!n || n.value() == 0) continue;
    got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n.value()));
  }
  return got;
}

struct Peer {
  std::unique_ptr<driver::TcpServer> server;
  std::string path;
};

Peer listening_peer() {
  auto server = driver::TcpServer::open("127.0.0.1:0");
  if (!server) throw std::runtime_error(server.error().detail);
  const std::string port = std::to_string(server.value()->local_address().port());
  return Peer{std::move(server).value(), "TCP-C:127.0.0.1:" + port};
}

TEST(LoopbackSession, CarriesBytesBothWays) {
  Peer peer = listening_peer();
  RecordingEmitter emitter;
  Session session(emitter);
  ASSERT_TRUE(session.open(peer.path, {}).ok());
  EXPECT_EQ(session.modem_status(), driver::ModemStatus{});  // not a serial port

  ASSERT_TRUE(session.write(Bytes{'u', 'p'}).ok());
  EXPECT_EQ(read_at_peer(*peer.server, 2), (Bytes{'u', 'p'}));

  Bytes sent(1 << 18);
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<std::uint8_t>(i * 13);
  ASSERT_TRUE(peer.server->write_all(sent).ok());
  ASSERT_TRUE(emitter.wait_for_bytes(sent.size()));
  EXPECT_TRUE(emitter.received() == sent);

  session.close();
  EXPECT_EQ(session.write(Bytes{1}).error().code, "error.serial.closed");
}

TEST(LoopbackSession, AutoSendRepeatsOnItsTimerAndReports) {
  Peer peer = listening_peer();
  RecordingEmitter emitter;
  Session session(emitter);
  ASSERT_TRUE(session.open(peer.path, {}).ok());
  ASSERT_TRUE(session.start_auto_send(Bytes{'a', 'b'}, 2, 7).ok());
  // Twenty sends or more are on the wire, whole: the timer fired again and again.
  const Bytes wire = read_at_peer(*peer.server, 40);
  ASSERT_GE(wire.size(), 40u);
  for (std::size_t i = 0; i + 1 < wire.size(); i += 2) {
    ASSERT_EQ(wire[i], 'a') << i;
    ASSERT_EQ(wire[i + 1], 'b') << i;
  }
  session.stop_auto_send();

  ASSERT_TRUE(emitter.wait_until([](const std::vector<Event>& all) {
    for (const Event& e : all) {
      if (e.name == "serial:auto" && e.json().value("stopped", false)) return true;
    }
    return false;
  }));
  std::uint64_t sends = 0;
  for (const Event& e : emitter.events()) {
    if (e.name != "serial:auto") continue;
    const auto record = e.json();
    EXPECT_EQ(record["id"], 7);
    sends += record["sends"].get<std::uint64_t>();
  }
  EXPECT_GE(sends, 20u);
}

}  // namespace
}  // namespace quillon::session

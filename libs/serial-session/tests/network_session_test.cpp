/*
 * Runs Session over TCP and UDP paths on the loopback interface, showing that network devices go
 * through the same open, write and close calls as serial ports. One test follows a TCP client
 * until its peer leaves; the others cover writes with no peer and a refused configuration.
 * Port-only calls such as set_lines succeed without effect on the connection.
 */
#include <gtest/gtest.h>

#include "quillon/serial-session/session.hpp"
#include "quillon/test/loopback.hpp"
#include "quillon/test/recording_emitter.hpp"

namespace quillon::session {
namespace {

using namespace quillon::test;
using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

TEST(NetworkSession, TcpClientCarriesBytesBothWaysUntilTheServerLeaves) {
  driver::Socket listener = listening_socket();
  RecordingEmitter emitter;
  Session session(emitter);
  ASSERT_TRUE(session.open("TCP-C:127.0.0.1:" + std::to_string(port_of(listener)), {}).ok());
  driver::Socket server{driver::UniqueFd(::accept4(listener.fd(), nullptr, nullptr, 0))};
  ASSERT_TRUE(server.valid());
  (void)server.set_receive_timeout(std::chrono::seconds(10));

  EXPECT_EQ(session.modem_status(), driver::ModemStatus{});  // not a serial port
  EXPECT_TRUE(session.set_lines({true, true, false}).ok());
  ASSERT_TRUE(session.write(Bytes{'u', 'p'}).ok());
  EXPECT_EQ(receive_text(server, 2), "up");

  Bytes sent(1 << 20);
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<std::uint8_t>(i * 13);
  ASSERT_TRUE(server.send_all(sent).ok());
  // All bytes must be in before the server socket is dropped, so that the close cannot cut the
  // data short.
  ASSERT_TRUE(emitter.wait_for_bytes(sent.size()));
  server = driver::Socket{};
  ASSERT_TRUE(emitter.wait_for("serial:close"));

  const std::vector<Event> events = emitter.events();
  EXPECT_TRUE(RecordingEmitter::received(events) == sent);
  // The error comes just before serial:close, which is the last event.
  EXPECT_EQ(events.at(events.size() - 2).json(),
            json::parse(R"({"code":"error.serial.io","params":{"detail":"device closed"}})"));
  // The reader dropped the writer before reporting its error, so this write finds the session
  // closed.
  EXPECT_EQ(session.write(Bytes{1}).error().code, "error.serial.closed");
}

TEST(NetworkSession, WritesWithoutAPeerFailAsIo) {
  RecordingEmitter emitter;
  Session session(emitter);
  ASSERT_TRUE(session.open("UDP:127.0.0.1:0", {}).ok());
  EXPECT_EQ(session.write(Bytes{1}).error(), (Error{"error.serial.io", "no UDP peer yet"}));
  // Opening again replaces the UDP connection without an explicit close.
  ASSERT_TRUE(session.open("TCP-S:127.0.0.1:0", {}).ok());
  EXPECT_EQ(session.write(Bytes{1}).error(), (Error{"error.serial.io", "no TCP client connected"}));
  session.close();
  // Neither the replaced connection nor the closed one failed, so no serial:close is sent for
  // them.
  EXPECT_EQ(RecordingEmitter::count(emitter.events(), "serial:close"), 0u);
}

TEST(NetworkSession, ConfigurationIsValidatedForNetworkPathsToo) {
  RecordingEmitter emitter;
  Session session(emitter);
  driver::SerialConfig bad;
  // A baud rate means nothing to TCP, yet 0 is refused before the opener runs, and the error's
  // detail is the path.
  bad.baud_rate = 0;
  EXPECT_EQ(session.open("TCP-C:127.0.0.1:9", bad).error(),
            (Error{"error.serial.config", "TCP-C:127.0.0.1:9"}));
}

}  // namespace
}  // namespace quillon::session

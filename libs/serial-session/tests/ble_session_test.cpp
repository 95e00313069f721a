/*
 * Opens a session on a Bluetooth LE peripheral served by a fake BlueZ and checks the traffic
 * through it. The tests drive the fake with text commands, which send notifications, list the
 * writes, remove the device or tell whether it is connected, and compare the answers and recorded
 * events with what is expected. One test ends the connection from the peripheral's side, which
 * must report an error, the other from the session's side, which must stay silent.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "quillon/serial-session/session.hpp"
#include "quillon/test/fake_bluez.hpp"
#include "quillon/test/recording_emitter.hpp"

namespace quillon::session {
namespace {

using namespace quillon::test;
using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* device = "/org/bluez/hci0/dev_C0_FF_EE_00_00_01";
constexpr const char* notifier = "/org/bluez/hci0/dev_C0_FF_EE_00_00_01/service0010/char0011";
constexpr const char* receiver = "/org/bluez/hci0/dev_C0_FF_EE_00_00_01/service0010/char0012";

// One adapter with one device and one service; its first characteristic is addressed above as
// notifier, its second as receiver.
std::string scenario() {
  return json{{"adapters",
               {{{"devices",
                  {{{"name", "Nordic_UART"},
                    {"address", "C0:FF:EE:00:00:01"},
                    {"rssi", -48},
                    {"services",
                     {{{"uuid", "6e400001-b5a3-f393-e0a9-e50e24dcca9e"},
                       {"characteristics",
                        {{{"uuid", "6e400003-b5a3-f393-e0a9-e50e24dcca9e"}, {"flags", {"notify"}}},
                         {{"uuid", "6e400002-b5a3-f393-e0a9-e50e24dcca9e"},
                          {"flags", {"write-without-response"}}}}}}}}}}}}}}}
      .dump();
}

std::string hex(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

TEST(BleSession, NotificationsArriveByteExactUntilThePeripheralGoes) {
  FakeBluez fake(scenario());
  RecordingEmitter emitter;
  Session session(emitter);
  const Status opened = session.open("BLE:nordic", {});
  ASSERT_TRUE(opened.ok()) << opened.error().detail;
  EXPECT_EQ(session.modem_status(), driver::ModemStatus{});  // not a serial port

  Bytes sent;
  for (int n = 0; n < 64; ++n) {
    // Lengths stay within 1 to 244: n = 0 gives 1, n = 1 gives 38, n = 7 gives 1 + 259 % 244 = 16.
    Bytes piece(1 + (n * 37) % 244);
    for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<std::uint8_t>(n + i * 3);
    ASSERT_EQ(fake.command(std::string("notify ") + notifier + " " + hex(piece)), "ok");
    sent.insert(sent.end(), piece.begin(), piece.end());
  }
  // Waits by byte count, not by event count, as the check below compares the joined bytes whatever
  // the chunking.
  ASSERT_TRUE(emitter.wait_for_bytes(sent.size()));
  ASSERT_TRUE(session.write(Bytes{'o', 'k'}).ok());
  EXPECT_EQ(fake.command(std::string("writes ") + receiver), R"([["6f6b", "command"]])");

  ASSERT_EQ(fake.command(std::string("remove ") + device), "ok");
  ASSERT_TRUE(emitter.wait_for("serial:close"));
  const std::vector<Event> events = emitter.events();
  EXPECT_TRUE(RecordingEmitter::received(events) == sent);
  // The error must be the second to last event, so nothing but one event may follow it.
  EXPECT_EQ(events.at(events.size() - 2).json(),
            json::parse(R"({"code":"error.serial.io","params":{"detail":"device closed"}})"));
  EXPECT_EQ(session.write(Bytes{1}).error().code, "error.serial.closed");
}

TEST(BleSession, ClosingDisconnectsWithoutErrorEvents) {
  FakeBluez fake(scenario());
  RecordingEmitter emitter;
  Session session(emitter);
  ASSERT_TRUE(session.open("BLE:C0:FF:EE:00:00:01", {}).ok());
  EXPECT_EQ(fake.command(std::string("connected ") + device), "true");
  session.close();
  EXPECT_EQ(fake.command(std::string("connected ") + device), "false");
  EXPECT_EQ(RecordingEmitter::count(emitter.events(), "serial:close"), 0u);
  EXPECT_EQ(RecordingEmitter::count(emitter.events(), "serial:error"), 0u);
}

}  // namespace
}  // namespace quillon::session

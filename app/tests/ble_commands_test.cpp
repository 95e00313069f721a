/*
 * Sends ble_scan envelopes through a real command registry and compares the JSON replies, while
 * FakeBluez supplies the adapters and devices from a JSON description. The fixture's call blocks
 * until the reply callback fulfils a promise, so the scan may run on a pool thread.
 */
#include "commands/ble_commands.hpp"

#include <future>

#include <gtest/gtest.h>

#include "quillon/test/fake_bluez.hpp"

namespace quillon::app {
namespace {

using nlohmann::json;

class BleCommandsTest : public ::testing::Test {
 protected:
  BleCommandsTest() { register_ble_commands(registry); }

  json call(const std::string& envelope) {
    // Shared ownership keeps the lambda copyable, and keeps the promise alive if set_value is
    // still returning after get() has woken this thread.
    auto promise = std::make_shared<std::promise<std::string>>();
    registry.dispatch(envelope, "main",
                      [promise](std::string text) { promise->set_value(std::move(text)); });
    return json::parse(promise->get_future().get());
  }

  // The pool comes first because the registry is built on it and must be destroyed before it.
  shell::WorkPool pool{2};
  shell::CommandRegistry registry{pool};
};

TEST_F(BleCommandsTest, ScanRepliesWithRecordsStrongestFirst) {
  test::FakeBluez fake(R"({"adapters": [{"devices": [
      {"address": "11:11:11:11:11:11", "rssi": -70, "name": "Far"},
      {"address": "22:22:22:22:22:22"},
      {"address": "33:33:33:33:33:33", "rssi": -40}]}]})");
  // The order is -40, -70, then the device without an rssi; missing names and rssi values come
  // back as null.
  EXPECT_EQ(call(R"({"cmd":"ble_scan","args":{"ms":100}})"), json::parse(R"({"ok": true, "value": [
                {"name": null, "address": "33:33:33:33:33:33", "rssi": -40},
                {"name": "Far", "address": "11:11:11:11:11:11", "rssi": -70},
                {"name": null, "address": "22:22:22:22:22:22", "rssi": null}]})"));
}

TEST_F(BleCommandsTest, ScanFailuresAndBadArguments) {
  test::FakeBluez fake(R"({"adapters": []})");
  EXPECT_EQ(call(R"({"cmd":"ble_scan","args":{"ms":4000}})"),
            json::parse(R"({"ok": false, "error": {"code": "error.ble.open",
                            "params": {"detail": "no Bluetooth adapter"}}})"));
  // Text for ms is refused as an argument, so the reply carries "invalid" instead of an error
  // code.
  const json invalid = call(R"({"cmd":"ble_scan","args":{"ms":"soon"}})");
  EXPECT_EQ(invalid["ok"], false);
  EXPECT_TRUE(invalid.contains("invalid")) << invalid.dump();
}

}  // namespace
}  // namespace quillon::app

/*
 * Checks which open requests pass validation and which flow control results from the two flags.
 * Each table row changes one thing in a good request, either a setting or the path, so a wrong
 * verdict points at that one rule.
 */
#include <gtest/gtest.h>

#include "quillon/serial-driver/serial_config.hpp"

namespace quillon::driver {
namespace {

TEST(SerialConfig, ValidatesEveryField) {
  struct Case {
    const char* name;
    SerialConfig config;
    const char* path;
    bool valid;
  };
  const SerialConfig good{115200, 8, 1, Parity::none, false, false};
  // Works on a copy, so one row's change cannot leak into the next.
  auto with = [&](auto change) {
    SerialConfig c = good;
    change(c);
    return c;
  };
  const Case cases[] = {
      {"good", good, "/dev/ttyUSB0", true},
      {"any baud", with([](SerialConfig& c) { c.baud_rate = 1152000; }), "/dev/ttyUSB0", true},
      {"baud 0", with([](SerialConfig& c) { c.baud_rate = 0; }), "/dev/ttyUSB0", false},
      {"5 data bits", with([](SerialConfig& c) { c.data_bits = 5; }), "/dev/ttyUSB0", true},
      {"4 data bits", with([](SerialConfig& c) { c.data_bits = 4; }), "/dev/ttyUSB0", false},
      {"9 data bits", with([](SerialConfig& c) { c.data_bits = 9; }), "/dev/ttyUSB0", false},
      {"2 stop bits", with([](SerialConfig& c) { c.stop_bits = 2; }), "/dev/ttyUSB0", true},
      {"0 stop bits", with([](SerialConfig& c) { c.stop_bits = 0; }), "/dev/ttyUSB0", false},
      {"3 stop bits", with([](SerialConfig& c) { c.stop_bits = 3; }), "/dev/ttyUSB0", false},
      {"empty path", good, "", false},
      {"blank path", good, " \t ", false},
      {"network path", good, "TCP-C:127.0.0.1:9", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Status s = validate_open_request(c.path, c.config);
    EXPECT_EQ(s.ok(), c.valid);
    if (!s.ok()) {
      // The detail is the path as given, even when a setting is at fault: baud 0 on /dev/ttyUSB0
      // reports "/dev/ttyUSB0".
      EXPECT_EQ(s.error(), (Error{"error.serial.config", c.path}));
    }
  }
}

// The flags add up from step to step: xonxoff is still set when rtscts joins it, so the last check
// covers both at once.
TEST(SerialConfig, HardwareFlowControlWins) {
  SerialConfig c;
  EXPECT_EQ(flow_control(c), FlowControl::none);
  c.xonxoff = true;
  EXPECT_EQ(flow_control(c), FlowControl::software);
  c.rtscts = true;
  EXPECT_EQ(flow_control(c), FlowControl::hardware);
}

}  // namespace
}  // namespace quillon::driver

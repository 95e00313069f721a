/*
 * Checks two pure text functions for USB ports: one extracts the vendor and product ids from a
 * Windows hardware id, the other cuts the port name off a friendly name.
 */
#include "usb_ids.hpp"

#include <gtest/gtest.h>

namespace quillon::driver {
namespace {

TEST(UsbIds, FromHardwareIds) {
  // Matching ignores case and the ids come back in upper case: "vid_10c4" gives "10C4". Both "&"
  // and the "+" of FTDIBUS separate the parts.
  const struct {
    const char* hardware_id;
    std::optional<UsbIds> ids;
  } rows[] = {
      {"USB\\VID_1A86&PID_7523&REV_0264", UsbIds{"1A86", "7523"}},
      {"usb\\vid_10c4&pid_ea60", UsbIds{"10C4", "EA60"}},
      {"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000", UsbIds{"0403", "6001"}},
      {"USB\\VID_2341&PID_0043&MI_00", UsbIds{"2341", "0043"}},
      {"ACPI\\PNP0501", std::nullopt},           // a UART on the mainboard
      {"USB\\VID_12&PID_34", std::nullopt},      // too short to be ids
      {"USB\\VID_12G4&PID_0001", std::nullopt},  // not hexadecimal
      {"", std::nullopt},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.hardware_id);
    EXPECT_EQ(usb_ids_from_hardware_id(r.hardware_id), r.ids);
  }
}

TEST(UsbIds, FriendlyNameLosesThePortItNames) {
  EXPECT_EQ(without_port_suffix("USB-SERIAL CH340 (COM3)", "COM3"), "USB-SERIAL CH340");
  EXPECT_EQ(without_port_suffix("Silicon Labs CP210x (COM12)", "COM12"), "Silicon Labs CP210x");
  // The suffix goes only when it names the given port; "(COM1)" stays when asked about COM2.
  EXPECT_EQ(without_port_suffix("Communications Port (COM1)", "COM2"),
            "Communications Port (COM1)");
  EXPECT_EQ(without_port_suffix("Arduino Uno", "COM4"), "Arduino Uno");
}

}  // namespace
}  // namespace quillon::driver

// The USB vendor and product ids in a device's hardware id ("USB\VID_1A86&PID_7523&REV_0264",
// "FTDIBUS\VID_0403+PID_6001+A50285BIA\0000"), as four upper-case hexadecimal digits each.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillon::driver {

struct UsbIds {
  std::string vendor_id;
  std::string product_id;
  bool operator==(const UsbIds&) const = default;
};

// nullopt when the id names no USB vendor and product (a UART on the mainboard, a modem on a
// bus of its own).
std::optional<UsbIds> usb_ids_from_hardware_id(std::string_view hardware_id);

// "USB-SERIAL CH340 (COM3)" without the port it names at the end: "USB-SERIAL CH340".
std::string without_port_suffix(std::string_view friendly_name, std::string_view port);

}  // namespace quillon::driver

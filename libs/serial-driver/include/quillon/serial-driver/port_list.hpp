// The serial ports of this machine, for the port picker: ports with real hardware or USB behind
// them (no virtual consoles, no ttyS without a UART, no parallel ports), with the USB device's
// texts and ids. Reads the system's device records only; takes no lock and opens no port. Any
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillon/serial-driver/result.hpp"

namespace quillon::driver {

struct PortInfo {
  std::string path;
  std::optional<std::string> manufacturer;   // USB only
  std::optional<std::string> friendly_name;  // USB product text
  std::optional<std::string> vendor_id;      // four upper-case hex digits, USB only
  std::optional<std::string> product_id;

  bool operator==(const PortInfo&) const = default;
};

// In natural order of the path; failure is "error.serial.io".
Result<std::vector<PortInfo>> list_ports();

// "ttyUSB2" before "ttyUSB10": digit runs compare by value.
bool natural_less(std::string_view a, std::string_view b);

// udev's "1a86" as "1A86"; nullopt for text that is not a hex id of at most four digits.
std::optional<std::string> usb_id_text(std::string_view raw);

}  // namespace quillon::driver

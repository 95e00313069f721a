// Bluetooth LE is not built for this platform yet: the scan and the open say so instead of
// failing in some less telling way.
#include "quillon/serial-driver/ble.hpp"

namespace quillon::driver {

namespace {
constexpr const char* unavailable = "Bluetooth LE is not available in this build for Windows";
}

Result<std::vector<BleScanRecord>> ble_scan(std::chrono::milliseconds) {
  return Error{"error.ble.open", unavailable};
}

Result<std::unique_ptr<Device>> open_ble(std::string_view) {
  return Error{"error.ble.open", unavailable};
}

}  // namespace quillon::driver

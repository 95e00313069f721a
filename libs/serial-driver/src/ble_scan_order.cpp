/*
 * Keeps a requested scan time within fixed bounds and orders scan results by signal strength.
 */
#include <algorithm>

#include "quillon/serial-driver/ble.hpp"

namespace quillon::driver {

std::chrono::milliseconds ble_scan_duration(std::int64_t requested_ms) {
  return std::chrono::milliseconds(
      std::clamp<std::int64_t>(requested_ms, ble_scan_shortest.count(), ble_scan_longest.count()));
}

void sort_by_signal(std::vector<BleScanRecord>& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const BleScanRecord& a, const BleScanRecord& b) {
                     // Records without a signal strength go last; two of them compare equal and
                     // keep their order, while -40 sorts before -70.
                     if (!b.rssi) return a.rssi.has_value();
                     return a.rssi && *a.rssi > *b.rssi;
                   });
}

}  // namespace quillon::driver

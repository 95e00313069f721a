// Bluetooth LE: the scan the connection panel lists, and the device a "BLE:" path opens.
//
// Both talk to the system's Bluetooth service over the system message bus (the address in
// DBUS_SYSTEM_BUS_ADDRESS when set). Each scan and each connection owns its own bus connection and
// the thread that serves it, so callers stay blocking. Failures use the code "error.ble.open".
// Blocking (a scan for its duration, an open for up to the 10 s search plus the connect); call
// from a pool thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillon/serial-driver/device.hpp"
#include "quillon/serial-driver/result.hpp"

namespace quillon::driver {

struct BleScanRecord {
  std::optional<std::string> name;  // the advertised local name
  std::string address;              // "AA:BB:CC:DD:EE:FF"
  std::optional<std::int16_t> rssi;

  bool operator==(const BleScanRecord&) const = default;
};

inline constexpr std::chrono::milliseconds ble_scan_shortest{1000};
inline constexpr std::chrono::milliseconds ble_scan_longest{15000};
inline constexpr std::chrono::milliseconds ble_search_deadline{10000};
inline constexpr std::chrono::milliseconds ble_search_interval{300};
inline constexpr std::size_t ble_write_chunk = 244;
inline constexpr std::chrono::milliseconds ble_read_wait{20};

// The scan duration for a requested one: clamped to 1 .. 15 s.
std::chrono::milliseconds ble_scan_duration(std::int64_t requested_ms);

// Strongest signal first, records without one last; equal values keep their order.
void sort_by_signal(std::vector<BleScanRecord>& records);

// Scans for `duration` (clamped) and lists every peripheral the first adapter knows.
Result<std::vector<BleScanRecord>> ble_scan(std::chrono::milliseconds duration);

// Finds the peripheral whose name contains `target` (any case) or whose address is `target`,
// connects and subscribes to its serial-style characteristics.
Result<std::unique_ptr<Device>> open_ble(std::string_view target);

}  // namespace quillon::driver

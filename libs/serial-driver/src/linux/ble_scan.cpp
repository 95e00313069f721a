// The scan the connection panel lists: discovery on the first adapter for the requested time,
// then every peripheral the adapter knows, strongest signal first.
#include <thread>

#include "linux/ble_bluez.hpp"
#include "linux/ble_runtime.hpp"
#include "quillon/serial-driver/ble.hpp"

namespace quillon::driver {
namespace {

Error scan_error(std::string detail) { return Error{"error.ble.open", std::move(detail)}; }

Result<std::vector<BleScanRecord>> scan(BleRuntime& runtime, std::chrono::milliseconds duration) {
  const std::optional<std::string> adapter = runtime.run(
      [](sdbus::IConnection& bus) { return bluez::first_adapter(bluez::managed_objects(bus)); });
  if (!adapter) return scan_error("no Bluetooth adapter");
  runtime.run([&](sdbus::IConnection& bus) {
    bluez::call(bus, *adapter, bluez::adapter_interface, "StartDiscovery", bluez::call_timeout);
  });
  std::this_thread::sleep_for(duration);
  std::vector<BleScanRecord> records = runtime.run([&](sdbus::IConnection& bus) {
    std::vector<BleScanRecord> found;
    for (bluez::Peripheral& p : bluez::peripherals(bluez::managed_objects(bus), *adapter)) {
      found.push_back(std::move(p.record));
    }
    try {
      bluez::call(bus, *adapter, bluez::adapter_interface, "StopDiscovery", bluez::call_timeout);
    } catch (const bluez::BleFailure&) {
      // The list stands; the service ends our discovery when we leave the bus anyway.
    }
    return found;
  });
  sort_by_signal(records);
  return records;
}

}  // namespace

Result<std::vector<BleScanRecord>> ble_scan(std::chrono::milliseconds duration) {
  std::unique_ptr<BleRuntime> runtime;
  try {
    runtime = BleRuntime::start();
  } catch (const sdbus::Error& e) {
    return scan_error(bluez::bus_failure_text(e));
  } catch (const std::exception& e) {
    return scan_error(e.what());
  }
  try {
    return scan(*runtime, ble_scan_duration(duration.count()));
  } catch (const bluez::BleFailure& failure) {
    return scan_error(failure.what());
  } catch (const sdbus::Error& e) {
    return scan_error(e.getMessage().empty() ? e.getName() : e.getMessage());
  } catch (const std::exception& e) {
    return scan_error(e.what());  // a thread or descriptor the system would not give
  }
}

}  // namespace quillon::driver

// The connection sequence of a "BLE:" path: find the peripheral, connect, pick the serial-style
// characteristics, subscribe, and hand the link to a device.
#include <algorithm>
#include <cctype>
#include <thread>

#include "linux/ble_bluez.hpp"
#include "linux/ble_device.hpp"
#include "linux/ble_link.hpp"
#include "quillon/serial-driver/ble.hpp"
#include "quillon/serial-driver/socket.hpp"

namespace quillon::driver {
namespace {

using Clock = std::chrono::steady_clock;

// The published identifiers of the Nordic UART Service (lower case, as the service reports them).
constexpr std::string_view uart_tx = "6e400003-b5a3-f393-e0a9-e50e24dcca9e";
constexpr std::string_view uart_rx = "6e400002-b5a3-f393-e0a9-e50e24dcca9e";

// How long a connected peripheral may take to finish its service discovery.
constexpr std::chrono::seconds services_deadline{10};
constexpr std::chrono::milliseconds services_interval{100};

Error open_error(std::string detail) { return Error{"error.ble.open", std::move(detail)}; }

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool matches(const BleScanRecord& record, const std::string& target) {
  if (record.name && lower(*record.name).find(target) != std::string::npos) return true;
  return lower(record.address) == target;
}

std::optional<bluez::Peripheral> find_peripheral(BleLink& link, const std::string& adapter,
                                                 const std::string& target) {
  return link.runtime().run([&](sdbus::IConnection& bus) -> std::optional<bluez::Peripheral> {
    for (bluez::Peripheral& p : bluez::peripherals(bluez::managed_objects(bus), adapter)) {
      if (matches(p.record, target)) return std::move(p);
    }
    return std::nullopt;
  });
}

// Searches until the deadline; scanning stops either way.
std::optional<bluez::Peripheral> search(BleLink& link, const std::string& adapter,
                                        const std::string& target) {
  link.runtime().run([&](sdbus::IConnection& bus) {
    bluez::call(bus, adapter, bluez::adapter_interface, "StartDiscovery", bluez::call_timeout);
  });
  const auto deadline = Clock::now() + ble_search_deadline;
  std::optional<bluez::Peripheral> found = find_peripheral(link, adapter, target);
  while (!found && Clock::now() < deadline) {
    std::this_thread::sleep_for(ble_search_interval);
    found = find_peripheral(link, adapter, target);
  }
  link.runtime().run([&](sdbus::IConnection& bus) {
    try {
      bluez::call(bus, adapter, bluez::adapter_interface, "StopDiscovery", bluez::call_timeout);
    } catch (const bluez::BleFailure&) {
      // The result stands; the service ends our discovery when we leave the bus anyway.
    }
  });
  return found;
}

void connect(BleLink& link, const std::string& device) {
  link.attach(device);
  link.runtime().run([&](sdbus::IConnection& bus) {
    bluez::call(bus, device, bluez::device_interface, "Connect", bluez::connect_timeout);
  });
  const auto deadline = Clock::now() + services_deadline;
  while (Clock::now() < deadline) {
    const bool resolved = link.runtime().run([&](sdbus::IConnection& bus) {
      return bluez::flag_property(bluez::managed_objects(bus), device, bluez::device_interface,
                                  "ServicesResolved");
    });
    if (resolved) return;
    std::this_thread::sleep_for(services_interval);
  }
}

const bluez::Characteristic* choose(const std::vector<bluez::Characteristic>& all,
                                    std::string_view preferred,
                                    std::initializer_list<std::string_view> flags) {
  const auto by_uuid = std::find_if(all.begin(), all.end(), [&](const bluez::Characteristic& c) {
    return lower(c.uuid) == preferred;
  });
  if (by_uuid != all.end()) return &*by_uuid;
  const auto by_flag = std::find_if(all.begin(), all.end(), [&](const bluez::Characteristic& c) {
    return std::any_of(flags.begin(), flags.end(),
                       [&](std::string_view f) { return c.has_flag(f); });
  });
  return by_flag == all.end() ? nullptr : &*by_flag;
}

Result<std::unique_ptr<Device>> open_link(const std::string& target) {
  std::unique_ptr<BleRuntime> runtime;
  try {
    runtime = BleRuntime::start();
  } catch (const sdbus::Error& e) {
    return open_error(bluez::bus_failure_text(e));
  } catch (const std::exception& e) {
    return open_error(e.what());
  }
  auto link = std::make_shared<BleLink>(std::move(runtime));
  const std::optional<std::string> adapter = link->runtime().run(
      [](sdbus::IConnection& bus) { return bluez::first_adapter(bluez::managed_objects(bus)); });
  if (!adapter) return open_error("no Bluetooth adapter");
  link->watch(*adapter);

  const std::optional<bluez::Peripheral> peripheral = search(*link, *adapter, lower(target));
  if (!peripheral) return open_error(target + ": not found");
  connect(*link, peripheral->path);

  const std::vector<bluez::Characteristic> all = link->runtime().run([&](sdbus::IConnection& bus) {
    return bluez::characteristics(bluez::managed_objects(bus), peripheral->path);
  });
  const bluez::Characteristic* receive = choose(all, uart_tx, {"notify", "indicate"});
  if (!receive) return open_error("no notify characteristic");
  const bluez::Characteristic* send = choose(all, uart_rx, {"write", "write-without-response"});
  if (!send) return open_error("no writable characteristic");
  link->use(receive->path, send->path, send->has_flag("write-without-response"));

  link->runtime().run([&](sdbus::IConnection& bus) {
    bluez::call(bus, receive->path, bluez::characteristic_interface, "StartNotify",
                bluez::call_timeout);
  });
  return std::unique_ptr<Device>(std::make_unique<BleDevice>(std::move(link)));
}

}  // namespace

Result<std::unique_ptr<Device>> open_ble(std::string_view target_text) {
  const std::string target(trim(target_text));
  if (target.empty()) return open_error("empty device name");
  try {
    return open_link(target);
  } catch (const bluez::BleFailure& failure) {
    return open_error(failure.what());
  } catch (const sdbus::Error& e) {
    return open_error(e.getMessage().empty() ? e.getName() : e.getMessage());
  } catch (const std::exception& e) {
    return open_error(e.what());  // a thread or descriptor the system would not give
  }
}

}  // namespace quillon::driver

// The Bluetooth service's object tree as this transport reads it: adapters, the peripherals an
// adapter knows, their GATT characteristics, and calls on them with a time-out each.
//
// Plain functions for the runtime's thread (they take its bus connection). Calls throw
// BleFailure with the text the user sees; reading the tree is one GetManagedObjects call.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

#include "quillon/serial-driver/ble.hpp"

namespace quillon::driver::bluez {

inline constexpr const char* service = "org.bluez";
inline constexpr const char* adapter_interface = "org.bluez.Adapter1";
inline constexpr const char* device_interface = "org.bluez.Device1";
inline constexpr const char* characteristic_interface = "org.bluez.GattCharacteristic1";

// Time-outs of calls: most answer at once; connecting waits for the link and service discovery.
inline constexpr std::chrono::seconds call_timeout{10};
inline constexpr std::chrono::seconds connect_timeout{30};
inline constexpr std::chrono::seconds disconnect_timeout{5};

// A failure with the detail the page shows.
class BleFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Properties = std::map<std::string, sdbus::Variant>;
using ObjectTree = std::map<sdbus::ObjectPath, std::map<std::string, Properties>>;

struct Peripheral {
  std::string path;
  BleScanRecord record;
};

struct Characteristic {
  std::string path;
  std::string uuid;
  std::vector<std::string> flags;

  bool has_flag(std::string_view flag) const;
};

// The whole tree. An absent service reads as an empty tree (no adapter).
ObjectTree managed_objects(sdbus::IConnection& bus);

// The first adapter in path order, if any.
std::optional<std::string> first_adapter(const ObjectTree& tree);

// The peripherals below `adapter`, in path order.
std::vector<Peripheral> peripherals(const ObjectTree& tree, const std::string& adapter);

// The characteristics of the services below `device`, in path (handle) order.
std::vector<Characteristic> characteristics(const ObjectTree& tree, const std::string& device);

// A boolean property of one object, false when it is absent.
bool flag_property(const ObjectTree& tree, const std::string& path, const std::string& interface,
                   const std::string& name);

// Calls `method` on `path` and waits at most `timeout`; a failure throws BleFailure.
template <class... Args>
void call(sdbus::IConnection& bus, const std::string& path, const char* interface,
          const char* method, std::chrono::seconds timeout, Args&&... args);

// The user's text for a failed call: the service's own message, with plain words for a refusal
// and a time-out.
std::string failure_text(const sdbus::Error& error, std::string_view method,
                         std::chrono::seconds timeout);

// True when the system's policy refused the caller.
bool is_refusal(const sdbus::Error& error);

// The error of a system bus that cannot be reached: "no Bluetooth adapter" (no bus, no service),
// unless this user may not connect to it.
std::string bus_failure_text(const sdbus::Error& error);

// True for the errors of a bus on which the service is not running.
bool is_service_absent(const sdbus::Error& error);

template <class... Args>
void call(sdbus::IConnection& bus, const std::string& path, const char* interface,
          const char* method, std::chrono::seconds timeout, Args&&... args) {
  try {
    std::unique_ptr<sdbus::IProxy> proxy = sdbus::createProxy(bus, service, path);
    proxy->callMethod(method).onInterface(interface).withTimeout(timeout).withArguments(
        std::forward<Args>(args)...);
  } catch (const sdbus::Error& e) {
    throw BleFailure(failure_text(e, method, timeout));
  }
}

}  // namespace quillon::driver::bluez

/*
 * Reads the Bluetooth service's objects from one snapshot and turns bus errors into text for the
 * user. managed_objects fetches the tree; the lookups work on that copy without another bus call,
 * so they show the state at the time of the fetch. The path from first_adapter can select the
 * peripherals, and a peripheral's path its characteristics. Errors are told apart by their D-Bus
 * name, not by their message.
 */
#include "linux/ble_bluez.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace quillon::driver::bluez {
namespace {

constexpr const char* service_interface = "org.bluez.GattService1";

template <class T>
std::optional<T> property(const Properties& props, const std::string& name) {
  const auto found = props.find(name);
  // A value of another type counts as absent. The type is checked first because get would throw on
  // a mismatch.
  if (found == props.end() || !found->second.containsValueOfType<T>()) return std::nullopt;
  return found->second.get<T>();
}

const Properties* interface_of(const ObjectTree& tree, const std::string& path,
                               const std::string& interface) {
  const auto object = tree.find(sdbus::ObjectPath(path));
  if (object == tree.end()) return nullptr;
  const auto found = object->second.find(interface);
  return found == object->second.end() ? nullptr : &found->second;
}

// Accepts a descendant at any depth, but not the parent itself. The '/' test keeps out siblings
// with a longer name: ".../hci10" starts with ".../hci1" but is not below it. The size check comes
// first so that the index is in range.
bool is_below(const std::string& path, const std::string& parent) {
  return path.size() > parent.size() && path.compare(0, parent.size(), parent) == 0 &&
         path[parent.size()] == '/';
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// "dev_AA_BB_CC_DD_EE_FF" -> "AA:BB:CC:DD:EE:FF", for a peripheral without an address property.
std::string address_from_path(const std::string& path) {
  // Without a '/', rfind gives npos, and adding 1 wraps to 0, so the whole text is taken as the
  // name.
  std::string name = path.substr(path.rfind('/') + 1);
  if (name.rfind("dev_", 0) == 0) name.erase(0, 4);
  std::replace(name.begin(), name.end(), '_', ':');
  return upper(name);
}

bool is_one_of(const std::string& name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string format_duration(std::chrono::seconds timeout) {
  return fmt::format("{}s", timeout.count());
}

}  // namespace

bool Characteristic::has_flag(std::string_view flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

ObjectTree managed_objects(sdbus::IConnection& bus) {
  ObjectTree tree;
  try {
    std::unique_ptr<sdbus::IProxy> proxy = sdbus::createProxy(bus, service, "/");
    proxy->callMethod("GetManagedObjects")
        .onInterface("org.freedesktop.DBus.ObjectManager")
        .withTimeout(call_timeout)
        .storeResultsTo(tree);
  } catch (const sdbus::Error& e) {
    if (is_service_absent(e)) return {};
    throw BleFailure(failure_text(e, "GetManagedObjects", call_timeout));
  }
  return tree;
}

std::optional<std::string> first_adapter(const ObjectTree& tree) {
  // The map is sorted by path as text, so "hci0" comes before "hci1", but "hci10" also comes
  // before "hci2".
  for (const auto& [path, interfaces] : tree) {
    if (interfaces.contains(adapter_interface)) return std::string(path);
  }
  return std::nullopt;
}

std::vector<Peripheral> peripherals(const ObjectTree& tree, const std::string& adapter) {
  std::vector<Peripheral> found;
  for (const auto& [object_path, interfaces] : tree) {
    const std::string path = object_path;
    const auto device = interfaces.find(device_interface);
    if (device == interfaces.end() || !is_below(path, adapter)) continue;
    const Properties& props = device->second;
    BleScanRecord record;
    record.name = property<std::string>(props, "Name");
    record.address =
        upper(property<std::string>(props, "Address").value_or(address_from_path(path)));
    // Stays empty when the property is absent, and sort_by_signal then puts the record after those
    // with a signal.
    record.rssi = property<std::int16_t>(props, "RSSI");
    found.push_back({path, std::move(record)});
  }
  return found;
}

std::vector<Characteristic> characteristics(const ObjectTree& tree, const std::string& device) {
  std::vector<Characteristic> found;
  for (const auto& [object_path, interfaces] : tree) {
    const std::string path = object_path;
    const auto c = interfaces.find(characteristic_interface);
    if (c == interfaces.end() || !is_below(path, device)) continue;
    const auto service_path = property<sdbus::ObjectPath>(c->second, "Service");
    // A characteristic that names a service is dropped if that service is not in the tree; one
    // without a "Service" property is kept.
    if (service_path && !interface_of(tree, *service_path, service_interface)) continue;
    // A missing UUID or flag list becomes an empty one, so the characteristic is still listed, but
    // has_flag finds nothing on it.
    found.push_back({path, property<std::string>(c->second, "UUID").value_or(""),
                     property<std::vector<std::string>>(c->second, "Flags")
                         .value_or(std::vector<std::string>{})});
  }
  return found;
}

bool flag_property(const ObjectTree& tree, const std::string& path, const std::string& interface,
                   const std::string& name) {
  const Properties* props = interface_of(tree, path, interface);
  // An unknown object or interface and a value that is not a boolean also give false.
  return props && property<bool>(*props, name).value_or(false);
}

std::string failure_text(const sdbus::Error& error, std::string_view method,
                         std::chrono::seconds timeout) {
  const std::string& name = error.getName();
  const std::string& message = error.getMessage();
  // Time-outs and refusals get their own words before the service's message is considered. A call
  // limited to 10 seconds reads "Timed out after 10s waiting for GetManagedObjects".
  if (is_one_of(name, {"org.freedesktop.DBus.Error.Timeout", "org.freedesktop.DBus.Error.NoReply",
                       "org.freedesktop.DBus.Error.TimedOut", "System.Error.ETIMEDOUT"})) {
    return fmt::format("Timed out after {} waiting for {}", format_duration(timeout), method);
  }
  if (is_refusal(error)) {
    // The system's policy keeps this user from Bluetooth; say so instead of a bare refusal.
    return message.empty()
               ? fmt::format("Permission denied: the system refused {}", method)
               : fmt::format("Permission denied: the system refused {} ({})", method, message);
  }
  // Falls back to the error name so that an empty message still leaves the user a cause.
  return message.empty() ? name : message;
}

std::string bus_failure_text(const sdbus::Error& error) {
  // The zero time-out never reaches the text: a refusal name is not among the time-out names, so
  // failure_text takes its refusal branch.
  if (is_refusal(error)) return failure_text(error, "the connection to the system bus", {});
  return "no Bluetooth adapter";
}

// The names come from the bus, the Bluetooth service and errno values. failure_text and
// bus_failure_text both depend on this list, so a name added here changes both texts.
bool is_refusal(const sdbus::Error& error) {
  return is_one_of(error.getName(),
                   {"org.freedesktop.DBus.Error.AccessDenied", "org.bluez.Error.NotPermitted",
                    "org.bluez.Error.NotAuthorized", "System.Error.EACCES", "System.Error.EPERM"});
}

// A name added here makes managed_objects return an empty tree where it would otherwise throw.
bool is_service_absent(const sdbus::Error& error) {
  return is_one_of(error.getName(), {"org.freedesktop.DBus.Error.ServiceUnknown",
                                     "org.freedesktop.DBus.Error.NameHasNoOwner"});
}

}  // namespace quillon::driver::bluez

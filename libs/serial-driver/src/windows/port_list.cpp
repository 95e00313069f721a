/*
 * Collects the serial ports Windows knows of into one list sorted by path. Present devices of the
 * ports and modem classes are read first through SetupAPI, since only they supply USB ids,
 * manufacturer and friendly name. The SERIALCOMM registry map is read afterwards and adds just the
 * names not yet in the list, so a port found both ways keeps its richer entry. A source or device
 * that cannot be read is skipped, so list_ports returns what it found and reports no error.
 */
#include "quillon/serial-driver/port_list.hpp"

#include <windows.h>

#include <devguid.h>
#include <setupapi.h>

#include <algorithm>

#include "usb_ids.hpp"
#include "win_error.hpp"

namespace quillon::driver {

namespace {

struct DeviceInfoSet {
  HDEVINFO set;
  explicit DeviceInfoSet(const GUID& guid)
      : set(::SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT)) {}
  DeviceInfoSet(const DeviceInfoSet&) = delete;
  DeviceInfoSet& operator=(const DeviceInfoSet&) = delete;
  ~DeviceInfoSet() {
    if (set != INVALID_HANDLE_VALUE) ::SetupDiDestroyDeviceInfoList(set);
  }
};

struct RegistryKey {
  HKEY key = nullptr;
  RegistryKey() = default;
  // Depending on the API, a key that could not be opened is null or INVALID_HANDLE_VALUE; both are
  // stored as null, so one test covers them and the destructor never closes a bad key.
  explicit RegistryKey(HKEY k) : key(k == INVALID_HANDLE_VALUE ? nullptr : k) {}
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey() {
    if (key != nullptr) ::RegCloseKey(key);
  }
};

std::optional<std::string> registry_text(HKEY key, const wchar_t* name) {
  wchar_t value[256] = {};
  // Registry strings need not be terminated, so one character of the zeroed buffer is held back:
  // 510 of 512 bytes are offered and at most 255 characters come in. A longer value makes the
  // query fail and yields nullopt.
  DWORD size = sizeof value - sizeof(wchar_t);
  DWORD type = 0;
  if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  return narrow(std::wstring(value, wcsnlen(value, size / sizeof(wchar_t))));
}

std::optional<std::string> device_property(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
  wchar_t value[512] = {};
  DWORD type = 0;
  if (!::SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type,
                                           reinterpret_cast<BYTE*>(value),
                                           sizeof value - 2 * sizeof(wchar_t), nullptr)) {
    return std::nullopt;
  }
  // A multi-string (hardware ids) yields its first entry.
  const std::string text = narrow(value);
  if (text.empty()) return std::nullopt;
  return text;
}

bool is_parallel_port(const std::string& name) {
  return name.size() >= 3 && (name.compare(0, 3, "LPT") == 0 || name.compare(0, 3, "lpt") == 0);
}

void add_class(const GUID& guid, std::vector<PortInfo>& ports) {
  DeviceInfoSet devices(guid);
  if (devices.set == INVALID_HANDLE_VALUE) return;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD i = 0; ::SetupDiEnumDeviceInfo(devices.set, i, &device); ++i) {
    RegistryKey key(
        ::SetupDiOpenDevRegKey(devices.set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ));
    if (key.key == nullptr) continue;
    const std::optional<std::string> name = registry_text(key.key, L"PortName");
    // Parallel ports share the ports class and also carry a PortName, so they are told apart by
    // the LPT prefix.
    if (!name || is_parallel_port(*name)) continue;
    PortInfo info{*name, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    const auto hardware_id = device_property(devices.set, device, SPDRP_HARDWAREID);
    // Only devices with both USB ids get the descriptive fields; the others are still listed, by
    // name alone.
    if (auto ids = hardware_id ? usb_ids_from_hardware_id(*hardware_id) : std::nullopt) {
      info.vendor_id = ids->vendor_id;
      info.product_id = ids->product_id;
      info.manufacturer = device_property(devices.set, device, SPDRP_MFG);
      auto friendly = device_property(devices.set, device, SPDRP_FRIENDLYNAME);
      if (!friendly) friendly = device_property(devices.set, device, SPDRP_DEVICEDESC);
      if (friendly) info.friendly_name = without_port_suffix(*friendly, *name);
    }
    ports.push_back(std::move(info));
  }
}

// Ports whose drivers register no device of the port classes still appear here.
void add_serialcomm(std::vector<PortInfo>& ports) {
  HKEY raw = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &raw) !=
      ERROR_SUCCESS) {
    return;
  }
  RegistryKey key(raw);
  for (DWORD i = 0;; ++i) {
    wchar_t value_name[256];
    // The call overwrites both lengths with the actual ones, so they are set afresh on each round;
    // name_length counts characters, data_size bytes.
    DWORD name_length = 256;
    wchar_t data[256] = {};
    DWORD data_size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    if (::RegEnumValueW(key.key, i, value_name, &name_length, nullptr, &type,
                        reinterpret_cast<BYTE*>(data), &data_size) != ERROR_SUCCESS) {
      break;
    }
    if (type != REG_SZ) continue;
    const std::string name = narrow(std::wstring(data, wcsnlen(data, data_size / sizeof(wchar_t))));
    if (name.empty() || is_parallel_port(name)) continue;
    const bool known =
        std::any_of(ports.begin(), ports.end(), [&](const PortInfo& p) { return p.path == name; });
    if (!known)
      ports.push_back(PortInfo{name, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  }
}

}  // namespace

Result<std::vector<PortInfo>> list_ports() {
  std::vector<PortInfo> ports;
  add_class(GUID_DEVCLASS_PORTS, ports);
  add_class(GUID_DEVCLASS_MODEM, ports);
  add_serialcomm(ports);
  std::sort(ports.begin(), ports.end(),
            [](const PortInfo& a, const PortInfo& b) { return natural_less(a.path, b.path); });
  return ports;
}

}  // namespace quillon::driver

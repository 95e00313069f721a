#include "quillon/serial-driver/port_list.hpp"

#include <libudev.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include <fmt/format.h>

namespace quillon::driver {

namespace {

// One deleter with an overload per handle type, so UdevPtr releases each with its own unref call.
struct UdevDeleter {
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <class T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

std::optional<std::string> attribute(udev_device* device, const char* name) {
  const char* value = udev_device_get_sysattr_value(device, name);
  // udev owns the returned text, so it is copied to outlive the device.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Platform UARTs register every possible ttyS line; "type" 0 means no UART answers there.
bool is_phantom_uart(udev_device* tty) {
  const char* name = udev_device_get_sysname(tty);
  if (name == nullptr || std::string_view(name).substr(0, 4) != "ttyS") return false;
  // A line without a "type" attribute is kept; the text has to be exactly "0" to drop it.
  const std::optional<std::string> type = attribute(tty, "type");
  return type && *type == "0";
}

std::optional<PortInfo> describe(udev_device* tty) {
  const char* node = udev_device_get_devnode(tty);
  // Virtual terminals and the like have no device behind them.
  if (node == nullptr || udev_device_get_parent(tty) == nullptr) return std::nullopt;
  if (is_phantom_uart(tty)) return std::nullopt;

  PortInfo info{node, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  // The parent belongs to tty and goes away with it, so it must not be put in a UdevPtr. Ports
  // that are not on USB keep the four optional fields unset.
  udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
  if (usb != nullptr) {
    info.manufacturer = attribute(usb, "manufacturer");
    info.friendly_name = attribute(usb, "product");
    if (auto v = attribute(usb, "idVendor")) info.vendor_id = usb_id_text(*v);
    if (auto p = attribute(usb, "idProduct")) info.product_id = usb_id_text(*p);
  }
  return info;
}

}  // namespace

Result<std::vector<PortInfo>> list_ports() {
  UdevPtr<udev> context(udev_new());
  if (!context) return Error{"error.serial.io", "cannot use udev: " + os_error_text(errno)};
  UdevPtr<udev_enumerate> scan(udev_enumerate_new(context.get()));
  if (!scan) return Error{"error.serial.io", "cannot use udev: " + os_error_text(errno)};
  // This call and the scan below return a negative errno instead of setting errno, hence the -r.
  if (int r = udev_enumerate_add_match_subsystem(scan.get(), "tty"); r < 0) {
    return Error{"error.serial.io", "cannot list tty devices: " + os_error_text(-r)};
  }
  if (int r = udev_enumerate_scan_devices(scan.get()); r < 0) {
    return Error{"error.serial.io", "cannot list tty devices: " + os_error_text(-r)};
  }

  std::vector<PortInfo> ports;
  udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(scan.get())) {
    UdevPtr<udev_device> tty(
        udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
    if (!tty) continue;  // vanished while we looked
    if (auto info = describe(tty.get())) ports.push_back(std::move(*info));
  }
  std::sort(ports.begin(), ports.end(),
            [](const PortInfo& a, const PortInfo& b) { return natural_less(a.path, b.path); });
  return ports;
}

}  // namespace quillon::driver

#include "linux/ble_link.hpp"

#include <algorithm>
#include <map>

#include "linux/ble_bluez.hpp"
#include "quillon/serial-driver/ble.hpp"

namespace quillon::driver {
namespace {

bool is_same_or_below(const std::string& path, const std::string& root) {
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

}  // namespace

BleLink::BleLink(std::unique_ptr<BleRuntime> runtime) : m_runtime(std::move(runtime)) {
  // A bus that goes away ends the link like a lost peripheral.
  m_runtime->on_broken([this] { m_queue.close(); });
}

BleLink::~BleLink() {
  m_runtime->run([this](sdbus::IConnection& bus) {
    m_slots.clear();
    if (m_device.empty()) return;
    try {
      bluez::call(bus, m_device, bluez::device_interface, "Disconnect", bluez::disconnect_timeout);
    } catch (const bluez::BleFailure&) {
      // Already gone, or the service is: nothing is left to release.
    }
  });
  // Joined here, while the queue its break handler closes still exists.
  m_runtime.reset();
}

void BleLink::watch(const std::string& adapter) {
  m_runtime->run([this, &adapter](sdbus::IConnection& bus) {
    m_adapter = adapter;
    const std::string sender = std::string("sender='") + bluez::service + "',";
    m_slots.push_back(
        bus.addMatch("type='signal'," + sender +
                         "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                         "path_namespace='" +
                         adapter + "'",
                     [this](sdbus::Message& m) { on_properties_changed(m); }));
    m_slots.push_back(bus.addMatch(
        "type='signal'," + sender +
            "interface='org.freedesktop.DBus.ObjectManager',member='InterfacesRemoved'",
        [this](sdbus::Message& m) { on_interfaces_removed(m); }));
    m_slots.push_back(
        bus.addMatch("type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                     "member='NameOwnerChanged',arg0='" +
                         std::string(bluez::service) + "'",
                     [this](sdbus::Message& m) { on_owner_changed(m); }));
  });
}

void BleLink::attach(std::string device) {
  m_runtime->run([&](sdbus::IConnection&) { m_device = std::move(device); });
}

void BleLink::use(std::string receive, std::string send, bool without_response) {
  m_runtime->run([&](sdbus::IConnection&) {
    m_receive = std::move(receive);
    m_send = std::move(send);
    m_without_response = without_response;
  });
}

IoStatus BleLink::write(std::span<const std::uint8_t> bytes) {
  try {
    m_runtime->run([&](sdbus::IConnection& bus) {
      const std::map<std::string, sdbus::Variant> options{
          {"type", sdbus::Variant(std::string(m_without_response ? "command" : "request"))}};
      for (std::size_t at = 0; at < bytes.size(); at += ble_write_chunk) {
        const auto piece = bytes.subspan(at, std::min(ble_write_chunk, bytes.size() - at));
        const std::vector<std::uint8_t> chunk(piece.begin(), piece.end());
        bluez::call(bus, m_send, bluez::characteristic_interface, "WriteValue", bluez::call_timeout,
                    chunk, options);
      }
    });
  } catch (const bluez::BleFailure& failure) {
    return IoError{IoErrorKind::other, failure.what()};
  }
  return {};
}

void BleLink::on_properties_changed(sdbus::Message& message) {
  try {
    const std::string path = message.getPath();
    std::string interface;
    std::map<std::string, sdbus::Variant> changed;
    message >> interface >> changed;
    if (path == m_receive && interface == bluez::characteristic_interface) {
      const auto value = changed.find("Value");
      if (value != changed.end()) m_queue.push(value->second.get<std::vector<std::uint8_t>>());
    } else if (path == m_device && interface == bluez::device_interface) {
      const auto connected = changed.find("Connected");
      if (connected != changed.end() && !connected->second.get<bool>()) m_queue.close();
    }
  } catch (const sdbus::Error&) {
    // A signal of another shape is none of ours.
  }
}

void BleLink::on_interfaces_removed(sdbus::Message& message) {
  try {
    sdbus::ObjectPath path;
    message >> path;
    if (m_device.empty()) return;
    // The peripheral, its adapter or the characteristic we read went away.
    if (is_same_or_below(m_device, path) || (!m_receive.empty() && path == m_receive)) {
      m_queue.close();
    }
  } catch (const sdbus::Error&) {
  }
}

void BleLink::on_owner_changed(sdbus::Message& message) {
  try {
    std::string name, old_owner, new_owner;
    message >> name >> old_owner >> new_owner;
    if (new_owner.empty()) m_queue.close();
  } catch (const sdbus::Error&) {
  }
}

}  // namespace quillon::driver

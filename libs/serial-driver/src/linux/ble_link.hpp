// BleLink: the state one Bluetooth LE connection shares between its device handles: the runtime,
// the connected peripheral, the write characteristic with its write kind, and the receive queue
// that the peripheral's notifications fill.
//
// Built by the open sequence on the caller's thread; after that the handles only write (through
// the runtime) and read (the queue). The peripheral's path, the characteristics and the signal
// subscriptions live on the runtime's thread. Destroyed with the last handle: it disconnects the
// peripheral (a failure is ignored) and then stops the runtime.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

#include "linux/ble_receive_queue.hpp"
#include "linux/ble_runtime.hpp"
#include "quillon/serial-driver/io_error.hpp"

namespace quillon::driver {

class BleLink {
 public:
  explicit BleLink(std::unique_ptr<BleRuntime> runtime);
  BleLink(const BleLink&) = delete;
  BleLink& operator=(const BleLink&) = delete;
  ~BleLink();

  BleRuntime& runtime() { return *m_runtime; }
  BleReceiveQueue& queue() { return m_queue; }

  // From now on the adapter's events can end the link. Throws sdbus::Error.
  void watch(const std::string& adapter);
  // The peripheral being connected: disconnected again when the link goes, its loss ends it.
  void attach(std::string device);
  // Notifications of this characteristic fill the queue; writes go to `send`.
  void use(std::string receive, std::string send, bool without_response);

  // Cut into chunks of 244 bytes, each awaited before the next.
  IoStatus write(std::span<const std::uint8_t> bytes);

 private:
  // Runtime thread only.
  void on_properties_changed(sdbus::Message& message);
  void on_interfaces_removed(sdbus::Message& message);
  void on_owner_changed(sdbus::Message& message);

  std::unique_ptr<BleRuntime> m_runtime;
  BleReceiveQueue m_queue;
  std::string m_adapter;
  std::string m_device;
  std::string m_receive;
  std::string m_send;
  bool m_without_response = false;
  std::vector<sdbus::Slot> m_slots;
};

}  // namespace quillon::driver

// Session: the one device connection of the process, its reader thread and its auto-send.
//
// open() closes what is open, validates, opens the transport for the path and starts the
// "serial-reader" thread, which frames and batches what arrives and emits it through the Emitter.
// A device failure ends the connection with "serial:error" then "serial:close"; a close asked for
// emits neither. Every method may be called from any thread; open, close and the auto-send
// commands block (call them from the work pool), configure_framing does not.
//
// Lock order: operation lock, then connection lock, then the framing-settings lock. The reader
// takes the connection lock only when its device failed, and emits its last events under it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "quillon/serial-driver/device.hpp"
#include "quillon/serial-driver/modem_lines.hpp"
#include "quillon/serial-driver/result.hpp"
#include "quillon/serial-driver/serial_config.hpp"
#include "quillon/serial-session/emitter.hpp"
#include "quillon/serial-session/frame_counter.hpp"
#include "quillon/serial-session/frame_rule.hpp"
#include "quillon/serial-session/traffic_tap.hpp"
#include "quillon/serial-session/wave_sink.hpp"

namespace quillon::session {

class ReaderStop;

class ReceiveHandler;
struct Connection;

using DeviceOpener = std::function<Result<std::unique_ptr<driver::Device>>(
    std::string_view path, const driver::SerialConfig& config)>;

class Session {
 public:
  // `wave` may be null. `opener` picks and opens the transport (the drivers' by default).
  explicit Session(Emitter& emitter, WaveSink* wave = nullptr, DeviceOpener opener = {});
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  // Closes the connection as close() does.
  ~Session();

  Status open(std::string_view path, const driver::SerialConfig& config);
  void close();
  // "error.serial.closed" without a usable connection; an empty write succeeds.
  Status write(std::span<const std::uint8_t> bytes);

  driver::ModemStatus modem_status();
  Status set_lines(const driver::LineSettings& settings);

  // A second start ends the first (its final report comes first).
  Status start_auto_send(std::vector<std::uint8_t> payload, std::uint64_t interval_ms,
                         std::uint64_t id);
  void stop_auto_send();

  Status configure_framing(std::uint64_t timeout_ms, FrameRule rule, std::uint64_t generation);
  FramingSettings framing() const { return m_framing.get(); }

  // Every connection's reads and writes pass through this tap from now on (null: none).
  void set_tap(std::shared_ptr<TrafficTap> tap) { m_tap->set(std::move(tap)); }

 private:
  void close_locked();
  void retire_after_failure(const std::shared_ptr<ReaderStop>& stop, const Error& error,
                            ReceiveHandler& handler);

  Emitter& m_emitter;
  WaveSink* m_wave;
  DeviceOpener m_opener;
  FrameCounter m_frames;
  FramingSettingsStore m_framing;
  std::shared_ptr<TapSlot> m_tap = std::make_shared<TapSlot>();

  std::mutex m_operation_mutex;
  std::mutex m_connection_mutex;
  std::unique_ptr<Connection> m_connection;
  // The open connection's write handle, reachable without the connection lock that a stalled
  // write holds, so a close or a failing reader can cut that write short. Taken alone.
  std::mutex m_writer_mutex;
  std::weak_ptr<driver::Device> m_writer;
  void interrupt_writer();
};

}  // namespace quillon::session

/*
 * Opens one device at a time and runs a reader thread on a clone of it, while plain writes and
 * line settings go through the connection's own handle and auto-send gets a further clone.
 * m_operation_mutex puts open, close and the auto-send calls in sequence; m_connection_mutex
 * guards the connection and is held through a plain write; m_writer_mutex guards a weak reference
 * through which a blocked write can be interrupted without the connection lock. The operation
 * mutex is taken before the other two, and the reader is joined with the connection lock free.
 */
#include "quillon/serial-session/session.hpp"

#include <pthread.h>

#include <system_error>

#include "connection.hpp"
#include "quillon/serial-driver/open_device.hpp"
#include "quillon/serial-session/receive_handler.hpp"
#include "reader.hpp"
#include "tapped_device.hpp"

namespace quillon::session {

Session::Session(Emitter& emitter, WaveSink* wave, DeviceOpener opener)
    : m_emitter(emitter), m_wave(wave), m_opener(std::move(opener)) {
  if (!m_opener) m_opener = driver::open_device;
}

Session::~Session() { close(); }

Status Session::open(std::string_view path, const driver::SerialConfig& config) {
  if (m_wave != nullptr) m_wave->resync_for_open();
  auto handler =
      std::make_unique<ReceiveHandler>(m_emitter, m_wave, m_framing, m_frames, Clock::now());
  if (Status valid = driver::validate_open_request(path, config); !valid) return valid;

  std::lock_guard operation(m_operation_mutex);
  // The old connection goes before the opener runs, so the same path can be opened again; if the
  // opener then fails, the session stays closed.
  close_locked();

  Result<std::unique_ptr<driver::Device>> opened = m_opener(path, config);
  if (!opened) return opened.error();
  std::unique_ptr<driver::Device> device =
      std::make_unique<TappedDevice>(std::move(opened).value(), m_tap);
  driver::IoResult<std::unique_ptr<driver::Device>> clone = device->try_clone();
  if (!clone) return Error{"error.serial.io", clone.error().text};

  auto connection = std::make_unique<Connection>();
  connection->stop = std::make_shared<ReaderStop>();
  connection->writer = std::move(device);
  {
    // Published under its own mutex so interrupt_writer can reach the device while write() holds
    // the connection lock.
    std::lock_guard writer(m_writer_mutex);
    m_writer = connection->writer;
  }

  // Held until m_connection is set, so a reader that fails at once waits in retire_after_failure
  // and then finds its own connection.
  std::lock_guard lock(m_connection_mutex);
  try {
    connection->reader =
        std::thread([this, device = std::move(clone).value(), stop = connection->stop,
                     writer = std::weak_ptr<driver::Device>(connection->writer),
                     handler = std::move(handler)]() mutable {
          ::pthread_setname_np(::pthread_self(), "serial-reader");
          std::optional<Error> failure = pump(*device, *stop, *handler);
          stop->release();
          handler->on_closed(Clock::now());
          device.reset();
          if (!failure) return;
          // A write the vanished device still holds up must not keep the lock from us.
          if (auto w = writer.lock()) w->interrupt_writes();
          retire_after_failure(stop, *failure, *handler);
        });
  } catch (const std::system_error& e) {
    return Error{"error.serial.io", os_error_text(e.code().value())};
  }
  m_connection = std::move(connection);
  return {};
}

// Runs on the reader thread. Matching the stop object tells whether m_connection is still this
// reader's own. The connection stays in place with a null writer, so that close() or the next
// open() can join the thread, which cannot join itself.
void Session::retire_after_failure(const std::shared_ptr<ReaderStop>& stop, const Error& error,
                                   ReceiveHandler& handler) {
  std::lock_guard lock(m_connection_mutex);
  // A close or a new open got here first: the page asked for that, so it hears nothing.
  if (!m_connection || m_connection->stop != stop || stop->requested()) return;
  m_connection->writer.reset();
  stop->request();
  handler.on_error(error, Clock::now());
}

void Session::close() {
  std::lock_guard operation(m_operation_mutex);
  close_locked();
}

void Session::interrupt_writer() {
  std::lock_guard lock(m_writer_mutex);
  if (auto w = m_writer.lock()) w->interrupt_writes();
  m_writer.reset();
}

void Session::close_locked() {
  // write() keeps the connection lock while the device holds it up, so the write must be cut
  // before that lock is requested below; the other order would wait for the write to end.
  interrupt_writer();
  std::unique_ptr<Connection> connection;
  {
    std::lock_guard lock(m_connection_mutex);
    connection = std::move(m_connection);
    if (connection) connection->stop->request();
  }
  // Joined without the connection lock: a reader on its failure path needs it to finish.
  connection.reset();
}

Status Session::write(std::span<const std::uint8_t> bytes) {
  std::lock_guard lock(m_connection_mutex);
  if (!m_connection || !m_connection->writer) return Error{"error.serial.closed", ""};
  if (bytes.empty()) return {};
  if (driver::IoStatus s = m_connection->writer->write_all(bytes); !s) {
    // The write was cut by a close, a new open or a failing reader, so the caller gets the same
    // answer as for a closed session.
    if (s.error().kind == driver::IoErrorKind::cancelled) return Error{"error.serial.closed", ""};
    return Error{"error.serial.io", s.error().text};
  }
  return {};
}

driver::ModemStatus Session::modem_status() {
  std::lock_guard lock(m_connection_mutex);
  // No connection, or one whose reader failed, reads as a default status rather than an error.
  if (!m_connection || !m_connection->writer) return {};
  return driver::read_modem_status(m_connection->writer->serial_port());
}

Status Session::set_lines(const driver::LineSettings& settings) {
  std::lock_guard lock(m_connection_mutex);
  if (!m_connection || !m_connection->writer) return {};
  return driver::apply_line_settings(m_connection->writer->serial_port(), settings);
}

Status Session::start_auto_send(std::vector<std::uint8_t> payload, std::uint64_t interval_ms,
                                std::uint64_t id) {
  if (payload.empty()) return Error{"error.serial.io", "empty data"};
  std::lock_guard operation(m_operation_mutex);
  std::unique_ptr<AutoSend> previous;
  {
    std::lock_guard lock(m_connection_mutex);
    // Moved out under the lock but destroyed after it is released, so plain writes need not wait
    // while the run ends.
    if (m_connection) previous = std::move(m_connection->auto_send);
  }
  previous.reset();  // its final report goes out before the new run starts

  std::lock_guard lock(m_connection_mutex);
  if (!m_connection || !m_connection->writer) return Error{"error.serial.closed", ""};
  driver::IoResult<std::unique_ptr<driver::Device>> clone = m_connection->writer->try_clone();
  if (!clone) return Error{"error.serial.io", clone.error().text};
  Result<std::unique_ptr<AutoSend>> started =
      AutoSend::start(std::move(clone).value(), std::move(payload), interval_ms, id, m_emitter);
  if (!started) return started.error();
  m_connection->auto_send = std::move(started).value();
  return {};
}

void Session::stop_auto_send() {
  std::lock_guard operation(m_operation_mutex);
  std::unique_ptr<AutoSend> running;
  {
    std::lock_guard lock(m_connection_mutex);
    if (m_connection) running = std::move(m_connection->auto_send);
  }
  running.reset();
}

Status Session::configure_framing(std::uint64_t timeout_ms, FrameRule rule,
                                  std::uint64_t generation) {
  return m_framing.configure(timeout_ms, std::move(rule), generation);
}

}  // namespace quillon::session

/*
 * Drives a COM port through overlapped Win32 I/O. Opening configures the port, clears stale bytes
 * and wraps the handle in a shared Port; a clone shares that handle but owns its events, so one
 * object can read while another writes. Reads end after a bounded wait and report silence as
 * timed_out. Writes go out in pieces sized to the baud rate, and interrupt_writes signals an event
 * that stops them between or within pieces. The handle closes when the last object sharing it is
 * gone.
 */
#include "win_serial_port.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "comm_settings.hpp"
#include "serial_open.hpp"
#include "win_error.hpp"

namespace quillon::driver {

struct WinSerialPort::Port {
  UniqueHandle handle;
  bool rts_by_driver = false;  // hardware flow control drives RTS
};

namespace {

OpenError open_error(DWORD code, std::string_view context) {
  OpenError e;
  e.source = OpenErrorSource::os;
  e.os_kind = io_kind_from_win32(code);
  e.os_code = static_cast<int>(code);
  e.description = fmt::format("{}: {}", context, win32_error_text(code));
  return e;
}

// Manual-reset and initially unsignalled: the event stays set until ResetEvent, so a signal raised
// before anyone waits is not lost.
UniqueHandle manual_event() { return UniqueHandle(::CreateEventW(nullptr, TRUE, FALSE, nullptr)); }

struct Events {
  UniqueHandle read;
  UniqueHandle write;
  UniqueHandle wake;
  bool valid() const { return read.valid() && write.valid() && wake.valid(); }
};

Events make_events() { return Events{manual_event(), manual_event(), manual_event()}; }

}  // namespace

// COM10 becomes \\.\COM10; without that prefix CreateFile finds only COM1 to COM9 by their bare
// names. A name that starts with a backslash is taken as a full path already.
std::string device_namespace_path(const std::string& name) {
  if (!name.empty() && name.front() == '\\') return name;
  return "\\\\.\\" + name;
}

// About one second of line time per piece, within bounds: 115200 baud gives 11520 bytes, 300 baud
// gives 64 instead of 30, and 1000000 baud gives 65536 instead of 100000.
std::size_t write_piece_size(std::uint32_t baud_rate) {
  // Ten bits a byte with start and stop bits.
  return std::clamp<std::size_t>(baud_rate / 10, 64, 65536);
}

Result<std::unique_ptr<WinSerialPort>, OpenError> WinSerialPort::open(const std::string& name,
                                                                      const SerialConfig& config) {
  const std::string context = fmt::format("cannot open {}", name);
  // Share mode 0 makes the open exclusive, and the overlapped flag is what lets a read and a write
  // be pending on the one handle together.
  UniqueHandle handle(::CreateFileW(widen(device_namespace_path(name)).c_str(),
                                    GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED, nullptr));
  if (!handle.valid()) return open_error(::GetLastError(), context);

  DCB current{};
  current.DCBlength = sizeof current;
  if (!::GetCommState(handle.get(), &current)) return open_error(::GetLastError(), context);
  DCB wanted = make_dcb(config, current);
  if (!::SetCommState(handle.get(), &wanted)) return open_error(::GetLastError(), context);
  COMMTIMEOUTS timeouts = make_timeouts(static_cast<DWORD>(read_timeout.count()));
  if (!::SetCommTimeouts(handle.get(), &timeouts)) return open_error(::GetLastError(), context);
  // Bytes that reached the driver before this open belong to nobody.
  ::PurgeComm(handle.get(), PURGE_RXCLEAR | PURGE_TXCLEAR);

  Events events = make_events();
  if (!events.valid()) return open_error(::GetLastError(), context);
  auto port =
      std::make_shared<Port>(Port{std::move(handle), wanted.fRtsControl == RTS_CONTROL_HANDSHAKE});
  auto device = std::make_unique<WinSerialPort>(std::move(port), std::move(events.read),
                                                std::move(events.write), std::move(events.wake));
  device->m_piece = write_piece_size(config.baud_rate);
  return device;
}

WinSerialPort::WinSerialPort(std::shared_ptr<Port> port, UniqueHandle read_event,
                             UniqueHandle write_event, UniqueHandle wake)
    : m_port(std::move(port)),
      m_read_event(std::move(read_event)),
      m_write_event(std::move(write_event)),
      m_wake(std::move(wake)) {}

IoResult<std::size_t> WinSerialPort::read(std::span<std::uint8_t> buffer) {
  // The system may write into ov and buffer until the request is finished, so no path may return
  // while it is pending; after a cancel, GetOverlappedResult waits for that. The event serves
  // every read of this object, which allows one read at a time.
  OVERLAPPED ov{};
  ov.hEvent = m_read_event.get();
  ::ResetEvent(ov.hEvent);
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), MAXDWORD));
  DWORD got = 0;
  if (!::ReadFile(m_port->handle.get(), buffer.data(), want, &got, &ov)) {
    const DWORD e = ::GetLastError();
    if (e != ERROR_IO_PENDING) return io_error_from_win32(e);
    // The port's read time-out ends the read; the wait here is bounded as well, since not every
    // driver (nor every emulation of one) honours that time-out, and a read that never returns
    // would hold up every close.
    HANDLE port = m_port->handle.get();
    if (::WaitForSingleObject(ov.hEvent, static_cast<DWORD>(read_wait_limit.count())) !=
        WAIT_OBJECT_0) {
      ::CancelIoEx(port, &ov);
    }
    // Bytes that came before a cancel are in the buffer and counted.
    if (!::GetOverlappedResult(port, &ov, &got, TRUE) && got == 0 &&
        ::GetLastError() != ERROR_OPERATION_ABORTED) {
      return last_io_error();
    }
  }
  // Nothing within the read time-out; the port itself is still there.
  if (got == 0) return IoError{IoErrorKind::timed_out, win32_error_text(WAIT_TIMEOUT)};
  return static_cast<std::size_t>(got);
}

// Sends one piece and waits for its completion, the wake event or the stall limit, so the limit
// counts per piece and not for the whole write.
IoStatus WinSerialPort::write_piece(std::span<const std::uint8_t> piece) {
  OVERLAPPED ov{};
  ov.hEvent = m_write_event.get();
  ::ResetEvent(ov.hEvent);
  DWORD sent = 0;
  HANDLE port = m_port->handle.get();
  if (!::WriteFile(port, piece.data(), static_cast<DWORD>(piece.size()), &sent, &ov)) {
    const DWORD e = ::GetLastError();
    if (e != ERROR_IO_PENDING) return io_error_from_win32(e);
    // The write comes first since the lowest signalled index wins: a piece that is already done
    // counts as sent even if an interrupt arrived too.
    const HANDLE waits[] = {ov.hEvent, m_wake.get()};
    const DWORD r =
        ::WaitForMultipleObjects(2, waits, FALSE, static_cast<DWORD>(write_stall_timeout.count()));
    if (r != WAIT_OBJECT_0) {
      // Saved now because the cancel below can overwrite the last error.
      const DWORD wait_error = r == WAIT_FAILED ? ::GetLastError() : ERROR_SUCCESS;
      // Interrupted or stalled: take the write back before its buffer goes away.
      ::CancelIoEx(port, &ov);
      ::GetOverlappedResult(port, &ov, &sent, TRUE);
      if (r == WAIT_OBJECT_0 + 1) return IoError{IoErrorKind::cancelled, "write interrupted"};
      if (r == WAIT_TIMEOUT) {
        return IoError{IoErrorKind::timed_out, win32_error_text(ERROR_SEM_TIMEOUT)};
      }
      return io_error_from_win32(wait_error);
    }
    if (!::GetOverlappedResult(port, &ov, &sent, FALSE)) return last_io_error();
  }
  // A write that completes short counts as a stall; the rest is not retried.
  if (sent != piece.size()) {
    return IoError{IoErrorKind::timed_out, win32_error_text(ERROR_SEM_TIMEOUT)};
  }
  return {};
}

IoStatus WinSerialPort::write_all(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    // The zero time-out only polls. Nothing here resets the event, so after interrupt_writes every
    // later non-empty write_all on this object is cancelled too; clones have their own event and
    // carry on.
    if (::WaitForSingleObject(m_wake.get(), 0) == WAIT_OBJECT_0) {
      return IoError{IoErrorKind::cancelled, "write interrupted"};
    }
    const std::span<const std::uint8_t> piece = bytes.first(std::min(bytes.size(), m_piece));
    if (IoStatus s = write_piece(piece); !s) return s;
    bytes = bytes.subspan(piece.size());
  }
  return {};
}

void WinSerialPort::interrupt_writes() { ::SetEvent(m_wake.get()); }

// The clone needs its own events: with shared ones, a read on one object could reset the event
// another is waiting on.
IoResult<std::unique_ptr<Device>> WinSerialPort::try_clone() {
  Events events = make_events();
  if (!events.valid()) return last_io_error();
  auto clone = std::make_unique<WinSerialPort>(m_port, std::move(events.read),
                                               std::move(events.write), std::move(events.wake));
  clone->m_piece = m_piece;
  return std::unique_ptr<Device>(std::move(clone));
}

// nullopt means the driver could not report the lines, which is different from a line that is off.
std::optional<bool> WinSerialPort::modem_bit(unsigned long bit) {
  DWORD status = 0;
  if (!::GetCommModemStatus(m_port->handle.get(), &status)) return std::nullopt;
  return (status & bit) != 0;
}

std::optional<bool> WinSerialPort::cts() { return modem_bit(MS_CTS_ON); }
std::optional<bool> WinSerialPort::dsr() { return modem_bit(MS_DSR_ON); }
std::optional<bool> WinSerialPort::ri() { return modem_bit(MS_RING_ON); }
std::optional<bool> WinSerialPort::dcd() { return modem_bit(MS_RLSD_ON); }

IoStatus WinSerialPort::escape(unsigned long function) {
  if (!::EscapeCommFunction(m_port->handle.get(), function)) return last_io_error();
  return {};
}

IoStatus WinSerialPort::set_dtr(bool on) { return escape(on ? SETDTR : CLRDTR); }
IoStatus WinSerialPort::set_rts(bool on) {
  // Under hardware flow control the driver owns RTS and refuses to have it set; the page sets
  // the lines after every open, which must not read as a failure.
  if (m_port->rts_by_driver) return {};
  return escape(on ? SETRTS : CLRRTS);
}
IoStatus WinSerialPort::set_break(bool on) { return escape(on ? SETBREAK : CLRBREAK); }

// Asks the driver and does not repeat the configured value, so it shows the rate in force.
std::optional<std::uint32_t> WinSerialPort::baud_rate() const {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!::GetCommState(m_port->handle.get(), &dcb)) return std::nullopt;
  return static_cast<std::uint32_t>(dcb.BaudRate);
}

Result<std::unique_ptr<Device>, OpenError> open_serial_port(const std::string& path,
                                                            const SerialConfig& config) {
  auto port = WinSerialPort::open(path, config);
  if (!port) return port.error();
  return std::unique_ptr<Device>(std::move(port).value());
}

}  // namespace quillon::driver

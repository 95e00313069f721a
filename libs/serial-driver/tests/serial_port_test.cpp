/*
 * Exercises the serial port code against a pseudo-terminal whose master end plays the device:
 * bytes written to the master come out of the port's reads, and bytes the port writes are read
 * back from the master. Most tests build a PtyPair, open its slave path and check both the data
 * and the kind, code or text of an error. Reads go through read_count where an idle time-out is
 * harmless, and straight to the port where a time-out, interruption or end is the point. Tests
 * that need something to happen during a blocking call start one extra thread and join it before
 * judging the result.
 */
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <numeric>
#include <thread>

#include <gtest/gtest.h>

#include "quillon/serial-driver/modem_lines.hpp"
#include "quillon/serial-driver/open_device.hpp"
#include "quillon/serial-driver/serial_port.hpp"
#include "quillon/test/pty_pair.hpp"

namespace quillon::driver {
namespace {

using test::PtyPair;

// Turns a failed open into a recorded test failure and a null pointer, since gtest's fatal
// assertions cannot be used in a function that returns a value. Callers must therefore check the
// pointer before they use it.
std::unique_ptr<SerialPort> open_port(const std::string& path, SerialConfig config = {}) {
  auto port = SerialPort::open(path, config);
  if (!port) ADD_FAILURE() << port.error().description;
  return port ? std::move(port).value() : nullptr;
}

// Reads until `count` bytes arrived; idle time-outs are expected while the sender catches up.
std::vector<std::uint8_t> read_count(Device& device, std::size_t count) {
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> buffer(4096);
  // Only failed reads count towards the limit of 500, so a silent device ends the loop and the
  // caller's comparison fails on the short result.
  for (int idle = 0; out.size() < count && idle < 500;) {
    IoResult<std::size_t> n = device.read(buffer);
    if (!n) {
      EXPECT_TRUE(n.error().kind == IoErrorKind::timed_out ||
                  n.error().kind == IoErrorKind::would_block ||
                  n.error().kind == IoErrorKind::interrupted)
          << n.error().text;
      ++idle;
      continue;
    }
    // A successful read of zero bytes marks the end of the input. It does not advance `idle`, so
    // without this exit the loop would never finish.
    if (n.value() == 0) break;
    out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<long>(n.value()));
  }
  return out;
}

// Each element equals its index, 0 to 255, so a byte that is dropped, doubled or translated shows
// up as a mismatch at its position.
std::vector<std::uint8_t> every_byte_value() {
  std::vector<std::uint8_t> bytes(256);
  std::iota(bytes.begin(), bytes.end(), 0);
  return bytes;
}

TEST(SerialPort, MovesEveryByteValueUnchangedBothWays) {
  PtyPair pty;
  auto port = open_port(pty.path());
  ASSERT_TRUE(port);
  const std::vector<std::uint8_t> bytes = every_byte_value();  // CR, LF, ^C, ^S, ^Q, DEL...

  pty.write(bytes);
  EXPECT_EQ(read_count(*port, bytes.size()), bytes);

  // Writing first and reading afterwards works on one thread because 256 bytes fit in the
  // terminal's buffer; the megabyte writes further down need a thread of their own.
  ASSERT_TRUE(port->write_all(bytes).ok());
  EXPECT_EQ(pty.read_exact(bytes.size()), bytes);
}

TEST(SerialPort, AcceptsAnyBaudRateAndLineSettings) {
  struct Case {
    std::uint32_t baud;
    std::uint8_t data_bits;
    std::uint8_t stop_bits;
    Parity parity;
    bool rtscts;
    bool xonxoff;
  };
  // The rate 250000 has no B constant in the Linux termios headers, so it stands for custom
  // speeds. Only the rate is read back; for the other settings the test checks just that the open
  // succeeds.
  const Case cases[] = {
      {9600, 8, 1, Parity::none, false, false},  {250000, 7, 2, Parity::even, false, false},
      {1152000, 5, 1, Parity::odd, true, false}, {3000000, 6, 1, Parity::none, false, true},
      {115200, 8, 1, Parity::none, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    PtyPair pty;
    // The braces fill SerialConfig by position, so this order must match its fields; swapping the
    // two flow control flags would still compile.
    auto port =
        open_port(pty.path(), {c.baud, c.data_bits, c.stop_bits, c.parity, c.rtscts, c.xonxoff});
    ASSERT_TRUE(port);
    EXPECT_EQ(port->baud_rate(), c.baud);
  }
}

TEST(SerialPort, SecondOpenIsBusyUntilEveryHandleIsGone) {
  PtyPair pty;
  auto port = open_port(pty.path());
  ASSERT_TRUE(port);
  auto clone = port->try_clone();
  ASSERT_TRUE(clone.ok());

  Result<std::unique_ptr<Device>> again = open_device(pty.path(), {});
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().code, "error.serial.busy");
  // The text is that of errno 16, which is EBUSY on Linux.
  EXPECT_EQ(again.error().detail,
            "cannot open " + pty.path() + ": Device or resource busy (os error 16)");

  port.reset();  // the clone still holds the port
  EXPECT_EQ(open_device(pty.path(), {}).error().code, "error.serial.busy");
  clone.value().reset();
  EXPECT_TRUE(open_device(pty.path(), {}).ok());
}

TEST(SerialPort, CloneSharesTheOpenDevice) {
  PtyPair pty;
  auto port = open_port(pty.path());
  ASSERT_TRUE(port);
  auto clone = port->try_clone();
  ASSERT_TRUE(clone.ok());

  ASSERT_TRUE(port->write_all(std::vector<std::uint8_t>{1, 2, 3}).ok());
  EXPECT_EQ(pty.read_exact(3), (std::vector<std::uint8_t>{1, 2, 3}));
  pty.write("xyz");
  // The three bytes are sent before the first handle goes, so the clone must neither lose them nor
  // find the device closed.
  port.reset();
  EXPECT_EQ(read_count(*clone.value(), 3), (std::vector<std::uint8_t>{'x', 'y', 'z'}));
}

TEST(SerialPort, OpenFailuresAreClassified) {
  struct Case {
    const char* path;
    const char* code;
  };
  const Case cases[] = {
      {"/dev/does-not-exist-q", "error.serial.missing"},
      {"/dev/null", "error.serial.io"},  // not a tty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Result<std::unique_ptr<Device>> r = open_device(c.path, {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, c.code);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the system's reason after the colon open.
    EXPECT_EQ(r.error().detail.rfind(std::string("cannot open ") + c.path + ": ", 0), 0u);
  }
}

TEST(SerialPort, IdleReadTimesOut) {
  PtyPair pty;
  auto port = open_port(pty.path());
  ASSERT_TRUE(port);
  std::vector<std::uint8_t> buffer(16);
  IoResult<std::size_t> n = port->read(buffer);
  ASSERT_FALSE(n.ok());
  EXPECT_EQ(n.error().kind, IoErrorKind::timed_out);
}

// An empty handler is enough to interrupt a blocking call. The default action of SIGUSR1 would end
// the process, and an ignored signal would interrupt nothing.
void on_signal(int) {}

TEST(SerialPort, ReadInterruptedByASignalSaysSo) {
  struct sigaction action {};
  action.sa_handler = on_signal;  // no SA_RESTART: poll() returns EINTR
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);

  PtyPair pty;
  auto port = open_port(pty.path());
  ASSERT_TRUE(port);
  std::atomic<bool> seen{false};
  // Taken before the thread starts, because inside the lambda pthread_self() would name the
  // signaller instead of the reading thread.
  const pthread_t reader = ::pthread_self();
  std::thread signaller([&] {
    // One signal is not enough: if it lands between two reads it interrupts neither, so they
    // repeat until a read reports one or the cap is reached.
    for (int i = 0; i < 100000 && !seen; ++i) {
      ::pthread_kill(reader, SIGUSR1);
      std::this_thread::yield();
    }
  });
  std::vector<std::uint8_t> buffer(16);
  for (int i = 0; i < 1000 && !seen; ++i) {
    IoResult<std::size_t> n = port->read(buffer);
    if (!n && n.error().kind == IoErrorKind::interrupted) seen = true;
  }
  seen = true;
  // The join comes before the old handler is restored, as a late SIGUSR1 would otherwise meet the
  // previous action.
  signaller.join();
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_TRUE(seen);
}

TEST(SerialPort, PseudoTerminalHasNoReadableModemLines) {
  PtyPair pty;
  auto port = open_port(pty.path());
  ASSERT_TRUE(port);
  EXPECT_EQ(read_modem_status(port->serial_port()), ModemStatus{});
  // Driving lines a pty does not have changes nothing and is not a failure.
  EXPECT_TRUE(apply_line_settings(port->serial_port(), {true, false, true}).ok());
  EXPECT_TRUE(apply_line_settings(port->serial_port(), {std::nullopt, true, false}).ok());
  // Both functions also accept a null port: settings then succeed, and the status is the default
  // value.
  EXPECT_TRUE(apply_line_settings(nullptr, {true, true, true}).ok());
  EXPECT_EQ(read_modem_status(nullptr), ModemStatus{});
}

TEST(SerialPort, UnplugEndsReadsAndFailsWrites) {
  PtyPair pty;
  auto port = open_port(pty.path());
  ASSERT_TRUE(port);
  pty.write("ab");
  EXPECT_EQ(read_count(*port, 2), (std::vector<std::uint8_t>{'a', 'b'}));
  // Closing the master hangs up the slave. "ab" was drained first, so the next read meets the
  // hang-up and not leftover data.
  pty.unplug();

  std::vector<std::uint8_t> buffer(16);
  IoResult<std::size_t> n = port->read(buffer);
  // Either form counts as the end, a zero-length success or an error of kind `other`; a time-out
  // does not, since it would tell the caller to keep trying.
  const bool ended = n.ok() ? n.value() == 0 : n.error().kind == IoErrorKind::other;
  EXPECT_TRUE(ended);
  IoStatus w = port->write_all(std::vector<std::uint8_t>{1});
  ASSERT_FALSE(w.ok());
  EXPECT_EQ(w.error().text, "Input/output error (os error 5)");
}

// A waiting read has no time limit; each of these ends it, whether it comes before or during it.
TEST(SerialPort, WaitingReadEndsOnDataUnplugOrWake) {
  enum class Cause { data, unplug, wake };
  for (Cause cause : {Cause::data, Cause::unplug, Cause::wake}) {
    SCOPED_TRACE(static_cast<int>(cause));
    PtyPair pty;
    auto port = open_port(pty.path());
    ASSERT_TRUE(port);
    // The counter keeps its value until someone reads it, so a wake written before the wait begins
    // is still noticed.
    UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    ASSERT_TRUE(wake.valid());
    std::thread actor([&] {
      if (cause == Cause::data) pty.write("a");
      if (cause == Cause::unplug) pty.unplug();
      if (cause == Cause::wake) {
        const std::uint64_t one = 1;
        ASSERT_EQ(::write(wake.get(), &one, sizeof one), static_cast<ssize_t>(sizeof one));
      }
    });
    std::vector<std::uint8_t> buffer(16);
    IoResult<std::size_t> n = port->read_or_wait(buffer, wake.get());
    // A signal can end the wait although none of the three causes has happened, so the wait starts
    // again.
    while (!n && n.error().kind == IoErrorKind::interrupted)
      n = port->read_or_wait(buffer, wake.get());
    // Joined ahead of the assertions, because an early return with a joinable std::thread would
    // terminate the process.
    actor.join();
    switch (cause) {
      case Cause::data:
        ASSERT_TRUE(n.ok()) << n.error().text;
        ASSERT_EQ(n.value(), 1u);
        EXPECT_EQ(buffer[0], 'a');
        break;
      case Cause::unplug:
        EXPECT_TRUE(n.ok() ? n.value() == 0 : n.error().kind == IoErrorKind::other);
        break;
      case Cause::wake:
        ASSERT_FALSE(n.ok());
        // A wake has the same error kind as an idle time-out, so the kind alone does not tell the
        // two apart.
        EXPECT_EQ(n.error().kind, IoErrorKind::timed_out);
        break;
    }
  }
}

// Flow control may hold a port for seconds (a full buffer, a flash erase); the write waits.
TEST(SerialPort, WriteWaitsForADeviceThatPausesReading) {
  PtyPair pty;
  auto port = open_port(pty.path());
  ASSERT_TRUE(port);
  // 1 << 20 is 1,048,576 bytes, far more than the terminal buffers, so write_all cannot finish
  // until the master is read.
  std::vector<std::uint8_t> data(1 << 20);
  // The byte counter wraps: index 248 holds 255 and index 249 holds 0.
  std::iota(data.begin(), data.end(), std::uint8_t{7});
  IoStatus written = IoError{};
  std::thread writer([&] { written = port->write_all(data); });
  pty.wait_written();
  std::this_thread::sleep_for(std::chrono::seconds(3));  // the device reads nothing meanwhile
  const std::vector<std::uint8_t> received = pty.read_exact(data.size());
  writer.join();
  EXPECT_TRUE(written.ok()) << written.error().text;
  EXPECT_TRUE(received == data);
}

TEST(SerialPort, InterruptCutsAStalledWriteShort) {
  PtyPair pty;
  auto port = open_port(pty.path());
  ASSERT_TRUE(port);
  const std::vector<std::uint8_t> data(1 << 20, 0x55);
  IoStatus written;
  std::thread writer([&] { written = port->write_all(data); });
  // Once data has arrived, the writer is known to be inside write_all. Nothing reads the master
  // here, so only the interrupt can end the write.
  pty.wait_written();
  port->interrupt_writes();
  writer.join();
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().kind, IoErrorKind::cancelled);
}

TEST(SerialPort, ModemControlOnlyForgivesAPortWithoutIt) {
  struct Row {
    int errno_value;
    bool ok;
  };
  // ENOTTY is how an ioctl reports a request the device does not support, and it alone counts as
  // success; the other rows must stay failures with the plain errno translation.
  const Row rows[] = {{ENOTTY, true}, {EINVAL, false}, {EIO, false}, {EBADF, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.errno_value);
    const IoStatus s = modem_control_status(r.errno_value);
    EXPECT_EQ(s.ok(), r.ok);
    if (!r.ok) {
      EXPECT_EQ(s.error(), io_error_from_errno(r.errno_value));
    }
  }
}

TEST(SerialPort, ReopensAfterClose) {
  PtyPair pty;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The port closes at the end of each round while the pair lives on, so a lock left behind
    // would make the next open fail. The round number as data would expose bytes left from an
    // earlier round.
    auto port = open_port(pty.path());
    ASSERT_TRUE(port);
    pty.write(std::vector<std::uint8_t>{static_cast<std::uint8_t>(round)});
    EXPECT_EQ(read_count(*port, 1), std::vector<std::uint8_t>{static_cast<std::uint8_t>(round)});
  }
}

}  // namespace
}  // namespace quillon::driver

// A pseudo-terminal pair for tests: the test holds the master end (the "device") and hands the
// slave path to the code under test, which opens it like any serial port.
//
// The slave descriptor from openpty stays open so the pair survives the code under test closing
// its end; closing the master is an unplug. Used by one test thread at a time.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "quillon/serial-driver/unique_fd.hpp"

namespace quillon::test {

class PtyPair {
 public:
  // Generous bound so a broken test fails instead of hanging; never a timing assertion.
  static constexpr int safety_ms = 10000;

  PtyPair() {
    int master = -1;
    int slave = -1;
    char name[128] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
    m_master.reset(master);
    m_slave.reset(slave);
    m_path = name;
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // The master must not translate what the test writes either.
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
  }

  const std::string& path() const { return m_path; }
  int master_fd() const { return m_master.get(); }

  void write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(m_master.get(), bytes.data(), bytes.size());
      if (n > 0) {
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) throw std::runtime_error("pty master write failed");
      wait(POLLOUT);
    }
  }
  void write(const std::string& text) {
    write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }

  // Reads exactly `count` bytes that the code under test wrote to its end.
  std::vector<std::uint8_t> read_exact(std::size_t count) {
    std::vector<std::uint8_t> out(count);
    std::size_t got = 0;
    while (got < count) {
      const ssize_t n = ::read(m_master.get(), out.data() + got, count - got);
      if (n > 0) {
        got += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) throw std::runtime_error("pty master read failed");
      wait(POLLIN);
    }
    return out;
  }

  // Whatever is readable now, without waiting.
  std::vector<std::uint8_t> read_available() {
    std::vector<std::uint8_t> out(65536);
    const ssize_t n = ::read(m_master.get(), out.data(), out.size());
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
  }

  void unplug() { m_master.reset(); }

  // Waits until the code under test has written something the test has not read yet: a write
  // larger than the pty's buffer is then held up until the test reads.
  void wait_written() { wait(POLLIN); }

 private:
  void wait(short events) {
    pollfd p{m_master.get(), events, 0};
    if (::poll(&p, 1, safety_ms) <= 0) throw std::runtime_error("pty master stalled");
  }

  driver::UniqueFd m_master;
  driver::UniqueFd m_slave;
  std::string m_path;
};

}  // namespace quillon::test

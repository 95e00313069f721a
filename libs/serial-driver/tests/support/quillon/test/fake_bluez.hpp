// The fake Bluetooth service (tools/fake-bluez) for tests: its own private message bus with the
// adapters and peripherals of a scenario, and DBUS_SYSTEM_BUS_ADDRESS pointing at that bus.
//
// The scenario is JSON text (see the tool for its shape). command() sends one of the tool's
// commands ("notify <path> <hex>", "writes <path>", "remove <path>", "disconnect <path>") and
// returns its one-line answer. Destroying the object closes the tool's input, which stops it and
// its bus. One test thread at a time.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "quillon/serial-driver/unique_fd.hpp"

extern char** environ;

namespace quillon::test {

class FakeBluez {
 public:
  // Generous bound so a broken test fails instead of hanging; never a timing assertion.
  static constexpr int safety_ms = 30000;

  explicit FakeBluez(const std::string& scenario_json) {
    char folder[] = "/tmp/quillon-ble-XXXXXX";
    if (!::mkdtemp(folder)) throw std::runtime_error("mkdtemp failed");
    m_folder = folder;
    m_scenario = m_folder + "/scenario.json";
    std::ofstream(m_scenario) << scenario_json;

    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    m_input.reset(in[1]);
    m_output.reset(out[0]);
    driver::UniqueFd child_in(in[0]);
    driver::UniqueFd child_out(out[1]);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, child_in.get(), 0);
    ::posix_spawn_file_actions_adddup2(&actions, child_out.get(), 1);
    std::string tool = QUILLON_FAKE_BLUEZ;
    std::vector<char*> argv = {tool.data(), m_scenario.data(), nullptr};
    const int spawned =
        ::posix_spawn(&m_pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + tool);

    const std::string ready = line();
    if (ready.rfind("ready ", 0) != 0) throw std::runtime_error("fake-bluez said: " + ready);
    m_address = ready.substr(6);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.c_str(), 1);
  }

  FakeBluez(const FakeBluez&) = delete;
  FakeBluez& operator=(const FakeBluez&) = delete;

  ~FakeBluez() {
    m_input.reset();
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    ::unlink(m_scenario.c_str());
    ::rmdir(m_folder.c_str());
  }

  const std::string& address() const { return m_address; }

  std::string command(const std::string& text) {
    const std::string sent = text + "\n";
    if (::write(m_input.get(), sent.data(), sent.size()) != static_cast<ssize_t>(sent.size())) {
      throw std::runtime_error("fake-bluez is gone");
    }
    return line();
  }

 private:
  std::string line() {
    for (;;) {
      const auto end = m_pending.find('\n');
      if (end != std::string::npos) {
        std::string text = m_pending.substr(0, end);
        m_pending.erase(0, end + 1);
        return text;
      }
      pollfd p{m_output.get(), POLLIN, 0};
      if (::poll(&p, 1, safety_ms) <= 0) throw std::runtime_error("fake-bluez did not answer");
      char buffer[4096];
      const ssize_t n = ::read(m_output.get(), buffer, sizeof buffer);
      if (n <= 0) throw std::runtime_error("fake-bluez stopped");
      m_pending.append(buffer, static_cast<std::size_t>(n));
    }
  }

  std::string m_folder;
  std::string m_scenario;
  driver::UniqueFd m_input;
  driver::UniqueFd m_output;
  pid_t m_pid = -1;
  std::string m_address;
  std::string m_pending;
};

}  // namespace quillon::test

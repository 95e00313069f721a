// The simulator as a child process for tests: started with a pipe on its standard output, its
// "ready ..." line read, and stopped by SIGTERM to this child's own pid when the test ends.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "quillon/serial-driver/unique_fd.hpp"

namespace quillon::test {

class ChildProcess {
 public:
  explicit ChildProcess(std::vector<std::string> args) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    m_out.reset(out[0]);
    driver::UniqueFd write_end(out[1]);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, write_end.get(), STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int r = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (r != 0) throw std::runtime_error("cannot start " + args[0]);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      wait();
    }
  }

  // The first line the child prints, without its line feed (empty if it printed none).
  std::string first_line() {
    std::string line;
    char c;
    pollfd p{m_out.get(), POLLIN, 0};
    while (::poll(&p, 1, 10000) > 0 && ::read(m_out.get(), &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  // Waits for the child to end; its exit status.
  int wait() {
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t m_pid = -1;
  driver::UniqueFd m_out;
};

}  // namespace quillon::test

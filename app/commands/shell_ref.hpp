// Commands are registered before the shell exists; they reach it through this handle, which the
// start-up sets once the windows are built and clears before they go away. The shell's own
// operations stay main-thread only; other threads may read the handle to post() or emit().
#pragma once

#include <atomic>

#include "quillon/serial-driver/result.hpp"
#include "shell/shell.hpp"

namespace quillon::app {

class ShellRef {
 public:
  void set(shell::Shell* shell) { m_shell.store(shell); }
  shell::Shell* get() const { return m_shell.load(); }
  Result<shell::Shell*> require() const {
    shell::Shell* shell = get();
    if (shell == nullptr) return Error{"error.window", "the windows are not ready"};
    return shell;
  }

 private:
  std::atomic<shell::Shell*> m_shell{nullptr};
};

}  // namespace quillon::app

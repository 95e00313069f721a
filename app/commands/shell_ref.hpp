// Commands are registered before the shell exists; they reach it through this handle, which the
// start-up sets once the windows are built and clears before they go away. Main thread only.
#pragma once

#include "quillon/serial-driver/result.hpp"
#include "shell/shell.hpp"

namespace quillon::app {

class ShellRef {
 public:
  void set(shell::Shell* shell) { m_shell = shell; }
  shell::Shell* get() const { return m_shell; }
  Result<shell::Shell*> require() const {
    if (m_shell == nullptr) return Error{"error.window", "the windows are not ready"};
    return m_shell;
  }

 private:
  shell::Shell* m_shell = nullptr;
};

}  // namespace quillon::app

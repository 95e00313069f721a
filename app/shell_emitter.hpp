// Hands the core's events to the shell's windows. The core (reader and auto-send threads) may
// emit before the windows exist and while they go away; those events have nowhere to go and are
// dropped, which is also what a page that has not subscribed yet sees.
#pragma once

#include <atomic>

#include "quillon/serial-session/emitter.hpp"
#include "shell/shell.hpp"

namespace quillon::app {

class ShellEmitter final : public session::Emitter {
 public:
  // Main thread; the shell must stay alive until it is detached again with nullptr.
  void attach(shell::Shell* shell) { m_shell.store(shell); }

  void emit(std::string_view event, std::string json_text) override {
    if (shell::Shell* shell = m_shell.load()) shell->emit(event, std::move(json_text));
  }

 private:
  std::atomic<shell::Shell*> m_shell{nullptr};
};

}  // namespace quillon::app

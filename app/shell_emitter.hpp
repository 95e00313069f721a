// Hands the core's events to the shell's windows. The core (reader and auto-send threads) may
// emit before the windows exist and while they go away; those events have nowhere to go and are
// dropped, which is also what a page that has not subscribed yet sees.
#pragma once

#include "commands/shell_ref.hpp"
#include "quillon/serial-session/emitter.hpp"

namespace quillon::app {

class ShellEmitter final : public session::Emitter {
 public:
  // `shell` must outlive the emitter; whatever it points to must stay alive while it is set.
  explicit ShellEmitter(const ShellRef& shell) : m_shell(shell) {}

  void emit(std::string_view event, std::string json_text) override {
    if (shell::Shell* shell = m_shell.get()) shell->emit(event, std::move(json_text));
  }

 private:
  const ShellRef& m_shell;
};

}  // namespace quillon::app

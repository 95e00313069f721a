// The serial family of commands: port list, open and close, writes, modem lines, timed auto-send
// and receive framing, all acting on the one Session. Device work runs on the pool; framing
// changes run directly (they only store settings).
#pragma once

#include "quillon/serial-session/session.hpp"
#include "shell/command_registry.hpp"

namespace quillon::app {

// `session` must outlive the registry's last dispatch.
void register_serial_commands(shell::CommandRegistry& registry, session::Session& session);

}  // namespace quillon::app

// The Bluetooth LE family: "ble_scan", the list of nearby peripherals for the connection panel.
// Runs on the pool (a scan takes its whole duration).
#pragma once

#include "shell/command_registry.hpp"

namespace quillon::app {

void register_ble_commands(shell::CommandRegistry& registry);

}  // namespace quillon::app

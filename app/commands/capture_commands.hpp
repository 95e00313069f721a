// The capture family: record the connection ("capture_start", "capture_stop", "capture_state"),
// list the captures folder ("capture_list"), steer a replay ("capture_replay") and play one side
// of a capture out to the connection ("capture_play", "capture_play_stop"). Replays themselves are
// opened with "serial_open" on the path "CAPTURE:<name>".
#pragma once

#include "capture/capture_service.hpp"
#include "shell/command_registry.hpp"

namespace quillon::app {

// `service` must outlive the registry's last dispatch.
void register_capture_commands(shell::CommandRegistry& registry, CaptureService& service);

}  // namespace quillon::app

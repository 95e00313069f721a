// The waveform family of commands: summary, decimated views, cursor read-out, channel edits,
// pause, clear, protocol choice and CSV export, all acting on the one WaveState.
//
// Every command runs on the work pool: even the short ones wait for the WaveState lock, which a
// view (written as JSON text) or a CSV snapshot holds for many milliseconds, and the thread that
// dispatches is the one that draws the windows. The export hands its bytes to `save`,
// which shows the save dialog and answers the Responder with true (written), false (cancelled)
// or "error.save"; it may be called on a pool thread and must not block it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "quillon/serial-waveform/wave_state.hpp"
#include "shell/command_registry.hpp"
#include "shell/work_pool.hpp"

namespace quillon::app {

using SaveContent = std::function<void(std::string suggested_name,
                                       std::vector<std::uint8_t> content, shell::Responder)>;

// `wave` and `pool` must outlive the registry's last dispatch.
void register_wave_commands(shell::CommandRegistry& registry, shell::WorkPool& pool,
                            wave::WaveState& wave, SaveContent save);

}  // namespace quillon::app

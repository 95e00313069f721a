// Line settings through termios2, so any baud rate works (BOTHER), not only the B-constants.
// Kept apart because <asm/termbits.h> and glibc's <termios.h> cannot share a translation unit.
#pragma once

#include <cstdint>
#include <optional>

#include "quillon/serial-driver/serial_config.hpp"

namespace quillon::driver::detail {

// Raw mode with the given settings; returns 0 or the errno of the failing call.
int apply_line_config(int fd, const SerialConfig& config);

// The output baud rate the driver holds, or nullopt when it cannot be read.
std::optional<std::uint32_t> read_baud_rate(int fd);

}  // namespace quillon::driver::detail

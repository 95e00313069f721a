// The read loop of a "serial-reader" thread: read big, hand each read to the handler, tick it when
// the read times out. Returns the failure that ended the loop, or nullopt when stopped.
#pragma once

#include <atomic>
#include <optional>

#include "quillon/serial-driver/device.hpp"
#include "quillon/serial-driver/result.hpp"
#include "quillon/serial-session/receive_handler.hpp"

namespace quillon::session {

inline constexpr std::size_t read_buffer_size = 65536;

std::optional<Error> pump(driver::Device& device, const std::atomic<bool>& stop,
                          ReceiveHandler& handler);

}  // namespace quillon::session

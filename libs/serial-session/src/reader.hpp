// The read loop of a "serial-reader" thread: read big, hand each read to the handler, tick it when
// the read times out. While the handler has nothing waiting for time the read may wait until data
// or the stop comes, so an idle connection does not wake the thread. Returns the failure that
// ended the loop, or nullopt when stopped.
#pragma once

#include <optional>

#include "quillon/serial-driver/device.hpp"
#include "quillon/serial-driver/result.hpp"
#include "quillon/serial-session/receive_handler.hpp"
#include "reader_stop.hpp"

namespace quillon::session {

inline constexpr std::size_t read_buffer_size = 65536;

std::optional<Error> pump(driver::Device& device, const ReaderStop& stop, ReceiveHandler& handler);

}  // namespace quillon::session

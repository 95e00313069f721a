// Names in the captures folder: new file names, which names the page may ask for, the device
// path of a replay and the settings text stored with a capture. Pure functions, any thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "quillon/serial-driver/serial_config.hpp"

namespace quillon::app {

// Device paths "CAPTURE:<name>" open a replay of that capture instead of a transport.
inline constexpr std::string_view replay_prefix = "CAPTURE:";

// "capture-20270102-081600.pcapng" in local time, or with "-2", "-3" ... when that exists.
std::string new_capture_name(const std::filesystem::path& folder,
                             std::chrono::system_clock::time_point now);

// Only plain file names ending in ".pcapng" (no folders, no hidden files) name a capture.
bool is_capture_name(std::string_view name);

// The capture name of a replay path, or nothing for any other path.
std::optional<std::string> replay_name(std::string_view path);

// "115200 8N1, flow none" (or "flow RTS/CTS", "flow XON/XOFF").
std::string settings_text(const driver::SerialConfig& config);

}  // namespace quillon::app

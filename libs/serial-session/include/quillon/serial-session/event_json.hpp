// The JSON texts of the session's events. The "serial:data" payload is written by hand (it is the
// hot path): each chunk's bytes travel as one base64 string, which the page's ipc layer turns back
// into byte values before any listener sees them. The rest are small and rare. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "quillon/serial-driver/result.hpp"
#include "quillon/serial-session/data_chunk.hpp"

namespace quillon::session {

inline constexpr const char* event_data = "serial:data";
inline constexpr const char* event_error = "serial:error";
inline constexpr const char* event_close = "serial:close";
inline constexpr const char* event_auto = "serial:auto";
inline constexpr const char* event_wave_changed = "wave:changed";

// [{"data":"<base64>","frameId":n,"frameEnd":b,"frames":[..],"generation":n,"idle":b}, ...]
std::string data_chunks_json(std::span<const DataChunk> chunks);

// {"code":..,"params":{"detail":..}}
std::string error_json(const Error& error);

struct AutoSendReport {
  std::uint64_t id = 0;
  std::uint64_t sends = 0;
  std::uint64_t bytes = 0;
  std::uint64_t at = 0;  // ms since 1970 of the first write counted here
  bool stopped = false;
  std::optional<Error> error;
};

// {"id":..,"sends":..,"bytes":..,"at":..,"stopped":..,"error":..}
std::string auto_send_json(const AutoSendReport& report);

}  // namespace quillon::session

/*
 * Makes and checks the strings that tie captures to files and device paths. Names from
 * new_capture_name pass is_capture_name, so a new recording can later be listed and loaded.
 * replay_name only strips the prefix and leaves the check of the remaining name to its caller.
 */
#include "capture/capture_names.hpp"

#include <ctime>

#include <fmt/format.h>

namespace quillon::app {

std::string new_capture_name(const std::filesystem::path& folder,
                             std::chrono::system_clock::time_point now) {
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  ::localtime_r(&t, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 127 and 0 print as "202701".
  const std::string stem =
      fmt::format("capture-{:04}{:02}{:02}-{:02}{:02}{:02}", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string name = stem + ".pcapng";
  // The name without a number counts as the first, so the first suffix tried is 2.
  for (int n = 2; std::filesystem::exists(folder / name); ++n) {
    name = fmt::format("{}-{}.pcapng", stem, n);
  }
  return name;
}

bool is_capture_name(std::string_view name) {
  constexpr std::string_view ext = ".pcapng";
  if (name.size() <= ext.size() || !name.ends_with(ext) || name.front() == '.') return false;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    // A slash is not among the plain characters, so a name cannot carry a folder part.
    if (!plain) return false;
  }
  // Two dots in a row are refused anywhere: "a..pcapng" fails although each of its characters is
  // allowed.
  return name.find("..") == std::string_view::npos;
}

std::optional<std::string> replay_name(std::string_view path) {
  if (!path.starts_with(replay_prefix)) return std::nullopt;
  return std::string(path.substr(replay_prefix.size()));
}

std::string settings_text(const driver::SerialConfig& config) {
  const char parity = config.parity == driver::Parity::odd    ? 'O'
                      : config.parity == driver::Parity::even ? 'E'
                                                              : 'N';
  const char* flow = "none";
  switch (driver::flow_control(config)) {
    case driver::FlowControl::hardware:
      flow = "RTS/CTS";
      break;
    case driver::FlowControl::software:
      flow = "XON/XOFF";
      break;
    case driver::FlowControl::none:
      break;
  }
  return fmt::format("{} {}{}{}, flow {}", config.baud_rate, config.data_bits, parity,
                     config.stop_bits, flow);
}

}  // namespace quillon::app

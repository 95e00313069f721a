/*
 * Saves and reloads one JSON object as a file, checking only that it is an object. Reading returns
 * nothing for every failure, but logs only when the file could be opened and its content is wrong.
 */
#include "settings_backup.hpp"

#include <fstream>
#include <sstream>

#include <spdlog/spdlog.h>

#include "atomic_file.hpp"

namespace quillon::app {

Status write_settings_backup(const std::filesystem::path& path, const nlohmann::json& snapshot) {
  return write_atomically(path, snapshot.dump());
}

std::optional<nlohmann::json> read_settings_backup(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  const auto start = text.find_first_not_of(" \t\n\r");
  if (start == std::string::npos || text[start] != '{') {
    spdlog::warn("settings_restore: {} is not a JSON object; not restored", path.string());
    return std::nullopt;
  }
  // Parsing without exceptions yields a discarded value for bad text, for example `{"a":1` or `{}
  // x`, and is_object() is false for it.
  auto record = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!record.is_object()) {
    spdlog::warn("settings_restore: {} is damaged or cut short; not restored", path.string());
    return std::nullopt;
  }
  return record;
}

}  // namespace quillon::app

/*
 * Derives the per-user folders from the environment and finds a record's path in them, moving an
 * old record over on the way. Nothing is cached, so each record_path call looks at the environment
 * and disk again. The returned path may not exist yet.
 */
#include "user_folders.hpp"

#include <cstdlib>
#include <system_error>

namespace quillon::app {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> xdg_folder(const char* variable, const char* fallback_below_home) {
  // A relative value counts as unset: XDG_DATA_HOME=data with HOME=/home/u gives
  // /home/u/.local/share.
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
    return fs::path(value);
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return std::nullopt;
  return fs::path(home) / fallback_below_home;
}

}  // namespace

std::optional<UserFolders> user_folders() {
  const auto data_home = xdg_folder("XDG_DATA_HOME", ".local/share");
  const auto config_home = xdg_folder("XDG_CONFIG_HOME", ".config");
  // Both bases are required, so XDG_DATA_HOME alone is not enough.
  if (!data_home || !config_home) return std::nullopt;
  UserFolders folders;
  folders.data = *data_home / kBundleId;
  folders.config = folders.data / "config";
  folders.logs = folders.data / "logs";
  folders.webview = folders.data / "webview";
  folders.legacy_config = *config_home / kBundleId;
  return folders;
}

fs::path record_path_in(const UserFolders& folders, std::string_view file_name) {
  const fs::path target = folders.config / file_name;
  const fs::path old = folders.legacy_config / file_name;
  std::error_code ec;
  // An existing target wins, and the old file is then left untouched.
  if (fs::exists(target, ec) || !fs::exists(old, ec)) return target;

  fs::create_directories(folders.config, ec);
  fs::rename(old, target, ec);
  if (ec) {
    ec.clear();
    // Rename cannot cross file systems; the old file goes only after a successful copy.
    if (fs::copy_file(old, target, fs::copy_options::overwrite_existing, ec)) fs::remove(old, ec);
  }
  fs::remove(folders.legacy_config, ec);  // only succeeds when it is empty
  return target;
}

std::optional<fs::path> record_path(std::string_view file_name) {
  const auto folders = user_folders();
  if (!folders) return std::nullopt;
  return record_path_in(*folders, file_name);
}

}  // namespace quillon::app

// The per-user folders of the bundle "com.quillon.app", and where the core's small records live.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace quillon::app {

struct UserFolders {
  std::filesystem::path data;           // $XDG_DATA_HOME/com.quillon.app
  std::filesystem::path config;         // <data>/config: theme, settings backup, diagnostics
  std::filesystem::path logs;           // <data>/logs
  std::filesystem::path webview;        // <data>/webview: the page's local storage
  std::filesystem::path legacy_config;  // $XDG_CONFIG_HOME/com.quillon.app, used by old versions
};

inline constexpr std::string_view kBundleId = "com.quillon.app";

// Nothing when neither XDG_DATA_HOME nor HOME is set.
std::optional<UserFolders> user_folders();

// Path of a record in the config folder. A record still in the old location is moved there once
// (rename, else copy and delete); failures of that move are ignored.
std::optional<std::filesystem::path> record_path(std::string_view file_name);
std::filesystem::path record_path_in(const UserFolders& folders, std::string_view file_name);

}  // namespace quillon::app

// "theme.json": the last applied theme and its page colours, read by the splash at start.
#pragma once

#include <filesystem>
#include <string>

namespace quillon::app {

struct SplashColors {
  std::string bg = "#ffffff";
  std::string fg = "#1d1d1f";
};

// Writes {"theme":…,"bg":…,"fg":…} compactly; errors are ignored, the record is a nicety.
void write_theme_record(const std::filesystem::path& path, const std::string& theme,
                        const std::string& bg, const std::string& fg);

// Each colour is used only when it is "#" and six hex digits; otherwise its default.
SplashColors read_splash_colors(const std::filesystem::path& path);

}  // namespace quillon::app

/*
 * Stores the theme and its two colours as one JSON object and reads the colours back. The writer
 * checks no values, so the reader tests each one itself. It starts from the defaults, which stay
 * in place for a missing file, broken JSON or a bad colour.
 */
#include "theme_record.hpp"

#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace quillon::app {

namespace {

bool is_hex_colour(const nlohmann::json& value) {
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  if (text.size() != 7 || text[0] != '#') return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    // The cast is needed because isxdigit is undefined for negative values, which a plain char may
    // hold.
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

}  // namespace

void write_theme_record(const std::filesystem::path& path, const std::string& theme,
                        const std::string& bg, const std::string& fg) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  nlohmann::ordered_json record;
  record["theme"] = theme;
  record["bg"] = bg;
  record["fg"] = fg;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << record.dump();
}

SplashColors read_splash_colors(const std::filesystem::path& path) {
  SplashColors colours;
  std::ifstream in(path, std::ios::binary);
  if (!in) return colours;
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, bad or empty text gives a discarded value, which is_object() then
  // rejects.
  const auto record = nlohmann::json::parse(text.str(), nullptr, false);
  if (!record.is_object()) return colours;
  if (auto bg = record.find("bg"); bg != record.end() && is_hex_colour(*bg)) colours.bg = *bg;
  if (auto fg = record.find("fg"); fg != record.end() && is_hex_colour(*fg)) colours.fg = *fg;
  return colours;
}

}  // namespace quillon::app

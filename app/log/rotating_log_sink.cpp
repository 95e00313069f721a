/*
 * Appends formatted log records to one file and swaps in an empty one before the limit would be
 * passed. The file is opened by the first record that arrives with the switch on, and again by a
 * later record if that open failed. m_size follows the file's length in memory, so opening,
 * writing and rotating must keep it in step with m_file.
 */
#include "log/rotating_log_sink.hpp"

#include <algorithm>
#include <ctime>
#include <system_error>
#include <tuple>
#include <vector>

#include <fmt/format.h>

namespace quillon::app {

namespace fs = std::filesystem;

RotatingLogSink::RotatingLogSink(fs::path folder, std::string product,
                                 const std::atomic<bool>& enabled, std::uintmax_t max_bytes,
                                 Clock clock)
    : m_folder(std::move(folder)),
      m_product(std::move(product)),
      m_enabled(enabled),
      m_max_bytes(max_bytes),
      m_clock(std::move(clock)) {}

void RotatingLogSink::sink_it_(const spdlog::details::log_msg& msg) {
  if (!m_enabled.load(std::memory_order_relaxed)) return;
  spdlog::memory_buf_t line;
  formatter_->format(msg, line);
  if (!m_file && !open_file()) return;
  // With a limit of 100 and 90 bytes used, a 20-byte line rotates first while a 10-byte line still
  // fits. A line longer than the limit goes whole into an empty file.
  if (m_size > 0 && m_size + line.size() > m_max_bytes) {
    rotate();
    if (!m_file) return;
  }
  const std::size_t written = std::fwrite(line.data(), 1, line.size(), m_file.get());
  m_size += written;
}

void RotatingLogSink::flush_() {
  if (m_file) std::fflush(m_file.get());
}

bool RotatingLogSink::open_file() {
  std::error_code ec;
  fs::create_directories(m_folder, ec);
  const fs::path path = file_path();
  m_size = fs::file_size(path, ec);
  // For a missing file file_size returns the largest uintmax_t, which would otherwise look like a
  // full file and rotate at once.
  if (ec) m_size = 0;
  if (m_size >= m_max_bytes) {
    rotate();
    return m_file != nullptr;
  }
  m_file.reset(std::fopen(path.c_str(), "ab"));
  return m_file != nullptr;
}

void RotatingLogSink::rotate() {
  m_file.reset();
  // Runs before the rename, so the rotation kept here and the one made below are the two that
  // remain.
  remove_older_rotations();

  const std::time_t now = std::chrono::system_clock::to_time_t(m_clock());
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  const fs::path rotated = m_folder / fmt::format("{}_{:04}-{:02}-{:02}_{:02}-{:02}-{:02}.log",
                                                  m_product, utc.tm_year + 1900, utc.tm_mon + 1,
                                                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  std::error_code ec;
  if (fs::exists(rotated, ec)) fs::rename(rotated, rotated.string() + ".bak", ec);
  fs::rename(file_path(), rotated, ec);

  m_size = 0;
  m_file.reset(std::fopen(file_path().c_str(), "wb"));
}

// Rotated names sort by their time stamp; of two with the same stamp, the ".bak" is older.
void RotatingLogSink::remove_older_rotations() {
  struct Rotation {
    std::string stamp;
    bool newer;  // not a ".bak"
    fs::path path;
  };
  const std::string prefix = m_product + "_";
  std::vector<Rotation> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(m_folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    std::string rest = name.substr(prefix.size());
    const bool bak = rest.ends_with(".log.bak");
    // Cutting the 4 characters of ".bak" gives both files of one second the same stamp, which
    // leaves `newer` to order them.
    if (bak) rest.resize(rest.size() - 4);
    if (!rest.ends_with(".log")) continue;
    found.push_back({rest, !bak, entry.path()});
  }
  std::sort(found.begin(), found.end(), [](const Rotation& a, const Rotation& b) {
    return std::tie(a.stamp, a.newer) < std::tie(b.stamp, b.newer);
  });
  // Writing i + 1 < size() spares the last, newest entry and avoids the wrap-around that size() -
  // 1 would have on an empty list.
  for (std::size_t i = 0; i + 1 < found.size(); ++i) fs::remove(found[i].path, ec);
}

}  // namespace quillon::app

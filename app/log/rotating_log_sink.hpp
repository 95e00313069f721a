// The log file output: "<product>.log" in the log folder, at most `max_bytes` long. A write that
// would pass the limit (or a file already at the limit when first opened) rotates it: older
// rotated files go until one is left, the file becomes "<product>_YYYY-MM-DD_HH-MM-SS.log" (UTC;
// a file already of that name first gets ".bak" appended), and a new empty file starts. So at
// most two rotated files sit beside the current one. An empty file is never rotated.
//
// Every record consults the process-wide file switch; with it off nothing is written and the
// file is not even created. Write failures are swallowed: logging never stops the program.
// Thread-safe through spdlog's sink mutex.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <spdlog/sinks/base_sink.h>

namespace quillon::app {

inline constexpr std::uintmax_t kLogFileLimit = 4'194'304;

class RotatingLogSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  RotatingLogSink(
      std::filesystem::path folder, std::string product, const std::atomic<bool>& enabled,
      std::uintmax_t max_bytes = kLogFileLimit,
      Clock clock = [] { return std::chrono::system_clock::now(); });

  std::filesystem::path file_path() const { return m_folder / (m_product + ".log"); }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override;
  void flush_() override;

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  bool open_file();
  void rotate();
  void remove_older_rotations();

  std::filesystem::path m_folder;
  std::string m_product;
  const std::atomic<bool>& m_enabled;
  std::uintmax_t m_max_bytes;
  Clock m_clock;
  std::unique_ptr<std::FILE, FileCloser> m_file;
  std::uintmax_t m_size = 0;
};

}  // namespace quillon::app

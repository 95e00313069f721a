// CaptureWriter: writes a capture file on a "capture-writer" thread of its own.
//
// add() only copies the bytes into a bounded queue and returns, so the reader that calls it is
// never slowed by the disk. The thread writes whatever is queued as whole blocks with one write()
// each time it wakes, so after a crash the file holds every block written before it. A failed
// write (a full disk) or a queue that outgrows its bound stops the capture: later adds are
// dropped and counted, and the failure handler runs once on the writer thread.
// add() and stats() may be called from any thread; close() and the destructor from one.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "quillon/serial-capture/capture_file.hpp"
#include "quillon/serial-capture/capture_record.hpp"
#include "quillon/serial-driver/result.hpp"

namespace quillon::capture {

struct CaptureStats {
  std::uint64_t records = 0;  // packets written
  std::uint64_t bytes = 0;    // payload bytes written
  std::uint64_t dropped = 0;  // payload bytes lost after the capture stopped
};

class CaptureWriter {
 public:
  using FailureHandler = std::function<void(const Error&)>;

  struct Options {
    std::size_t max_queued_bytes = std::size_t{64} << 20;
    std::string application = "Quillon";
  };

  // Creates `path` (never overwrites) and writes the file's header blocks before returning;
  // "error.capture.write" with the system's text when that fails.
  static Result<std::unique_ptr<CaptureWriter>> start(const std::filesystem::path& path,
                                                      const CaptureHeader& header,
                                                      FailureHandler on_failure, Options options);
  static Result<std::unique_ptr<CaptureWriter>> start(const std::filesystem::path& path,
                                                      const CaptureHeader& header,
                                                      FailureHandler on_failure) {
    return start(path, header, std::move(on_failure), Options{});
  }

  // Only start() can make one (the tag is private); public so that make_unique reaches it.
  struct Token {
   private:
    friend class CaptureWriter;
    Token() = default;
  };
  CaptureWriter(Token, std::filesystem::path path, CaptureFile file, FailureHandler on_failure,
                Options options);
  CaptureWriter(const CaptureWriter&) = delete;
  CaptureWriter& operator=(const CaptureWriter&) = delete;
  // Writes what is queued, ends the thread and closes the file; later adds are dropped. The
  // destructor does the same. Not from the failure handler.
  void close();
  ~CaptureWriter();

  void add(Direction direction, std::int64_t time_us, std::span<const std::uint8_t> data);
  CaptureStats stats() const;
  bool failed() const { return m_failed.load(std::memory_order_acquire); }
  const std::filesystem::path& path() const { return m_path; }

 private:
  void run();
  void fail(Error error);
  bool write_out(const std::vector<std::uint8_t>& bytes);

  std::filesystem::path m_path;
  CaptureFile m_file;
  FailureHandler m_on_failure;
  Options m_options;

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::vector<CaptureRecord> m_queue;
  std::size_t m_queued_bytes = 0;
  bool m_stopping = false;
  CaptureStats m_stats;
  std::atomic<bool> m_failed{false};
  std::thread m_thread;
};

}  // namespace quillon::capture

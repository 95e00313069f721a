// Shared by the capture tests: a fresh folder per test, sample records and writing them out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "quillon/serial-capture/capture_writer.hpp"

namespace quillon::capture::test {

using Bytes = std::vector<std::uint8_t>;

class TempDir {
 public:
  // A new folder with a random name; create_directory refuses one that exists already.
  TempDir() {
    std::random_device seed;
    std::mt19937_64 gen(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
      const auto candidate = std::filesystem::temp_directory_path() /
                             ("quillon-capture-" + std::to_string(gen() % 1'000'000'000'000ULL));
      if (std::filesystem::create_directory(candidate)) {
        m_path = candidate;
        return;
      }
    }
    throw std::runtime_error("cannot make a temporary folder");
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

inline Bytes random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(gen());
  return out;
}

// Records of both directions, odd sizes (padding) and a few microseconds to seconds apart.
inline std::vector<CaptureRecord> sample_records() {
  std::vector<CaptureRecord> out;
  std::int64_t t = 1'767'225'600'123'456;  // 2026-01-01, with a microsecond part
  const std::size_t sizes[] = {1, 2, 3, 4, 5, 17, 255, 1024, 4093, 65536};
  unsigned seed = 1;
  for (std::size_t size : sizes) {
    out.push_back(
        {seed % 3 == 0 ? Direction::sent : Direction::received, t, random_bytes(size, seed)});
    t += 7 + static_cast<std::int64_t>(seed) * 100'003;
    ++seed;
  }
  return out;
}

// Waits for the failure handler's first call, bounded by a generous safety limit.
class FailureProbe {
 public:
  CaptureWriter::FailureHandler handler() {
    return [this](const Error& e) {
      std::lock_guard lock(m_mutex);
      m_errors.push_back(e);
      m_changed.notify_all();
    };
  }
  std::vector<Error> wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return !m_errors.empty(); });
    return m_errors;
  }
  std::vector<Error> errors() {
    std::lock_guard lock(m_mutex);
    return m_errors;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Error> m_errors;
};

inline const CaptureHeader sample_header{"/dev/ttyUSB0", "115200 8N1, flow none"};

// Writes `records` to `path` and closes the file.
inline void write_capture(const std::filesystem::path& path,
                          const std::vector<CaptureRecord>& records,
                          const CaptureHeader& header = sample_header) {
  auto writer = CaptureWriter::start(path, header, {});
  if (!writer) throw std::runtime_error(writer.error().detail);
  for (const CaptureRecord& r : records) writer.value()->add(r.direction, r.time_us, r.data);
}

}  // namespace quillon::capture::test

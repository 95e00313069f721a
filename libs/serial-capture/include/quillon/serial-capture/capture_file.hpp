// CaptureFile: the file a recording goes into, created new (an existing file is never written
// over) and written whole. Failures read "<path>: <system text>". Move-only; one thread at a
// time; closed by the destructor.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "quillon/serial-driver/result.hpp"

namespace quillon::capture {

class CaptureFile {
 public:
  static Result<CaptureFile> create_new(const std::filesystem::path& path);

  CaptureFile() = default;
  CaptureFile(CaptureFile&&) noexcept;
  CaptureFile& operator=(CaptureFile&&) noexcept;
  ~CaptureFile();

  // Every byte or the reason none past some point went in (a full disk).
  Status write_all(std::span<const std::uint8_t> bytes);
  void close();

  struct Handle;

 private:
  std::filesystem::path m_path;
  std::unique_ptr<Handle> m_handle;
};

}  // namespace quillon::capture

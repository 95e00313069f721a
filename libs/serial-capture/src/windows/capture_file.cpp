/*
 * Implements CaptureFile on a Windows file handle, which is kept behind Handle and closed by its
 * destructor. An empty m_handle means the file is closed, and write_all then reports an invalid
 * handle. Error texts carry both the system's message and its number.
 */
#include "quillon/serial-capture/capture_file.hpp"

#include <windows.h>

#include <algorithm>

#include <fmt/format.h>

namespace quillon::capture {

struct CaptureFile::Handle {
  HANDLE file = INVALID_HANDLE_VALUE;
  explicit Handle(HANDLE h) : file(h) {}
  // Copies are ruled out because two owners would close the same handle twice.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  }
};

namespace {

std::string system_text(DWORD code) {
  char* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in buffer, hence the
  // cast of a pointer to a pointer and the LocalFree below.
  const DWORD n = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text = n > 0 && buffer != nullptr ? std::string(buffer, n) : "Unknown error";
  if (buffer != nullptr) ::LocalFree(buffer);
  // System messages end in a line break, which would split the combined text.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return fmt::format("{} (os error {})", text, code);
}

Error write_error(const std::filesystem::path& path, DWORD code) {
  return Error{"error.capture.write", path.string() + ": " + system_text(code)};
}

}  // namespace

Result<CaptureFile> CaptureFile::create_new(const std::filesystem::path& path) {
  // CREATE_NEW fails on an existing file; readers may look at the file while it grows.
  const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return write_error(path, ::GetLastError());
  CaptureFile file;
  file.m_path = path;
  file.m_handle = std::make_unique<Handle>(h);
  return file;
}

// Defaulted here because the unique_ptr needs the complete Handle type.
CaptureFile::CaptureFile(CaptureFile&&) noexcept = default;
CaptureFile& CaptureFile::operator=(CaptureFile&&) noexcept = default;
CaptureFile::~CaptureFile() = default;

Status CaptureFile::write_all(std::span<const std::uint8_t> bytes) {
  if (!m_handle) return write_error(m_path, ERROR_INVALID_HANDLE);
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit count, so larger spans are written in parts of at most 1 GiB (2^30
    // bytes).
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD wrote = 0;
    if (!::WriteFile(m_handle->file, bytes.data(), want, &wrote, nullptr)) {
      return write_error(m_path, ::GetLastError());
    }
    // A write that succeeds without taking bytes would repeat forever, so it is reported as a full
    // disk.
    if (wrote == 0) return write_error(m_path, ERROR_DISK_FULL);
    bytes = bytes.subspan(wrote);
  }
  return {};
}

void CaptureFile::close() { m_handle.reset(); }

}  // namespace quillon::capture

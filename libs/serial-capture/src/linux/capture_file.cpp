/*
 * Implements CaptureFile on a Linux file descriptor, which is kept behind Handle. An empty
 * m_handle means the file is closed, and write_all then reports EBADF without a system call.
 */
#include "quillon/serial-capture/capture_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "quillon/serial-driver/unique_fd.hpp"

namespace quillon::capture {

struct CaptureFile::Handle {
  driver::UniqueFd fd;
};

namespace {
Error write_error(const std::filesystem::path& path, int errno_value) {
  return Error{"error.capture.write", path.string() + ": " + os_error_text(errno_value)};
}
}  // namespace

Result<CaptureFile> CaptureFile::create_new(const std::filesystem::path& path) {
  // O_EXCL makes the call fail when the file exists, so an earlier recording is not overwritten.
  driver::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!fd.valid()) return write_error(path, errno);
  CaptureFile file;
  file.m_path = path;
  file.m_handle = std::make_unique<Handle>(Handle{std::move(fd)});
  return file;
}

// Defaulted here because the unique_ptr needs the complete Handle type.
CaptureFile::CaptureFile(CaptureFile&&) noexcept = default;
CaptureFile& CaptureFile::operator=(CaptureFile&&) noexcept = default;
CaptureFile::~CaptureFile() = default;

Status CaptureFile::write_all(std::span<const std::uint8_t> bytes) {
  if (!m_handle) return write_error(m_path, EBADF);
  while (!bytes.empty()) {
    const ssize_t n = ::write(m_handle->fd.get(), bytes.data(), bytes.size());
    if (n < 0) {
      // A signal that arrives before anything was written is no failure; the same bytes are tried
      // again.
      if (errno == EINTR) continue;
      return write_error(m_path, errno);
    }
    // write may take fewer bytes than asked, so the loop goes on with the rest.
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

void CaptureFile::close() { m_handle.reset(); }

}  // namespace quillon::capture

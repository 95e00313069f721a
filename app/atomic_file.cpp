/*
 * Writes the text to a temporary file beside the target, forces it to disk, then renames it over
 * the target. The two steps share nothing but the path that temporary_path derives, so both must
 * be given the same target, and the commit belongs after a successful write. An error before the
 * rename leaves the target as it was.
 */
#include "atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "quillon/serial-driver/unique_fd.hpp"

namespace quillon::app {

namespace fs = std::filesystem;
using driver::UniqueFd;

namespace {

Error failure(int errno_value) { return Error{"error.io", os_error_text(errno_value)}; }

UniqueFd open_retrying(const fs::path& path, int flags, mode_t mode = 0) {
  for (;;) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    // Only an open interrupted by a signal is tried again; for other failures the caller gets an
    // invalid descriptor and reads errno itself.
    if (fd >= 0 || errno != EINTR) return UniqueFd(fd);
  }
}

Status write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(errno);
    }
    // One write may take only part of the text: 4096 of 10000 bytes leaves 5904 for the next
    // round.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace

fs::path temporary_path(const fs::path& target) {
  fs::path tmp = target;
  tmp.replace_extension("json.tmp");
  return tmp;
}

Status write_temporary(const fs::path& target, std::string_view text) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return failure(ec.value());
  UniqueFd fd = open_retrying(temporary_path(target), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!fd.valid()) return failure(errno);
  if (auto written = write_all(fd.get(), text); !written) return written;
  // Without this sync the rename could reach the disk before the contents it points to.
  if (::fsync(fd.get()) != 0) return failure(errno);
  return {};
}

Status commit_temporary(const fs::path& target) {
  if (::rename(temporary_path(target).c_str(), target.c_str()) != 0) return failure(errno);
  // The rename itself only lasts once the folder's entry is on disk.
  if (UniqueFd dir = open_retrying(target.parent_path(), O_RDONLY | O_DIRECTORY); dir.valid()) {
    ::fsync(dir.get());
  }
  return {};
}

Status write_atomically(const fs::path& target, std::string_view text) {
  if (auto written = write_temporary(target, text); !written) return written;
  return commit_temporary(target);
}

}  // namespace quillon::app

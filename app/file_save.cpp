/*
 * Asks a chooser for a path, writes the bytes there on the work pool and resolves the Responder
 * with the outcome. The chooser's callback answers directly on an error or a cancel; otherwise it
 * submits write_file, whose result becomes the answer. The callbacks share ownership of the
 * content and the Responder, which therefore live until the last of them is gone.
 */
#include "file_save.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <memory>

namespace quillon::app {

namespace fs = std::filesystem;

std::optional<std::string> save_filter_extension(std::string_view suggested_name) {
  const auto dot = suggested_name.rfind('.');
  // "a.tar.gz" gives "gz"; "data" and "data." give nothing.
  if (dot == std::string_view::npos || dot + 1 == suggested_name.size()) return std::nullopt;
  return std::string(suggested_name.substr(dot + 1));
}

namespace {

Error save_error(int errno_value) {
  return Error{"error.save", "写入文件失败: " + os_error_text(errno_value)};
}

class File {
 public:
  explicit File(int fd) : m_fd(fd) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int fd() const { return m_fd; }
  // Closing reports late write errors (e.g. a full disk on some file systems).
  int close() {
    const int result = ::close(m_fd);
    // Cleared even after a failure: Linux has released the descriptor by then, and a second close
    // in the destructor could hit a file another thread has just opened.
    m_fd = -1;
    return result;
  }

 private:
  int m_fd;
};

}  // namespace

Status write_file(const fs::path& path, std::span<const std::uint8_t> content) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return save_error(errno);
  File file(fd);
  std::size_t done = 0;
  // A write may take only a part: if 6 of 10 bytes went out, the next round starts at offset 6
  // with 4 left. Empty content skips the loop and leaves an empty file.
  while (done < content.size()) {
    const ssize_t n = ::write(file.fd(), content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // errno is read before the destructor's close can change it.
      return save_error(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  // An interrupted close counts as done, since Linux has released the descriptor.
  if (file.close() != 0 && errno != EINTR) return save_error(errno);
  return {};
}

void save_with_dialog(const SavePathChooser& chooser, shell::WorkPool& pool,
                      std::string suggested_name, std::vector<std::uint8_t> content,
                      shell::Responder responder) {
  // The Responder is move-only and the callbacks are copyable functions: share it.
  auto answer = std::make_shared<shell::Responder>(std::move(responder));
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(content));
  chooser(suggested_name, [&pool, answer, bytes](SaveTarget target) {
    if (!target) return answer->resolve(target.error());
    std::optional<fs::path> path = std::move(target).value();
    if (!path) return answer->resolve(nlohmann::json(false));
    const bool taken = pool.submit([answer, bytes, path = std::move(*path)] {
      auto written = write_file(path, *bytes);
      if (!written) return answer->resolve(written.error());
      answer->resolve(nlohmann::json(true));
    });
    // A task the pool refuses does not run, so the page gets its answer from here.
    if (!taken) answer->resolve(shell::task_error("the program is shutting down"));
  });
}

SavePathChooser automatic_chooser(fs::path folder) {
  return [folder = std::move(folder)](const std::string& suggested,
                                      std::function<void(SaveTarget)> done) {
    if (folder.empty()) return done(std::optional<fs::path>{});
    // Only the last part of the name is used: "a/b.csv" is saved as "b.csv" in the folder.
    done(std::optional<fs::path>(folder / fs::path(suggested).filename()));
  };
}

}  // namespace quillon::app

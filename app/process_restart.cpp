/*
 * Launches another copy of the running executable and reports a failed launch as a Status.
 */
#include "process_restart.hpp"

#include <spawn.h>
#include <unistd.h>

#include <cstring>

#include <fmt/format.h>

extern char** environ;

namespace quillon::app {

Status spawn_again(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers refer to the strings in `args`, which outlive the call; the null entry added
  // afterwards ends the list.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ);
  if (failed != 0) {
    return Error{"error.update",
                 fmt::format("cannot restart: {} (os error {})", std::strerror(failed), failed)};
  }
  return {};
}

}  // namespace quillon::app

// The crash record: on std::terminate and on the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) one record is appended to "crash.log" in the log folder, then the process ends the way
// it would have without us (the previous terminate handler runs, the signal is raised again with
// its previous action).
//
// Record: "[<UTC RFC 3339 time>] v<version> linux-x86_64 thread=<name>\n<text>\n\n". Everything
// the signal path touches is prepared at install time; the handler itself only uses
// async-signal-safe calls (clock_gettime, prctl, stat, mkdir, rename, open, write, close,
// sigaction, raise). Nothing is written while the log-file switch is off.
#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string_view>

namespace quillon::app {

inline constexpr std::uintmax_t kCrashLogLimit = 1'048'575;

// First thing at start: records go to "quillon-crash.log" in the temporary folder until the
// log folder is known. Call once, from the main thread.
void install_crash_handler(std::string_view version, const std::atomic<bool>& enabled);

// From now on records go to `log_folder`/crash.log.
void set_crash_log_folder(const std::filesystem::path& log_folder);

}  // namespace quillon::app

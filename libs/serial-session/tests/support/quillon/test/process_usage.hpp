// What the test process holds right now: open descriptors, threads, CPU time. Leak tests compare
// these before and after; `settles_at` waits (bounded) for threads that are on their way out.
#pragma once

#include <dirent.h>
#include <sys/resource.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>

namespace quillon::test {

inline std::size_t entries_in(const char* folder) {
  std::size_t n = 0;
  DIR* dir = ::opendir(folder);
  if (dir == nullptr) return 0;
  while (dirent* e = ::readdir(dir)) n += e->d_name[0] != '.' ? 1 : 0;
  ::closedir(dir);
  return n;
}

// The directory stream itself holds one descriptor while it is read.
inline std::size_t open_fd_count() { return entries_in("/proc/self/fd") - 1; }
inline std::size_t task_count() { return entries_in("/proc/self/task"); }

// User plus system CPU time of the whole process.
inline std::chrono::microseconds cpu_time() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto to_us = [](const timeval& tv) {
    return std::chrono::seconds(tv.tv_sec) + std::chrono::microseconds(tv.tv_usec);
  };
  return to_us(usage.ru_utime) + to_us(usage.ru_stime);
}

// Polls `read` until it returns `expected`; false (with the last value left in `last`) when the
// safety limit of 20 s passes first. Never a timing assertion.
inline bool settles_at(const std::function<std::size_t()>& read, std::size_t expected,
                       std::size_t* last = nullptr) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::size_t value = read();
  while (value != expected && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    value = read();
  }
  if (last != nullptr) *last = value;
  return value == expected;
}

}  // namespace quillon::test

// Closes the splash once the main page is ready, also a splash window that appears late.
//
// The "splash-reaper" thread makes up to 200 attempts 25 ms apart (5 s). Window lists and closes
// happen on the main thread: the thread only posts each attempt there and never waits for it.
// Destroying the reaper stops its threads; it must go before the shell it posts to.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "commands/shell_ref.hpp"

namespace quillon::app {

class SplashReaper {
 public:
  explicit SplashReaper(const ShellRef& shell);
  ~SplashReaper();
  SplashReaper(const SplashReaper&) = delete;
  SplashReaper& operator=(const SplashReaper&) = delete;

  void start();
  // Stops and joins every running reaper.
  void stop();

 private:
  const ShellRef& m_shell;
  std::mutex m_mutex;
  std::vector<std::jthread> m_threads;
};

}  // namespace quillon::app

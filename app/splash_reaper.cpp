/*
 * Polls for an extra window from a background thread, while the window work itself runs in
 * closures posted to the shell. Each start has its own shared done flag: the attempt that finds a
 * window sets it, and the polling thread reads it to end early. The closures hold the flag by
 * shared pointer and refer to the ShellRef, not to the reaper, so one still queued after stop()
 * does not touch the reaper.
 */
#include "splash_reaper.hpp"

#include <chrono>
#include <condition_variable>

#include <pthread.h>
#include <spdlog/spdlog.h>

namespace quillon::app {

namespace {

constexpr int kAttempts = 200;
constexpr auto kPause = std::chrono::milliseconds(25);

// One attempt on the main thread: close the first window that is not "main".
void attempt(const ShellRef& shell_ref, const std::shared_ptr<std::atomic<bool>>& done) {
  shell::Shell* shell = shell_ref.get();
  if (shell == nullptr || done->load()) return;
  for (const std::string& label : shell->window_labels()) {
    if (label == "main") continue;
    // Set before the close, so a close that fails is logged and not tried again.
    done->store(true);
    if (auto closed = shell->close_window(label); closed) {
      spdlog::info("app_ready: window '{}' closed (late)", label);
    } else {
      spdlog::info("app_ready: window '{}' close err: {}", label, closed.error().detail);
    }
    return;
  }
}

}  // namespace

SplashReaper::SplashReaper(const ShellRef& shell) : m_shell(shell) {}

SplashReaper::~SplashReaper() { stop(); }

void SplashReaper::stop() {
  std::lock_guard lock(m_mutex);
  // The polling thread never takes m_mutex, so joining it while holding the lock cannot deadlock.
  m_threads.clear();  // requests stop and joins
}

void SplashReaper::start() {
  shell::Shell* shell = m_shell.get();
  if (shell == nullptr) return;
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::lock_guard lock(m_mutex);
  m_threads.emplace_back([shell, done, &shell_ref = m_shell](std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    for (int i = 0; i < kAttempts && !done->load(); ++i) {
      shell->post([&shell_ref, done] { attempt(shell_ref, done); });
      std::unique_lock pause(mutex);
      wake.wait_for(pause, stop, kPause, [] { return false; });  // a plain pause, cut short on stop
      if (stop.stop_requested()) return;
    }
    // Reached when the attempts run out or done is set; the exchange keeps the message out of the
    // log in the second case.
    shell->post([done] {
      if (!done->exchange(true)) spdlog::info("app_ready: no extra window appeared within 5s");
    });
  });
  pthread_setname_np(m_threads.back().native_handle(), "splash-reaper");
}

}  // namespace quillon::app

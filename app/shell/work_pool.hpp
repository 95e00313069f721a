// A fixed set of threads for blocking work (device opens, writes, file saves).
//
// Jobs run in submission order per free thread; the destructor stops taking jobs, lets the running
// ones finish and joins. Any thread may submit.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quillon::shell {

class WorkPool {
 public:
  explicit WorkPool(std::size_t threads);
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // Returns false when the pool is shutting down and the job was not taken.
  bool submit(std::function<void()> job);
  // Stops taking jobs, lets the queued and running ones finish, and joins. Idempotent.
  void shutdown();

 private:
  void work(const std::stop_token& stop);

  std::mutex m_mutex;
  std::condition_variable_any m_wake;
  std::deque<std::function<void()>> m_jobs;
  bool m_stopping = false;
  std::vector<std::jthread> m_threads;
};

}  // namespace quillon::shell

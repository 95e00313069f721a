/*
 * Worker threads sleep on one condition variable and take jobs from a shared queue, oldest first.
 * The queue and the stopping flag change under the same mutex, so a job is either refused or
 * queued before shutdown begins, and workers leave only once the queue is empty. Jobs themselves
 * run outside the lock.
 */
#include "shell/work_pool.hpp"

#include <pthread.h>

namespace quillon::shell {

WorkPool::WorkPool(std::size_t threads) {
  m_threads.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) {
    m_threads.emplace_back([this](const std::stop_token& stop) { work(stop); });
    pthread_setname_np(m_threads.back().native_handle(), "blocking-pool");
  }
}

WorkPool::~WorkPool() { shutdown(); }

void WorkPool::shutdown() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  for (auto& t : m_threads) t.request_stop();
  m_wake.notify_all();
  // The join needs the mutex released, because workers take it to drain the queue.
  m_threads.clear();  // joins
}

bool WorkPool::submit(std::function<void()> job) {
  {
    std::lock_guard lock(m_mutex);
    if (m_stopping) return false;
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_one();
  return true;
}

void WorkPool::work(const std::stop_token& stop) {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, stop, [this] { return !m_jobs.empty(); });
      if (m_jobs.empty()) return;  // stop requested and nothing left
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    job();
  }
}

}  // namespace quillon::shell

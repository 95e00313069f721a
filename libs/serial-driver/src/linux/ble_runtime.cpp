#include "linux/ble_runtime.hpp"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace quillon::driver {

std::unique_ptr<BleRuntime> BleRuntime::start() {
  std::unique_ptr<sdbus::IConnection> bus = sdbus::createSystemBusConnection();
  // Bounds the calls that take no time-out of their own, such as adding a signal match.
  bus->setMethodCallTimeout(default_call_timeout);
  return std::make_unique<BleRuntime>(std::move(bus));
}

BleRuntime::BleRuntime(std::unique_ptr<sdbus::IConnection> bus)
    : m_bus(std::move(bus)), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!m_wake.valid()) throw std::system_error(errno, std::generic_category(), "eventfd");
  m_thread = std::jthread([this](std::stop_token stop) { serve(stop); });
  ::pthread_setname_np(m_thread.native_handle(), "ble-runtime");
}

BleRuntime::~BleRuntime() {
  m_thread.request_stop();
  const std::uint64_t one = 1;
  (void)!::write(m_wake.get(), &one, sizeof one);
  m_thread.join();
}

void BleRuntime::on_broken(std::function<void()> fn) {
  post([this, fn = std::move(fn)]() mutable {
    if (m_broken) {
      fn();
      return;
    }
    m_on_broken = std::move(fn);
  });
}

void BleRuntime::post(std::function<void()> task) {
  {
    std::lock_guard lock(m_mutex);
    m_posted.push_back(std::move(task));
  }
  const std::uint64_t one = 1;
  (void)!::write(m_wake.get(), &one, sizeof one);
}

void BleRuntime::run_posted() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(m_mutex);
      if (m_posted.empty()) return;
      task = std::move(m_posted.front());
      m_posted.pop_front();
    }
    task();
  }
}

void BleRuntime::dispatch() {
  if (m_broken) return;
  try {
    while (m_bus->processPendingRequest()) {
    }
  } catch (const sdbus::Error&) {
    mark_broken();
  }
}

void BleRuntime::mark_broken() {
  if (m_broken) return;
  m_broken = true;
  if (m_on_broken) m_on_broken();
}

void BleRuntime::serve(std::stop_token stop) {
  while (!stop.stop_requested()) {
    run_posted();
    dispatch();
    pollfd fds[2] = {{m_wake.get(), POLLIN, 0}, {-1, 0, 0}};
    int timeout = -1;
    if (!m_broken) {
      const sdbus::IConnection::PollData poll_data = m_bus->getEventLoopPollData();
      fds[1] = {poll_data.fd, poll_data.events, 0};
      timeout = poll_data.getPollTimeout();
    }
    if (::poll(fds, m_broken ? 1 : 2, timeout) < 0 && errno != EINTR) mark_broken();
    if (fds[0].revents & POLLIN) {
      std::uint64_t count = 0;
      (void)!::read(m_wake.get(), &count, sizeof count);
    }
  }
}

}  // namespace quillon::driver

// BleRuntime: one connection to the system message bus and the thread that serves it.
//
// sd-bus is not thread-safe, so every use of the connection (calls, signal handlers, the objects
// that hold match slots) happens on the runtime's own thread: callers hand it work with run() and
// block until it is done. Calls made there are synchronous with a time-out; signals that arrive
// meanwhile are queued by the bus library and dispatched once the work returns. Destroying the
// runtime stops and joins the thread; anything holding slots on the connection must be released
// (through run()) before that.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

#include <sdbus-c++/Error.h>
#include <sdbus-c++/IConnection.h>

#include "quillon/serial-driver/unique_fd.hpp"

namespace quillon::driver {

class BleRuntime {
 public:
  static constexpr std::chrono::seconds default_call_timeout{10};

  // Connects to the system bus; throws sdbus::Error when there is none (std::system_error when
  // the system is out of descriptors or threads).
  static std::unique_ptr<BleRuntime> start();

  explicit BleRuntime(std::unique_ptr<sdbus::IConnection> bus);
  BleRuntime(const BleRuntime&) = delete;
  BleRuntime& operator=(const BleRuntime&) = delete;
  ~BleRuntime();

  // Runs fn(bus) on the runtime's thread and returns its result; its exception is rethrown here.
  // Never call from the runtime's own thread (signal handlers).
  template <class F>
  auto run(F&& fn) -> std::invoke_result_t<F&, sdbus::IConnection&> {
    using R = std::invoke_result_t<F&, sdbus::IConnection&>;
    auto task =
        std::make_shared<std::packaged_task<R()>>([this, &fn]() -> R { return fn(*m_bus); });
    std::future<R> done = task->get_future();
    post([task] { (*task)(); });
    return done.get();
  }

  // Called on the runtime's thread once the bus connection breaks (the bus went away).
  void on_broken(std::function<void()> fn);

 private:
  void post(std::function<void()> task);
  void serve(std::stop_token stop);
  void run_posted();
  void dispatch();
  void mark_broken();

  std::unique_ptr<sdbus::IConnection> m_bus;
  UniqueFd m_wake;  // eventfd: posted work or a stop request
  std::mutex m_mutex;
  std::deque<std::function<void()>> m_posted;
  std::function<void()> m_on_broken;  // runtime thread only
  bool m_broken = false;              // runtime thread only
  std::jthread m_thread;
};

}  // namespace quillon::driver

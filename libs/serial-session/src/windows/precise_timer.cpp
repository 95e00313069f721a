#include "quillon/serial-session/precise_timer.hpp"

#include <windows.h>

#include <timeapi.h>

namespace quillon::session {

namespace {
// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, which older SDK headers do not name yet; systems
// without it refuse the flag, and the fallback takes over.
constexpr DWORD high_resolution = 0x00000002;
}  // namespace

// A high-resolution waitable timer where the system has one (Windows 10 1803 and later); else a
// plain waitable timer with the system timer raised to 1 ms for the thread's lifetime.
struct PreciseTimer::State {
  HANDLE timer = nullptr;
  bool raised_resolution = false;

  State() {
    timer = ::CreateWaitableTimerExW(nullptr, nullptr, high_resolution, TIMER_ALL_ACCESS);
    if (timer == nullptr) {
      raised_resolution = ::timeBeginPeriod(1) == TIMERR_NOERROR;
      timer = ::CreateWaitableTimerW(nullptr, TRUE, nullptr);
    }
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (timer != nullptr) ::CloseHandle(timer);
    if (raised_resolution) ::timeEndPeriod(1);
  }
};

PreciseTimer::PreciseTimer() : m_state(std::make_unique<State>()) {}

PreciseTimer::~PreciseTimer() = default;

PreciseTimer::Nanos PreciseTimer::now() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f{};
    ::QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER counter{};
  ::QueryPerformanceCounter(&counter);
  const LONGLONG seconds = counter.QuadPart / frequency;
  const LONGLONG rest = counter.QuadPart % frequency;
  return std::chrono::seconds(seconds) + Nanos(rest * 1000000000 / frequency);
}

void PreciseTimer::sleep_until(Nanos deadline) {
  const Nanos left = deadline - now();
  if (left <= Nanos::zero()) return;
  if (m_state->timer == nullptr) {
    ::Sleep(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    return;
  }
  // Relative due time in 100 ns units, negative by the API's convention.
  LARGE_INTEGER due{};
  due.QuadPart = -static_cast<LONGLONG>((left.count() + 99) / 100);
  if (!::SetWaitableTimer(m_state->timer, &due, 0, nullptr, nullptr, FALSE)) {
    ::Sleep(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    return;
  }
  ::WaitForSingleObject(m_state->timer, INFINITE);
}

std::uint64_t wall_clock_ms() {
  FILETIME ft{};
  ::GetSystemTimePreciseAsFileTime(&ft);
  ULARGE_INTEGER t{};
  t.LowPart = ft.dwLowDateTime;
  t.HighPart = ft.dwHighDateTime;
  // 100 ns ticks since 1601 to milliseconds since 1970.
  constexpr std::uint64_t epoch_gap_ms = 11644473600000ULL;
  return t.QuadPart / 10000 - epoch_gap_ms;
}

}  // namespace quillon::session

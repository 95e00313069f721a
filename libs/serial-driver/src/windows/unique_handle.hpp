// A move-only owner of one Win32 kernel handle (file, event, timer); closing it is the
// destructor's job. Not shared between threads by itself.
#pragma once

#include <windows.h>

#include <utility>

namespace quillon::driver {

class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE h) : m_handle(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  UniqueHandle(UniqueHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.m_handle, nullptr));
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  HANDLE get() const { return m_handle; }
  bool valid() const { return m_handle != nullptr; }
  void reset(HANDLE h = nullptr) noexcept {
    if (m_handle != nullptr) ::CloseHandle(m_handle);
    m_handle = h;
  }

 private:
  HANDLE m_handle = nullptr;
};

}  // namespace quillon::driver

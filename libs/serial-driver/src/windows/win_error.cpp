/*
 * Translates Win32 and Winsock error codes into IoErrors and converts text between UTF-8 and
 * UTF-16. A code takes two paths that meet in io_error_from_win32: a switch picks the kind callers
 * can branch on, and the system's message table supplies the text, narrowed to UTF-8.
 */
#include "win_error.hpp"

#include <winsock2.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cwctype>

#include <fmt/format.h>

namespace quillon::driver {

std::wstring widen(const std::string& text) {
  if (text.empty()) return {};
  // The first call only measures, the second fills. The length is passed explicitly, so no
  // terminator is counted in n; a failed measurement gives 0 and an empty result.
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(std::max(n, 0)), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string narrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

namespace {

std::string system_message(unsigned long code) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer, which has to be freed with LocalFree after copying. Ignoring
  // inserts leaves placeholders such as %1 in the text, as there are no arguments to fill them.
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (n == 0 || buffer == nullptr) return "Unknown error";
  std::wstring text(buffer, n);
  ::LocalFree(buffer);
  while (!text.empty() && std::iswspace(text.back())) text.pop_back();
  return narrow(text);
}

}  // namespace

std::string win32_error_text(unsigned long code) {
  return fmt::format("{} (os error {})", system_message(code), code);
}

IoErrorKind io_kind_from_win32(unsigned long code) {
  // Winsock codes start at 10000, clear of the Win32 ones used here, so one switch can serve both.
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_UNIT:
      return IoErrorKind::not_found;
    case ERROR_ACCESS_DENIED:
    case WSAEACCES:
      return IoErrorKind::permission_denied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
      return IoErrorKind::resource_busy;
    case ERROR_INVALID_PARAMETER:
    case WSAEINVAL:
      return IoErrorKind::invalid_input;
    case WAIT_TIMEOUT:
    case ERROR_SEM_TIMEOUT:
    case WSAETIMEDOUT:
      return IoErrorKind::timed_out;
    case WSAEWOULDBLOCK:
      return IoErrorKind::would_block;
    case WSAEINTR:
      return IoErrorKind::interrupted;
    default:
      return IoErrorKind::other;
  }
}

IoError io_error_from_win32(unsigned long code) {
  return IoError{io_kind_from_win32(code), win32_error_text(code)};
}

IoError last_io_error() { return io_error_from_win32(::GetLastError()); }

std::string access_denied_text() {
  std::string text = win32_error_text(ERROR_ACCESS_DENIED);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // find gives npos when the marker is absent, and erase would throw on a position past the end;
  // min turns that into erasing nothing. "access is denied. (os error 5)" becomes "access is
  // denied.".
  text.erase(std::min(text.find(" (os error"), text.size()));
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  const auto first = text.find_first_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace quillon::driver

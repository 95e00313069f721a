// The error object every library edge returns, and Result<T>, a value or that error.
//
// An Error is what the page finally sees: a dotted code such as "error.serial.busy" and a detail
// text with the concrete cause ("cannot open /dev/ttyUSB0: Device or resource busy (os error 16)").
// Results are must-use; nothing in the libraries throws across its edge. The error type defaults
// to Error; lower layers use their own (the drivers' IoError keeps the I/O kind for the caller).
#pragma once

#include <cassert>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace quillon {

struct Error {
  std::string code;
  std::string detail;
  // Facts beside the detail that the page words in its own language, such as the "group" that
  // owns a refused device node or the "holder" of a busy port. Usually empty.
  std::map<std::string, std::string> params = {};

  bool operator==(const Error&) const = default;
};

template <class T, class E = Error>
class [[nodiscard]] Result {
 public:
  Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : m_state(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return m_state.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(m_state);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(m_state);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(m_state));
  }
  const E& error() const {
    assert(!ok());
    return std::get<1>(m_state);
  }

 private:
  std::variant<T, E> m_state;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E error) : m_error(std::move(error)) {}

  bool ok() const { return !m_error.has_value(); }
  explicit operator bool() const { return ok(); }
  const E& error() const {
    assert(!ok());
    return *m_error;
  }

 private:
  std::optional<E> m_error;
};

using Status = Result<void>;

// Text of an OS error in the form the classification rules expect: "<strerror> (os error N)".
std::string os_error_text(int errno_value);

}  // namespace quillon

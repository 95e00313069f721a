// Typed reading of a command's JSON arguments.
//
// Decoding happens before a handler runs. A missing key, a value of the wrong type or an unknown
// variant throws ArgError; the command registry turns it into the page-visible text
// "invalid args `<key>` for command `<name>`: <reason>". Nested records (a SerialConfig, a
// FrameRule) are read with ArgCodec specialisations that use an ArgObject of their own.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace quillon::shell {

class ArgError : public std::runtime_error {
 public:
  // `key` is the top-level argument; empty while a nested codec is still unwinding.
  ArgError(std::string key, std::string reason)
      : std::runtime_error(reason), m_key(std::move(key)), m_reason(std::move(reason)) {}
  const std::string& key() const { return m_key; }
  const std::string& reason() const { return m_reason; }

 private:
  std::string m_key;
  std::string m_reason;
};

// Describes a JSON value for messages: "string \"abc\"", "integer `300`", "null". Long texts are
// cut (see shorten_for_message).
std::string describe_json(const nlohmann::json& value);

// `text` as it may appear in a refusal: at most 64 bytes of it (cut on a UTF-8 character
// boundary) and "..." after a cut, so a page that sends megabytes does not get them back in its
// reply or in the log.
std::string shorten_for_message(std::string_view text);

// ArgCodec<T>::decode(const nlohmann::json&) -> T, throwing ArgError("", reason) on a bad value.
template <class T>
struct ArgCodec;

template <>
struct ArgCodec<bool> {
  static bool decode(const nlohmann::json& v);
};
template <>
struct ArgCodec<std::string> {
  static std::string decode(const nlohmann::json& v);
};
template <>
struct ArgCodec<double> {
  static double decode(const nlohmann::json& v);
};
template <>
struct ArgCodec<nlohmann::json> {
  static nlohmann::json decode(const nlohmann::json& v) { return v; }
};
// Byte arrays travel as JSON arrays of integers 0..255.
template <>
struct ArgCodec<std::vector<std::uint8_t>> {
  static std::vector<std::uint8_t> decode(const nlohmann::json& v);
};

namespace detail {
std::int64_t decode_signed(const nlohmann::json& v, std::int64_t lo, std::int64_t hi,
                           std::string_view type_name);
std::uint64_t decode_unsigned(const nlohmann::json& v, std::uint64_t hi,
                              std::string_view type_name);

template <class T>
constexpr std::string_view integer_name() {
  if constexpr (std::is_same_v<T, std::uint8_t>) return "u8";
  if constexpr (std::is_same_v<T, std::uint16_t>) return "u16";
  if constexpr (std::is_same_v<T, std::uint32_t>) return "u32";
  if constexpr (std::is_same_v<T, std::uint64_t>) return "u64";
  if constexpr (std::is_same_v<T, std::int8_t>) return "i8";
  if constexpr (std::is_same_v<T, std::int16_t>) return "i16";
  if constexpr (std::is_same_v<T, std::int32_t>) return "i32";
  return "i64";
}
}  // namespace detail

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct ArgCodec<T> {
  static T decode(const nlohmann::json& v) {
    if constexpr (std::is_unsigned_v<T>) {
      return static_cast<T>(
          detail::decode_unsigned(v, std::numeric_limits<T>::max(), detail::integer_name<T>()));
    } else {
      return static_cast<T>(detail::decode_signed(v, std::numeric_limits<T>::min(),
                                                  std::numeric_limits<T>::max(),
                                                  detail::integer_name<T>()));
    }
  }
};

template <class T>
struct ArgCodec<std::optional<T>> {
  static std::optional<T> decode(const nlohmann::json& v) {
    if (v.is_null()) return std::nullopt;
    return ArgCodec<T>::decode(v);
  }
};

// Reads one of a fixed set of texts: unknown ones give
// "unknown variant `x`, expected one of `a`, `b`".
template <class E>
E decode_variant(const nlohmann::json& v,
                 std::initializer_list<std::pair<std::string_view, E>> variants) {
  const std::string text = ArgCodec<std::string>::decode(v);
  std::string expected;
  for (const auto& [name, value] : variants) {
    if (name == text) return value;
    expected += fmt::format("{}`{}`", expected.empty() ? "" : ", ", name);
  }
  throw ArgError("", fmt::format("unknown variant `{}`, expected one of {}",
                                 shorten_for_message(text), expected));
}

// A read-only view of an arguments object (top level) or of a nested record.
class ArgObject {
 public:
  enum class Level { arguments, record };

  ArgObject(const nlohmann::json& object, Level level, std::string caller_window = {});

  bool has(std::string_view key) const;

  template <class T>
  T get(std::string_view key) const {
    const nlohmann::json* v = find(key);
    if (v == nullptr) throw missing(key);
    return decode_at<T>(key, *v);
  }

  // Absent and null both read as nullopt.
  template <class T>
  std::optional<T> get_optional(std::string_view key) const {
    const nlohmann::json* v = find(key);
    if (v == nullptr || v->is_null()) return std::nullopt;
    return decode_at<T>(key, *v);
  }

  // One of a fixed set of texts, e.g. parity "none", "odd", "even".
  template <class E>
  E get_variant(std::string_view key,
                std::initializer_list<std::pair<std::string_view, E>> variants) const {
    const nlohmann::json* v = find(key);
    if (v == nullptr) throw missing(key);
    try {
      return decode_variant<E>(*v, variants);
    } catch (const ArgError& e) {
      throw wrap(key, e);
    }
  }

  // The label of the window whose page sent the command (empty outside the shell).
  const std::string& caller_window() const { return m_caller_window; }

 private:
  const nlohmann::json* find(std::string_view key) const;
  ArgError missing(std::string_view key) const;
  ArgError wrap(std::string_view key, const ArgError& inner) const;

  template <class T>
  T decode_at(std::string_view key, const nlohmann::json& v) const {
    try {
      return ArgCodec<T>::decode(v);
    } catch (const ArgError& e) {
      throw wrap(key, e);
    }
  }

  const nlohmann::json& m_object;
  Level m_level;
  std::string m_caller_window;
};

// Decodes a nested record: the value must be an object, read with an ArgObject of level record.
template <class Fn>
auto decode_record(const nlohmann::json& v, std::string_view type_name, Fn&& read) {
  if (!v.is_object()) {
    throw ArgError(
        "", fmt::format("invalid type: {}, expected struct {}", describe_json(v), type_name));
  }
  return read(ArgObject(v, ArgObject::Level::record));
}

}  // namespace quillon::shell

/*
 * Decodes the JSON arguments of a command into C++ values and words the errors for those that do
 * not fit. The codecs throw an ArgError with an empty key because they see only the value.
 * ArgObject::wrap then adds the name, either as the error's key or inside the text, depending on
 * the level.
 */
#include "shell/arg_object.hpp"

#include <cmath>

namespace quillon::shell {

using nlohmann::json;

std::string shorten_for_message(std::string_view text) {
  constexpr std::size_t longest = 64;
  if (text.size() <= longest) return std::string(text);
  // Steps back over UTF-8 continuation bytes so that no character is split. If a two-byte
  // character starts at byte 63, byte 64 is a continuation, the cut moves to 63, and 63 bytes plus
  // "..." remain.
  std::size_t cut = longest;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

std::string describe_json(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return fmt::format("boolean `{}`", value.get<bool>());
    case json::value_t::string:
      // Dumping the text as JSON quotes and escapes it; the replace handler keeps invalid UTF-8
      // from throwing in the middle of an error message.
      return fmt::format("string {}", json(shorten_for_message(value.get_ref<const std::string&>()))
                                          .dump(-1, ' ', false, json::error_handler_t::replace));
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return fmt::format("integer `{}`", value.dump());
    case json::value_t::number_float:
      return fmt::format("floating point `{}`", value.dump());
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

namespace {
ArgError type_error(const json& v, std::string_view expected) {
  return ArgError("", fmt::format("invalid type: {}, expected {}", describe_json(v), expected));
}
}  // namespace

bool ArgCodec<bool>::decode(const json& v) {
  if (!v.is_boolean()) throw type_error(v, "a boolean");
  return v.get<bool>();
}

std::string ArgCodec<std::string>::decode(const json& v) {
  if (!v.is_string()) throw type_error(v, "a string");
  return v.get<std::string>();
}

double ArgCodec<double>::decode(const json& v) {
  // Integers pass as well, so 3 decodes to 3.0.
  if (!v.is_number()) throw type_error(v, "f64");
  return v.get<double>();
}

std::vector<std::uint8_t> ArgCodec<std::vector<std::uint8_t>>::decode(const json& v) {
  if (!v.is_array()) throw type_error(v, "a sequence");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(v.size());
  // The first bad element throws out of the loop, so a partly filled list is never returned.
  for (const json& item : v) bytes.push_back(ArgCodec<std::uint8_t>::decode(item));
  return bytes;
}

namespace detail {

// `lo` must not be above 0 nor `hi` below it: the unsigned branch checks `hi` alone and casts it
// to unsigned.
std::int64_t decode_signed(const json& v, std::int64_t lo, std::int64_t hi,
                           std::string_view type_name) {
  // The parser stores non-negative integers as unsigned. Comparing before the cast matters:
  // 18446744073709551615 cast first would become -1 and could pass the range check.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(hi)) {
      throw ArgError("", fmt::format("invalid value: integer `{}`, expected {}", u, type_name));
    }
    return static_cast<std::int64_t>(u);
  }
  if (!v.is_number_integer()) throw type_error(v, type_name);
  const auto i = v.get<std::int64_t>();
  if (i < lo || i > hi) {
    throw ArgError("", fmt::format("invalid value: integer `{}`, expected {}", i, type_name));
  }
  return i;
}

std::uint64_t decode_unsigned(const json& v, std::uint64_t hi, std::string_view type_name) {
  // Parsed text has the signed type only for negative numbers, so -1 is reported as a bad value
  // and 1.5, further down, as a bad type.
  if (v.is_number_integer() && !v.is_number_unsigned()) {
    throw ArgError("", fmt::format("invalid value: integer `{}`, expected {}",
                                   v.get<std::int64_t>(), type_name));
  }
  if (!v.is_number_unsigned()) throw type_error(v, type_name);
  const auto u = v.get<std::uint64_t>();
  if (u > hi) {
    throw ArgError("", fmt::format("invalid value: integer `{}`, expected {}", u, type_name));
  }
  return u;
}

}  // namespace detail

ArgObject::ArgObject(const json& object, Level level, std::string caller_window)
    : m_object(object), m_level(level), m_caller_window(std::move(caller_window)) {}

const json* ArgObject::find(std::string_view key) const {
  if (!m_object.is_object()) return nullptr;
  auto it = m_object.find(key);
  // Points into the held object. A key whose value is JSON null gives a non-null pointer, so has()
  // is true for it.
  return it == m_object.end() ? nullptr : &*it;
}

bool ArgObject::has(std::string_view key) const { return find(key) != nullptr; }

ArgError ArgObject::missing(std::string_view key) const {
  if (m_level == Level::arguments) {
    return ArgError(std::string(key), fmt::format("command is missing required key {}", key));
  }
  return ArgError("", fmt::format("missing field `{}`", key));
}

// An error that already names a key passes through unchanged. Otherwise nested names pile up in
// the text: a bad `b` inside argument `a` arrives as "field `b`: ..." and leaves with the key "a".
ArgError ArgObject::wrap(std::string_view key, const ArgError& inner) const {
  if (!inner.key().empty()) return inner;
  if (m_level == Level::arguments) return ArgError(std::string(key), inner.reason());
  return ArgError("", fmt::format("field `{}`: {}", key, inner.reason()));
}

}  // namespace quillon::shell

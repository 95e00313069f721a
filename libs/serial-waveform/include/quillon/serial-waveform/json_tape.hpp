// A small strict JSON reader for the waveform decoder: parses one complete JSON text into a flat
// pre-order list of nodes ("tape"), keeping what the frame rules need and generic parsers drop:
// the text of each number as written, and object members in text order with duplicates.
//
// The input is read one byte per character (ISO-8859-1), so bytes >= 0x80 are characters
// U+0080..U+00FF; string contents are stored as UTF-8. Nesting deeper than k_max_depth is
// refused (JSON allows implementations to limit depth) so hostile input cannot exhaust the stack.
// A tape is reused between parses; not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::wave {

enum class JsonKind : std::uint8_t { null, true_value, false_value, number, string, array, object };

struct JsonNode {
  JsonKind kind = JsonKind::null;
  std::uint32_t next = 0;        // index of the node after this one's subtree
  std::uint32_t text_begin = 0;  // number: into the source; string: into the string arena
  std::uint32_t text_size = 0;
  double number = 0;  // the value of a number node
};

class JsonTape {
 public:
  static constexpr std::size_t k_max_depth = 512;

  // False when `source` is not exactly one JSON value (surrounding white space allowed).
  bool parse(std::string_view source);

  const std::vector<JsonNode>& nodes() const { return m_nodes; }
  // Number: its text as written. String: its decoded UTF-8 content.
  std::string_view text(const JsonNode& node) const;

 private:
  bool value(std::size_t depth);
  bool string();
  bool number();
  bool literal(std::string_view word, JsonKind kind);
  bool hex4(std::uint32_t& out);
  void skip_white_space();
  std::size_t add(JsonKind kind);

  std::string_view m_source;
  std::size_t m_pos = 0;
  std::vector<JsonNode> m_nodes;
  std::string m_strings;
};

}  // namespace quillon::wave

/*
 * Parses one complete JSON text by recursive descent into a flat node list in reading order. A
 * node's next is the index just past its subtree, so {"a":[1,2]} gives object 0 with next 5, key
 * 1, array 2 with next 5, and numbers 3 and 4. Decoded strings share the m_strings buffer, while
 * numbers point into the source, which must stay alive as long as text is called on them. After a
 * failed parse the nodes are incomplete.
 */
#include "quillon/serial-waveform/json_tape.hpp"

#include "quillon/serial-waveform/number_text.hpp"

namespace quillon::wave {

namespace {

// Encodes one code point as UTF-8; U+00E9 becomes the bytes C3 A9.
void append_utf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool JsonTape::parse(std::string_view source) {
  m_source = source;
  m_pos = 0;
  m_nodes.clear();
  m_strings.clear();
  // Nodes store their source offsets in 32 bits.
  if (source.size() >= UINT32_MAX) return false;
  if (!value(0)) return false;
  skip_white_space();
  // Only white space may follow the value.
  return m_pos == m_source.size();
}

std::string_view JsonTape::text(const JsonNode& node) const {
  // Nodes hold offsets and not views, because m_strings may reallocate while it grows.
  const std::string_view base = node.kind == JsonKind::number ? m_source : m_strings;
  return base.substr(node.text_begin, node.text_size);
}

void JsonTape::skip_white_space() {
  while (m_pos < m_source.size()) {
    const char c = m_source[m_pos];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
    ++m_pos;
  }
}

std::size_t JsonTape::add(JsonKind kind) {
  m_nodes.push_back(JsonNode{kind, 0, 0, 0, 0});
  return m_nodes.size() - 1;
}

bool JsonTape::value(std::size_t depth) {
  skip_white_space();
  if (m_pos >= m_source.size()) return false;
  const char c = m_source[m_pos];
  if (c == '"') return string();
  if (c == '-' || is_digit(c)) return number();
  if (c == 't') return literal("true", JsonKind::true_value);
  if (c == 'f') return literal("false", JsonKind::false_value);
  if (c == 'n') return literal("null", JsonKind::null);
  if (c != '{' && c != '[') return false;
  // Each nesting level recurses once, so this limit bounds the stack use.
  if (depth >= k_max_depth) return false;

  const bool is_object = c == '{';
  const char close = is_object ? '}' : ']';
  // Held as an index, since adding children may reallocate m_nodes and would invalidate a
  // reference.
  const std::size_t index = add(is_object ? JsonKind::object : JsonKind::array);
  ++m_pos;
  skip_white_space();
  if (m_pos < m_source.size() && m_source[m_pos] == close) {
    ++m_pos;
  } else {
    for (;;) {
      if (is_object) {
        skip_white_space();
        if (m_pos >= m_source.size() || m_source[m_pos] != '"' || !string()) return false;
        skip_white_space();
        if (m_pos >= m_source.size() || m_source[m_pos] != ':') return false;
        ++m_pos;
      }
      // A comma must be followed by another value, so [1,] fails here on the bracket.
      if (!value(depth + 1)) return false;
      skip_white_space();
      if (m_pos >= m_source.size()) return false;
      const char sep = m_source[m_pos++];
      if (sep == close) break;
      if (sep != ',') return false;
    }
  }
  // The children are all in the list now, which makes its size the end of this subtree.
  m_nodes[index].next = static_cast<std::uint32_t>(m_nodes.size());
  return true;
}

// Compares only the word itself; for nullx the stray x fails in the caller, which expects a
// separator or the end.
bool JsonTape::literal(std::string_view word, JsonKind kind) {
  if (m_source.substr(m_pos, word.size()) != word) return false;
  m_pos += word.size();
  const std::size_t index = add(kind);
  m_nodes[index].next = static_cast<std::uint32_t>(index + 1);
  return true;
}

bool JsonTape::number() {
  double value = 0;
  const std::size_t size = scan_json_number(m_source.substr(m_pos), value);
  if (size == 0) return false;
  const std::size_t index = add(JsonKind::number);
  m_nodes[index] =
      JsonNode{JsonKind::number, static_cast<std::uint32_t>(index + 1),
               static_cast<std::uint32_t>(m_pos), static_cast<std::uint32_t>(size), value};
  m_pos += size;
  return true;
}

// Reads four hex digits, shifting the earlier ones up by four bits each time: 00E9 gives 0xE9, and
// m_pos ends behind them.
bool JsonTape::hex4(std::uint32_t& out) {
  if (m_pos + 4 > m_source.size()) return false;
  out = 0;
  for (int k = 0; k < 4; ++k) {
    const char c = m_source[m_pos++];
    std::uint32_t d;
    if (c >= '0' && c <= '9') {
      d = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      d = static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      d = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    out = out << 4 | d;
  }
  return true;
}

// Expects m_pos on the opening quote and appends the decoded text to m_strings. The string node is
// added only after the closing quote.
bool JsonTape::string() {
  ++m_pos;  // the opening quote
  const std::size_t begin = m_strings.size();
  for (;;) {
    if (m_pos >= m_source.size()) return false;
    const auto b = static_cast<unsigned char>(m_source[m_pos++]);
    if (b == '"') break;
    if (b < 0x20) return false;
    // Each high byte is one ISO-8859-1 character whose code point equals the byte, so it turns
    // into two UTF-8 bytes.
    if (b >= 0x80) {
      append_utf8(m_strings, b);
      continue;
    }
    if (b != '\\') {
      m_strings.push_back(static_cast<char>(b));
      continue;
    }
    if (m_pos >= m_source.size()) return false;
    const char e = m_source[m_pos++];
    switch (e) {
      case '"':
      case '\\':
      case '/':
        m_strings.push_back(e);
        break;
      case 'b':
        m_strings.push_back('\b');
        break;
      case 'f':
        m_strings.push_back('\f');
        break;
      case 'n':
        m_strings.push_back('\n');
        break;
      case 'r':
        m_strings.push_back('\r');
        break;
      case 't':
        m_strings.push_back('\t');
        break;
      case 'u': {
        std::uint32_t c = 0;
        if (!hex4(c)) return false;
        if (c >= 0xDC00 && c <= 0xDFFF) return false;  // a lone low surrogate
        if (c >= 0xD800 && c <= 0xDBFF) {
          std::uint32_t low = 0;
          if (m_source.substr(m_pos, 2) != "\\u") return false;
          m_pos += 2;
          if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
          // Joins a surrogate pair: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(m_strings, c);
        break;
      }
      default:
        return false;
    }
  }
  const std::size_t index = add(JsonKind::string);
  m_nodes[index] = JsonNode{JsonKind::string, static_cast<std::uint32_t>(index + 1),
                            static_cast<std::uint32_t>(begin),
                            static_cast<std::uint32_t>(m_strings.size() - begin), 0};
  return true;
}

}  // namespace quillon::wave

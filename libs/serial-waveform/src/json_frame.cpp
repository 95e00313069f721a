/*
 * Turns a parsed JSON object into a frame of numbers with optional channel names.
 * frame_from_object looks for "v", "values" and "ch" at the top level, and the helpers convert
 * elements through json_value_number, where NaN means that there is no number and rejects the
 * whole frame. The code walks a flat node list: a container's children follow it, and next gives
 * the index just past a node's subtree.
 */
#include "quillon/serial-waveform/json_frame.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "quillon/serial-waveform/number_text.hpp"

namespace quillon::wave {

namespace {

constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

// The text an array turns into when joined with "," (nested arrays joined the same way).
void join_array(const JsonTape& tape, std::size_t array, std::string& out) {
  const auto& nodes = tape.nodes();
  for (std::size_t i = array + 1; i < nodes[array].next;) {
    const JsonNode& prev = nodes[i - 1];
    // The node before a first child is the array itself, and its next lies beyond i. An empty
    // array has next equal to i, so [[],1] still gets its comma and joins to ",1".
    const bool first_child = prev.kind == JsonKind::array && prev.next > i;
    if (!first_child) out.push_back(',');
    const JsonNode& node = nodes[i];
    switch (node.kind) {
      // A null adds no text, so [null] joins to an empty string, which reads as 0.
      case JsonKind::null:
        break;
      case JsonKind::true_value:
        out.append("true");
        break;
      case JsonKind::false_value:
        out.append("false");
        break;
      case JsonKind::number:
      case JsonKind::string:
        out.append(tape.text(node));
        break;
      case JsonKind::object:
        out.append("[object Object]");
        i = node.next;
        continue;
      case JsonKind::array:
        break;  // its elements follow
    }
    ++i;
  }
}

struct Member {
  std::string_view key;
  std::size_t value;
};

// Members of the object at `object` in text order; a repeated key keeps its first position and
// takes the last value.
void collect_members(const JsonTape& tape, std::size_t object, std::vector<Member>& out) {
  const auto& nodes = tape.nodes();
  out.clear();
  std::unordered_map<std::string_view, std::size_t> positions;
  constexpr std::size_t k_linear = 16;
  // Key and value are adjacent nodes, so the value's next is the following key.
  for (std::size_t i = object + 1; i < nodes[object].next; i = nodes[i + 1].next) {
    const std::string_view key = tape.text(nodes[i]);
    std::size_t found = out.size();
    if (out.size() <= k_linear) {
      for (std::size_t k = 0; k < out.size(); ++k) {
        if (out[k].key == key) {
          found = k;
          break;
        }
      }
    } else {
      // The map is built once, when the list first exceeds k_linear members. Until then it stays
      // empty, and that emptiness marks it as unbuilt.
      if (positions.empty()) {
        for (std::size_t k = 0; k < out.size(); ++k) positions.emplace(out[k].key, k);
      }
      if (auto it = positions.find(key); it != positions.end()) found = it->second;
    }
    if (found < out.size()) {
      out[found].value = i + 1;
      continue;
    }
    if (!positions.empty()) positions.emplace(key, out.size());
    out.push_back(Member{key, i + 1});
  }
}

// Appends one number per direct element. A nested array is joined to text first, so an element [5]
// counts as 5 and [1,2] fails. On failure the values already added stay in the frame.
bool array_values(const JsonTape& tape, std::size_t array, DecodedFrame& frame,
                  std::string& scratch) {
  const auto& nodes = tape.nodes();
  for (std::size_t i = array + 1; i < nodes[array].next; i = nodes[i].next) {
    const double v = json_value_number(tape, i, scratch);
    if (std::isnan(v)) return false;
    frame.values.push_back(v);
  }
  return true;
}

// Emits the index-like keys in ascending order, then the others in text order, so keys b, 10, 2
// come out as 2, 10, b. The names move into the frame only after all values have converted.
bool channel_object(const JsonTape& tape, std::size_t object, DecodedFrame& frame,
                    std::string& scratch) {
  std::vector<Member> members;
  collect_members(tape, object, members);
  struct Indexed {
    std::uint32_t index;
    std::size_t member;
  };
  std::vector<Indexed> indexed;
  std::vector<std::size_t> others;
  for (std::size_t k = 0; k < members.size(); ++k) {
    std::uint32_t index = 0;
    if (is_array_index_key(members[k].key, index)) {
      indexed.push_back(Indexed{index, k});
    } else {
      others.push_back(k);
    }
  }
  std::sort(indexed.begin(), indexed.end(),
            [](const Indexed& a, const Indexed& b) { return a.index < b.index; });
  std::vector<std::string> names;
  names.reserve(members.size());
  auto take = [&](std::size_t k) {
    const double v = json_value_number(tape, members[k].value, scratch);
    if (std::isnan(v)) return false;
    frame.values.push_back(v);
    names.emplace_back(members[k].key);
    return true;
  };
  for (const Indexed& entry : indexed) {
    if (!take(entry.member)) return false;
  }
  for (std::size_t k : others) {
    if (!take(k)) return false;
  }
  frame.names = std::move(names);
  return true;
}

}  // namespace

// Accepts only canonical decimal text up to 4294967294, so "7" passes while "07" fails. The
// ten-character cap keeps v well within 64 bits, and value is written only on success.
bool is_array_index_key(std::string_view key, std::uint32_t& value) {
  if (key.empty() || key.size() > 10) return false;
  if (key.size() > 1 && key[0] == '0') return false;
  std::uint64_t v = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v > 4'294'967'294ULL) return false;
  value = static_cast<std::uint32_t>(v);
  return true;
}

// An empty string or empty array converts to 0, since number_text_value reads blank text as 0.
// scratch is overwritten when the node is an array.
double json_value_number(const JsonTape& tape, std::size_t index, std::string& scratch) {
  const JsonNode& node = tape.nodes()[index];
  switch (node.kind) {
    case JsonKind::null:
    case JsonKind::false_value:
      return 0.0;
    case JsonKind::true_value:
      return 1.0;
    case JsonKind::number:
      return node.number;
    case JsonKind::string:
      return number_text_value(tape.text(node));
    case JsonKind::array:
      scratch.clear();
      join_array(tape, index, scratch);
      return number_text_value(scratch);
    case JsonKind::object:
      return k_nan;
  }
  return k_nan;
}

bool frame_from_object(const JsonTape& tape, DecodedFrame& frame) {
  frame.values.clear();
  frame.names.reset();
  const auto& nodes = tape.nodes();
  if (nodes.empty() || nodes[0].kind != JsonKind::object) return false;
  constexpr std::size_t k_absent = static_cast<std::size_t>(-1);
  std::size_t v = k_absent;
  std::size_t values = k_absent;
  std::size_t ch = k_absent;
  for (std::size_t i = 1; i < nodes[0].next; i = nodes[i + 1].next) {
    const std::string_view key = tape.text(nodes[i]);
    // A repeated key overwrites the earlier index, so the last one wins.
    if (key == "v") v = i + 1;
    if (key == "values") values = i + 1;
    if (key == "ch") ch = i + 1;
  }
  std::string scratch;
  auto is = [&](std::size_t index, JsonKind kind) {
    return index != k_absent && nodes[index].kind == kind;
  };
  // The order sets the precedence. Once "v" is an array, a bad element in it fails the frame
  // without trying "values" or "ch".
  if (is(v, JsonKind::array)) return array_values(tape, v, frame, scratch);
  if (is(values, JsonKind::array)) return array_values(tape, values, frame, scratch);
  if (is(ch, JsonKind::array)) {
    if (!array_values(tape, ch, frame, scratch)) return false;
    std::vector<std::string> names;
    names.reserve(frame.values.size());
    for (std::size_t k = 0; k < frame.values.size(); ++k) names.push_back(std::to_string(k));
    frame.names = std::move(names);
    return true;
  }
  if (is(ch, JsonKind::object)) return channel_object(tape, ch, frame, scratch);
  return false;
}

}  // namespace quillon::wave

// Finds where JSON objects close: for every "{" of a byte stream, the position at which a brace
// scan started at it (depth counter, strings entered by a double quote, backslash escapes inside
// strings) returns to depth 0.
//
// The JSON decoder tries objects one "{" after another and, when one is abandoned, retries from
// the next "{" — which a plain rescan would make quadratic in the buffer size. Scans that are in
// the same string state at the same byte behave alike from there on, so all scans are run at
// once in at most three groups (outside a string, inside, just after a backslash), each byte is
// looked at once, and a group keeps its open scans keyed by depth offset: scans it opened itself
// on a stack (each new one is the shallowest), scans taken over from a merged group in a heap.
// Positions are absolute stream offsets. Owned by one JsonDecoder; not thread-safe.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace quillon::wave {

class BraceTracker {
 public:
  static constexpr std::uint64_t k_unclosed = UINT64_MAX;

  struct Open {
    std::uint64_t start = 0;
    std::uint64_t close = k_unclosed;  // position of the "}" that closes it
  };

  // Scans bytes that continue the stream at end().
  void feed(std::span<const std::uint8_t> bytes);

  // The first "{" at or after `from`; opens before `from` are forgotten.
  std::optional<Open> first_open(std::uint64_t from);

  // Forgets everything; the stream continues at `position`.
  void reset(std::uint64_t position);

  std::uint64_t end() const { return m_end; }
  std::size_t open_scans() const { return m_pending; }

 private:
  enum class State : std::uint8_t { outside, inside, escaped };
  struct Scan {
    std::int64_t key;  // depth is the group's level minus the key
    std::uint64_t start;
  };
  struct Group {
    bool live = false;
    State state = State::outside;
    std::int64_t level = 0;
    std::vector<Scan> stack;   // keys ascending
    std::vector<Scan> merged;  // max-heap by key
    std::size_t size() const { return stack.size() + merged.size(); }
    // Empties the slot, keeping its storage for the next group.
    void forget() {
      live = false;
      state = State::outside;
      level = 0;
      stack.clear();
      merged.clear();
    }
  };
  static bool by_key(const Scan& a, const Scan& b) { return a.key < b.key; }

  void byte(std::uint8_t cls, std::uint64_t position);
  void merge_same_states();
  Group* group_in(State state);
  void close_scans(Group& group, std::uint64_t position);
  void prune();

  std::array<Group, 3> m_groups;  // slots; after each byte at most one live group per state
  bool m_escaped_live = false;
  std::deque<Open> m_opens;  // every "{" not yet forgotten, in stream order
  std::uint64_t m_forgotten_before = 0;
  std::uint64_t m_end = 0;
  std::size_t m_pending = 0;  // scans held by the groups, forgotten ones included
};

}  // namespace quillon::wave

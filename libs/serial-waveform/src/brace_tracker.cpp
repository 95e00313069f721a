/*
 * Finds, in one pass over a byte stream, the "}" that balances each "{", as if a separate scan had
 * started outside any string at every "{". Scans that agree on their string state share a group
 * and differ only by key: a scan's depth is the group's level minus its key, so one level change
 * moves them all. Each byte first updates the string states, then groups that now agree are
 * merged, and only then does a brace open or close scans. Results collect in m_opens in stream
 * order, from which first_open discards those before the caller's position.
 */
#include "quillon/serial-waveform/brace_tracker.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillon::wave {

namespace {

enum Class : std::uint8_t { plain, quote, backslash, open, close };

constexpr std::array<std::uint8_t, 256> make_classes() {
  // Zero initialisation makes every byte not set below plain, the first enumerator.
  std::array<std::uint8_t, 256> classes{};
  classes['"'] = quote;
  classes['\\'] = backslash;
  classes['{'] = open;
  classes['}'] = close;
  return classes;
}
constexpr std::array<std::uint8_t, 256> k_classes = make_classes();

}  // namespace

void BraceTracker::feed(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    if (m_pending == 0) {
      // No scan is open: only a "{" matters.
      const void* open = std::memchr(data + i, '{', size - i);
      if (open == nullptr) break;
      i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(open) - data);
    } else if (!m_escaped_live) {
      // Plain bytes change nothing unless a scan sits right after a backslash.
      while (i < size && k_classes[data[i]] == plain) ++i;
      if (i == size) break;
    }
    byte(k_classes[data[i]], m_end + i);
    ++i;
  }
  m_end += size;
  // Scans whose start was forgotten stay in their groups until they close; with 10 opens kept,
  // pruning starts at 1045 pending scans.
  if (m_pending > 2 * m_opens.size() + 1024) prune();
}

BraceTracker::Group* BraceTracker::group_in(State state) {
  for (Group& g : m_groups) {
    if (g.live && g.state == state) return &g;
  }
  return nullptr;
}

void BraceTracker::merge_same_states() {
  if (static_cast<int>(m_groups[0].live) + m_groups[1].live + m_groups[2].live < 2) return;
  for (std::size_t i = 0; i < m_groups.size(); ++i) {
    for (std::size_t j = i + 1; j < m_groups.size(); ++j) {
      Group& a = m_groups[i];
      Group& b = m_groups[j];
      if (!a.live || !b.live || a.state != b.state) continue;
      // Merge the smaller group into the larger, re-keying by the difference of their levels.
      Group& large = a.size() >= b.size() ? a : b;
      Group& small = &large == &a ? b : a;
      // The shift preserves depth: key 0 at level 1, merged into level 3, becomes key 2, still
      // depth 1. Moved keys go to the heap because they could break the stack's ascending order.
      const std::int64_t shift = large.level - small.level;
      for (const auto* part : {&small.stack, &small.merged}) {
        for (const Scan& scan : *part) {
          large.merged.push_back(Scan{scan.key + shift, scan.start});
          std::push_heap(large.merged.begin(), large.merged.end(), by_key);
        }
      }
      small.forget();
    }
  }
}

void BraceTracker::byte(std::uint8_t cls, std::uint64_t position) {
  bool any_escaped = false;
  for (Group& g : m_groups) {
    if (!g.live) continue;
    switch (g.state) {
      case State::outside:
        if (cls == quote) g.state = State::inside;
        break;
      case State::inside:
        if (cls == quote) g.state = State::outside;
        if (cls == backslash) g.state = State::escaped;
        break;
      case State::escaped:
        g.state = State::inside;
        break;
    }
    any_escaped = any_escaped || g.state == State::escaped;
  }
  m_escaped_live = any_escaped;
  // A backslash needs no merge: it swaps inside and escaped and leaves outside alone, so distinct
  // states stay distinct.
  if (cls == plain || cls == quote) merge_same_states();

  if (cls == open) {
    merge_same_states();
    Group* out = group_in(State::outside);
    // After merging, live groups have distinct states and none is outside, so at most two are live
    // and a slot is free.
    if (out == nullptr) {
      for (Group& g : m_groups) {
        if (!g.live) {
          out = &g;
          break;
        }
      }
      out->live = true;
      out->state = State::outside;
      out->level = 0;
    }
    ++out->level;
    // For "{{}}" the keys are 0 and 1; the first "}" lowers the level to 1 and closes key 1, the
    // second closes key 0.
    out->stack.push_back(Scan{out->level - 1, position});
    ++m_pending;
    m_opens.push_back(Open{position, k_unclosed});
  } else if (cls == close) {
    merge_same_states();
    if (Group* out = group_in(State::outside)) {
      --out->level;
      close_scans(*out, position);
    }
  }
}

void BraceTracker::close_scans(Group& group, std::uint64_t position) {
  // Keys never exceed level - 1, so the scans reaching depth 0 hold the largest key.
  auto closed = [&](std::uint64_t start) {
    --m_pending;
    if (start < m_forgotten_before) return;
    // Binary search works because opens are appended in ascending stream position.
    auto it = std::lower_bound(m_opens.begin(), m_opens.end(), start,
                               [](const Open& o, std::uint64_t s) { return o.start < s; });
    if (it != m_opens.end() && it->start == start) it->close = position;
  };
  while (!group.stack.empty() && group.stack.back().key == group.level) {
    closed(group.stack.back().start);
    group.stack.pop_back();
  }
  while (!group.merged.empty() && group.merged.front().key == group.level) {
    closed(group.merged.front().start);
    std::pop_heap(group.merged.begin(), group.merged.end(), by_key);
    group.merged.pop_back();
  }
  // An emptied group must give up its slot and string state, or the next "{" could not rely on
  // finding a free one.
  if (group.size() == 0) group.forget();
}

// The limit only moves forward, so a smaller `from` than before has no effect. The entry returned
// stays queued and may still be unclosed.
std::optional<BraceTracker::Open> BraceTracker::first_open(std::uint64_t from) {
  m_forgotten_before = std::max(m_forgotten_before, from);
  while (!m_opens.empty() && m_opens.front().start < m_forgotten_before) m_opens.pop_front();
  if (m_opens.empty()) return std::nullopt;
  return m_opens.front();
}

void BraceTracker::prune() {
  m_pending = 0;
  m_escaped_live = false;
  for (Group& group : m_groups) {
    if (!group.live) continue;
    auto stale = [this](const Scan& scan) { return scan.start < m_forgotten_before; };
    std::erase_if(group.stack, stale);
    std::erase_if(group.merged, stale);
    // Erasing keeps the stack's order but can break the heap's, which closing relies on to find
    // the largest key.
    std::make_heap(group.merged.begin(), group.merged.end(), by_key);
    m_pending += group.size();
    if (group.size() == 0) group.forget();
    m_escaped_live = m_escaped_live || (group.live && group.state == State::escaped);
  }
}

void BraceTracker::reset(std::uint64_t position) {
  for (Group& group : m_groups) group.forget();
  m_escaped_live = false;
  m_opens.clear();
  m_forgotten_before = position;
  m_end = position;
  m_pending = 0;
}

}  // namespace quillon::wave

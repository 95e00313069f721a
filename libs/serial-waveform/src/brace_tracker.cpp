#include "quillon/serial-waveform/brace_tracker.hpp"

#include <algorithm>
#include <utility>

namespace quillon::wave {

namespace {

enum Class : std::uint8_t { plain, quote, backslash, open, close };

constexpr std::array<std::uint8_t, 256> make_classes() {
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
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    // Plain bytes change nothing unless a scan sits right after a backslash.
    if (!m_groups[escaped].live) {
      while (i < size && k_classes[bytes[i]] == plain) ++i;
      if (i == size) break;
    }
    byte(bytes[i], m_end + i);
    ++i;
  }
  m_end += size;
  if (m_pending > 2 * m_opens.size() + 1024) prune();
}

void BraceTracker::move(State from, State to, std::array<Group, 3>& next) {
  Group& source = m_groups[from];
  if (!source.live) return;
  Group& target = next[to];
  if (!target.live) {
    target = std::move(source);
    source = Group{};
    return;
  }
  // Merge the smaller group into the larger, re-keying by the difference of their levels.
  if (source.scans.size() > target.scans.size()) std::swap(source, target);
  const std::int64_t shift = target.level - source.level;
  for (const auto& [key, start] : source.scans) target.scans.emplace(key + shift, start);
  source = Group{};
}

void BraceTracker::byte(std::uint8_t b, std::uint64_t position) {
  const std::uint8_t cls = k_classes[b];
  std::array<Group, 3> next;
  switch (cls) {
    case quote:
      move(outside, inside, next);
      move(escaped, inside, next);
      move(inside, outside, next);
      break;
    case backslash:
      move(outside, outside, next);
      move(inside, escaped, next);
      move(escaped, inside, next);
      break;
    default:
      move(outside, outside, next);
      move(inside, inside, next);
      move(escaped, inside, next);
      break;
  }
  m_groups = std::move(next);

  Group& out = m_groups[outside];
  if (cls == open) {
    // The escaped group has moved on already; this brace counts only outside strings.
    if (out.live) ++out.level;
    if (!out.live) {
      out.live = true;
      out.level = 1;
    }
    out.scans.emplace(out.level - 1, position);
    ++m_pending;
    m_opens.push_back(Open{position, k_unclosed});
  } else if (cls == close && out.live) {
    --out.level;
    close_scans(out, position);
  }
}

void BraceTracker::close_scans(Group& group, std::uint64_t position) {
  // Keys never exceed level - 1, so the scans reaching depth 0 hold the largest key.
  while (!group.scans.empty()) {
    auto last = std::prev(group.scans.end());
    if (last->first != group.level) break;
    const std::uint64_t start = last->second;
    group.scans.erase(last);
    --m_pending;
    if (start >= m_forgotten_before) {
      auto it = std::lower_bound(m_opens.begin(), m_opens.end(), start,
                                 [](const Open& o, std::uint64_t s) { return o.start < s; });
      if (it != m_opens.end() && it->start == start) it->close = position;
    }
  }
  if (group.scans.empty()) group = Group{};
}

std::optional<BraceTracker::Open> BraceTracker::first_open(std::uint64_t from) {
  m_forgotten_before = std::max(m_forgotten_before, from);
  while (!m_opens.empty() && m_opens.front().start < m_forgotten_before) m_opens.pop_front();
  if (m_opens.empty()) return std::nullopt;
  return m_opens.front();
}

void BraceTracker::prune() {
  m_pending = 0;
  for (Group& group : m_groups) {
    if (!group.live) continue;
    std::erase_if(group.scans,
                  [this](const auto& entry) { return entry.second < m_forgotten_before; });
    m_pending += group.scans.size();
    if (group.scans.empty()) group = Group{};
  }
}

void BraceTracker::reset(std::uint64_t position) {
  m_groups = {};
  m_opens.clear();
  m_forgotten_before = position;
  m_end = position;
  m_pending = 0;
}

}  // namespace quillon::wave

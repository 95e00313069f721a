/*
 * Checks framing settings before taking the lock, stores them under it and raises a revision, so
 * that a reader needs a new copy through get() only after a change.
 */
#include "quillon/serial-session/frame_rule.hpp"

#include <string>

namespace quillon::session {

namespace {
struct Bounds {
  bool operator()(const TimeoutRule&) const { return true; }
  bool operator()(const DelimiterRule& r) const {
    // With neither a head nor a tail, no byte could end a frame.
    return r.head.size() <= max_delimiter && r.tail.size() <= max_delimiter &&
           !(r.head.empty() && r.tail.empty());
  }
  // A length of 0 would keep Framer::push_fixed from consuming any bytes.
  bool operator()(const FixedRule& r) const { return r.length >= 1 && r.length <= 65536; }
  bool operator()(const LengthRule& r) const {
    return r.offset <= 1024 && (r.width == 1 || r.width == 2 || r.width == 4) &&
           r.adjust >= -65536 && r.adjust <= 65536;
  }
};
}  // namespace

bool rule_in_bounds(const FrameRule& rule) { return std::visit(Bounds{}, rule); }

Status FramingSettingsStore::configure(std::uint64_t timeout_ms, FrameRule rule,
                                       std::uint64_t generation) {
  if (timeout_ms < 1 || timeout_ms > 60000) {
    return Error{"error.serial.framing", std::to_string(timeout_ms)};
  }
  if (!rule_in_bounds(rule)) return Error{"error.serial.frameRule", std::to_string(timeout_ms)};
  std::lock_guard lock(m_mutex);
  // An older generation is ignored yet reported as success; an equal one is stored.
  if (generation < m_settings.generation) return {};
  m_settings = FramingSettings{std::move(rule), static_cast<std::uint32_t>(timeout_ms), generation};
  // Raised after the store and inside the lock, so whoever sees the new revision gets these
  // settings or later ones.
  m_revision.fetch_add(1, std::memory_order_release);
  return {};
}

FramingSettings FramingSettingsStore::get() const {
  std::lock_guard lock(m_mutex);
  return m_settings;
}

}  // namespace quillon::session

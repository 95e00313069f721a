// FrameRule and the framing settings the page chooses; FramingSettingsStore keeps them for the
// session (they outlive connections).
//
// The store is written by the configure command on any thread and read by every reader at each
// of its events; both sides take its lock. A revision number lets a reader skip the copy when
// nothing changed.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <variant>
#include <vector>

#include "quillon/serial-driver/result.hpp"

namespace quillon::session {

struct TimeoutRule {
  bool operator==(const TimeoutRule&) const = default;
};
// A complete head starts a frame, a complete tail ends it (and belongs to it).
struct DelimiterRule {
  std::vector<std::uint8_t> head;
  std::vector<std::uint8_t> tail;
  bool operator==(const DelimiterRule&) const = default;
};
struct FixedRule {
  std::uint32_t length = 1;
  bool operator==(const FixedRule&) const = default;
};
// `width` bytes at `offset` hold L; the frame is L + `adjust` bytes long.
struct LengthRule {
  std::uint32_t offset = 0;
  std::uint8_t width = 1;
  bool big_endian = false;
  std::int32_t adjust = 0;
  bool operator==(const LengthRule&) const = default;
};
using FrameRule = std::variant<TimeoutRule, DelimiterRule, FixedRule, LengthRule>;

inline constexpr std::size_t max_delimiter = 16;

bool rule_in_bounds(const FrameRule& rule);

struct FramingSettings {
  FrameRule rule = TimeoutRule{};
  std::uint32_t timeout_ms = 100;
  std::uint64_t generation = 0;
  bool operator==(const FramingSettings&) const = default;
};

class FramingSettingsStore {
 public:
  // Refuses a timeout outside 1..60000 ("error.serial.framing") and a rule out of bounds
  // ("error.serial.frameRule"), both with the timeout as detail. A generation older than the
  // stored one changes nothing: that call was overtaken by a newer one.
  Status configure(std::uint64_t timeout_ms, FrameRule rule, std::uint64_t generation);

  FramingSettings get() const;
  std::uint64_t revision() const { return m_revision.load(std::memory_order_acquire); }

 private:
  mutable std::mutex m_mutex;
  FramingSettings m_settings;
  std::atomic<std::uint64_t> m_revision{0};
};

}  // namespace quillon::session

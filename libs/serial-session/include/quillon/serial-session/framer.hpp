// Framer: cuts one connection's received bytes into frames by the framing rule, and always also
// by idle time. Output is DataChunks in stream order: pieces of the open frame (one per read at
// most), end markers, and runs of complete frames.
//
// Owned and called by one reader thread only. Time is passed in (taken once per reader event), so
// the framer is a pure state machine. Every call appends its chunks to `out`.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "quillon/serial-session/data_chunk.hpp"
#include "quillon/serial-session/frame_counter.hpp"
#include "quillon/serial-session/frame_rule.hpp"

namespace quillon::session {

class Framer {
 public:
  explicit Framer(FrameCounter& counter);

  const FramingSettings& settings() const { return m_settings; }
  bool frame_open() const { return m_open; }

  // Takes the new generation, flushes with the old rule, then takes the new rule and timeout.
  // Does nothing when `settings` equal the current ones.
  void apply(const FramingSettings& settings, std::vector<DataChunk>& out);

  // Ends the open frame when the line has been quiet for the timeout since its last byte.
  void idle_check(TimePoint now, std::vector<DataChunk>& out);

  void push(std::span<const std::uint8_t> bytes, TimePoint now, std::vector<DataChunk>& out);

  // Ends the open frame (idle), releasing bytes held back as a possible head.
  void flush(std::vector<DataChunk>& out);

 private:
  void open_frame();
  void plain_step(std::uint8_t b, std::vector<DataChunk>& out);
  // The same as plain_step for each byte, a slice at a time where the rule allows it.
  void plain_run(std::span<const std::uint8_t> bytes, std::vector<DataChunk>& out);
  void push_fixed(std::uint32_t length, std::span<const std::uint8_t> bytes,
                  std::vector<DataChunk>& out);
  void push_tail(const std::vector<std::uint8_t>& tail, std::span<const std::uint8_t> bytes,
                 std::vector<DataChunk>& out);
  void push_length(std::span<const std::uint8_t> bytes, std::vector<DataChunk>& out);
  void push_head(const std::vector<std::uint8_t>& head, std::span<const std::uint8_t> bytes,
                 std::vector<DataChunk>& out);
  void remember_tail_window(std::size_t tail_size, std::span<const std::uint8_t> appended);
  void head_step(std::uint8_t b, std::vector<DataChunk>& out);
  void end_frame(bool idle, std::vector<DataChunk>& out);
  void hand_out_pending(std::vector<DataChunk>& out);
  bool head_window_is_prefix() const;

  FrameCounter& m_counter;
  FramingSettings m_settings;
  TimePoint m_now{};

  bool m_open = false;
  TimePoint m_last_byte_at{};
  std::uint64_t m_frame_id = 0;
  std::uint64_t m_emitted = 0;
  std::vector<std::uint8_t> m_pending;

  std::array<std::uint8_t, max_delimiter> m_window{};
  std::size_t m_window_len = 0;
  bool m_length_known = false;
  std::uint64_t m_expected = 0;

  std::array<std::uint8_t, max_delimiter> m_head_window{};
  std::size_t m_head_len = 0;
};

}  // namespace quillon::session

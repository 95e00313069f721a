/*
 * Cuts received bytes into frames by the current rule and appends the results to the caller's
 * list. push() gathers bytes in m_pending; a frame that ends with all of it still there joins a
 * run, otherwise the rest leaves as a piece and a marker ends it. The size of the open frame is
 * m_emitted, the part already handed out, plus m_pending. idle_check() and apply() close the open
 * frame through flush(). A possible head start is held in m_head_window, outside m_pending, until
 * it is decided.
 */
#include "quillon/serial-session/framer.hpp"

#include <algorithm>
#include <cstring>

namespace quillon::session {

Framer::Framer(FrameCounter& counter) : m_counter(counter) {}

void Framer::apply(const FramingSettings& settings, std::vector<DataChunk>& out) {
  if (settings == m_settings) return;
  // The flush already carries the new generation, but cuts with the old rule.
  m_settings.generation = settings.generation;
  flush(out);
  // Assigned last, because flush() still needs the old rule for held head bytes and a partly read
  // tail. After the flush both windows are empty for the new rule.
  m_settings = settings;
}

void Framer::idle_check(TimePoint now, std::vector<DataChunk>& out) {
  if (m_open && now - m_last_byte_at >= std::chrono::milliseconds(m_settings.timeout_ms)) {
    flush(out);
  }
}

void Framer::open_frame() {
  if (m_open) return;
  m_open = true;
  // The id is drawn only when bytes arrive, so silence uses none up.
  m_frame_id = m_counter.next();
  m_emitted = 0;
}

void Framer::push(std::span<const std::uint8_t> bytes, TimePoint now, std::vector<DataChunk>& out) {
  if (bytes.empty()) return;
  m_now = now;
  if (std::holds_alternative<TimeoutRule>(m_settings.rule)) {
    open_frame();
    m_last_byte_at = now;
    // This rule finds no end in the bytes themselves, so they go out at once as a piece, and only
    // a later flush() adds the end marker.
    out.push_back(DataChunk{
        {bytes.begin(), bytes.end()}, m_frame_id, false, {}, m_settings.generation, false});
    m_emitted += bytes.size();
    return;
  }
  const auto* delimiter = std::get_if<DelimiterRule>(&m_settings.rule);
  if (delimiter != nullptr && !delimiter->head.empty()) {
    push_head(delimiter->head, bytes, out);
  } else {
    plain_run(bytes, out);
  }
  hand_out_pending(out);
}

void Framer::plain_run(std::span<const std::uint8_t> bytes, std::vector<DataChunk>& out) {
  if (bytes.empty()) return;
  if (const auto* fixed = std::get_if<FixedRule>(&m_settings.rule)) {
    push_fixed(fixed->length, bytes, out);
  } else if (std::holds_alternative<LengthRule>(m_settings.rule)) {
    push_length(bytes, out);
  } else if (const auto* delimiter = std::get_if<DelimiterRule>(&m_settings.rule)) {
    push_tail(delimiter->tail, bytes, out);
  }
}

void Framer::push_fixed(std::uint32_t length, std::span<const std::uint8_t> bytes,
                        std::vector<DataChunk>& out) {
  // Only the count decides a fixed frame, so whole slices go at once.
  while (!bytes.empty()) {
    open_frame();
    m_last_byte_at = m_now;
    // This stays below length because a full frame is ended at once, so the subtraction cannot
    // wrap. With length 8, 3 bytes handed out and 12 arriving, 5 end the frame and 7 start the
    // next.
    const std::uint64_t have = m_emitted + m_pending.size();
    const auto take =
        static_cast<std::size_t>(std::min<std::uint64_t>(length - have, bytes.size()));
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.begin() + static_cast<long>(take));
    bytes = bytes.subspan(take);
    if (m_emitted + m_pending.size() >= length) end_frame(false, out);
  }
}

void Framer::push_length(std::span<const std::uint8_t> bytes, std::vector<DataChunk>& out) {
  while (!bytes.empty()) {
    if (!m_length_known) {
      plain_step(bytes.front(), out);  // the bytes up to the length field, one by one
      bytes = bytes.subspan(1);
      continue;
    }
    // The total is known: the rest of the frame goes at once.
    const std::uint64_t have = m_emitted + m_pending.size();
    // m_expected is above have here: plain_step() has already ended a frame that was complete at
    // its length field.
    const auto take =
        static_cast<std::size_t>(std::min<std::uint64_t>(m_expected - have, bytes.size()));
    m_last_byte_at = m_now;
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.begin() + static_cast<long>(take));
    bytes = bytes.subspan(take);
    if (m_emitted + m_pending.size() >= m_expected) end_frame(false, out);
  }
}

void Framer::remember_tail_window(std::size_t tail_size, std::span<const std::uint8_t> appended) {
  if (appended.size() >= tail_size) {
    std::memcpy(m_window.data(), appended.data() + appended.size() - tail_size, tail_size);
    m_window_len = tail_size;
    return;
  }
  // With a tail of 4 bytes, 3 in the window and 2 appended, the last 2 old bytes stay and the new
  // ones follow.
  const std::size_t keep = std::min(m_window_len, tail_size - appended.size());
  std::memmove(m_window.data(), m_window.data() + m_window_len - keep, keep);
  std::memcpy(m_window.data() + keep, appended.data(), appended.size());
  m_window_len = keep + appended.size();
}

void Framer::push_tail(const std::vector<std::uint8_t>& tail, std::span<const std::uint8_t> bytes,
                       std::vector<DataChunk>& out) {
  if (bytes.empty()) return;
  open_frame();
  m_last_byte_at = m_now;
  // Without a tail only a new head or a flush ends the frame.
  if (tail.empty()) {
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    return;
  }
  const std::size_t tl = tail.size();
  const std::uint8_t last = tail.back();
  std::size_t from = 0;  // start of the current frame's part of `bytes`
  std::size_t search = 0;
  while (search < bytes.size()) {
    // The search is for the tail's last byte; the full comparison runs only on a hit.
    const auto* hit = static_cast<const std::uint8_t*>(
        std::memchr(bytes.data() + search, last, bytes.size() - search));
    if (hit == nullptr) break;
    const std::size_t i = static_cast<std::size_t>(hit - bytes.data());
    const std::size_t in_frame = i + 1 - from;  // bytes of this frame inside `bytes`, up to i
    bool match;
    if (in_frame >= tl) {
      match = std::memcmp(bytes.data() + i + 1 - tl, tail.data(), tl) == 0;
    } else {
      // The tail began in an earlier read: the window holds this frame's last bytes.
      const std::size_t early = tl - in_frame;
      // If a tail CR LF is split between reads, LF comes at i = 0 and early is 1, so CR must be
      // the window's last byte. A frame end empties the window, so bytes of an earlier frame never
      // count.
      match = m_window_len >= early &&
              std::memcmp(m_window.data() + m_window_len - early, tail.data(), early) == 0 &&
              std::memcmp(bytes.data() + from, tail.data() + early, in_frame) == 0;
    }
    search = i + 1;
    if (!match) continue;
    m_pending.insert(m_pending.end(), bytes.begin() + static_cast<long>(from),
                     bytes.begin() + static_cast<long>(i + 1));
    end_frame(false, out);
    from = i + 1;
    // If the tail was the end of this read, no frame opens until more bytes come.
    if (from < bytes.size()) {
      open_frame();
      m_last_byte_at = m_now;
    }
  }
  if (from < bytes.size()) {
    const auto rest = bytes.subspan(from);
    m_pending.insert(m_pending.end(), rest.begin(), rest.end());
    remember_tail_window(tl, rest);
  }
}

void Framer::push_head(const std::vector<std::uint8_t>& head, std::span<const std::uint8_t> bytes,
                       std::vector<DataChunk>& out) {
  while (!bytes.empty()) {
    if (m_head_len == 0) {
      // Bytes before the next possible head start are plain bytes of the current frame.
      const auto* hit =
          static_cast<const std::uint8_t*>(std::memchr(bytes.data(), head.front(), bytes.size()));
      const std::size_t plain =
          hit == nullptr ? bytes.size() : static_cast<std::size_t>(hit - bytes.data());
      plain_run(bytes.first(plain), out);
      bytes = bytes.subspan(plain);
      if (bytes.empty()) break;
    }
    head_step(bytes.front(), out);
    bytes = bytes.subspan(1);
  }
}

void Framer::hand_out_pending(std::vector<DataChunk>& out) {
  if (m_pending.empty()) return;
  m_emitted += m_pending.size();
  out.push_back(
      DataChunk{std::move(m_pending), m_frame_id, false, {}, m_settings.generation, false});
  m_pending.clear();
}

bool Framer::head_window_is_prefix() const {
  const auto& head = std::get<DelimiterRule>(m_settings.rule).head;
  return m_head_len <= head.size() &&
         std::equal(m_head_window.begin(), m_head_window.begin() + m_head_len, head.begin());
}

void Framer::head_step(std::uint8_t b, std::vector<DataChunk>& out) {
  const auto& head = std::get<DelimiterRule>(m_settings.rule).head;
  open_frame();
  m_last_byte_at = m_now;
  m_head_window[m_head_len++] = b;
  // Releases bytes from the front until the rest could start a head. With head AAB and input AAAB,
  // the third A releases the first as a plain byte and leaves AA, and B then completes the head.
  while (m_head_len > 0 && !head_window_is_prefix()) {
    const std::uint8_t first = m_head_window[0];
    std::memmove(m_head_window.data(), m_head_window.data() + 1, m_head_len - 1);
    --m_head_len;
    plain_step(first, out);
  }
  if (m_head_len == 0) return;
  // plain_step() may have ended the frame on a released byte; the bytes still held need an open
  // one, or idle_check() and flush() would pass them over.
  open_frame();
  m_last_byte_at = m_now;
  if (m_head_len != head.size()) return;
  // If nothing precedes the head, the frame opened for its first byte is already the right one.
  if (m_emitted + m_pending.size() > 0) {
    end_frame(false, out);
    open_frame();
    m_last_byte_at = m_now;
  }
  // The head bypasses the tail window, so a tail cannot match with bytes of the head.
  m_pending.insert(m_pending.end(), m_head_window.begin(), m_head_window.begin() + m_head_len);
  m_head_len = 0;
}

void Framer::plain_step(std::uint8_t b, std::vector<DataChunk>& out) {
  open_frame();
  m_last_byte_at = m_now;
  m_pending.push_back(b);
  const std::uint64_t n = m_emitted + m_pending.size();

  if (const auto* fixed = std::get_if<FixedRule>(&m_settings.rule)) {
    if (n >= fixed->length) end_frame(false, out);
  } else if (const auto* length = std::get_if<LengthRule>(&m_settings.rule)) {
    // n counts this byte, so with offset 2 and width 2 the field is the third and fourth byte.
    if (n > length->offset && m_window_len < length->width) {
      m_window[m_window_len++] = b;
      if (m_window_len == length->width) {
        std::uint64_t declared = 0;
        for (std::size_t i = 0; i < m_window_len; ++i) {
          // Bytes 01 02 give 258 in big-endian order and 513 in little-endian order.
          const std::size_t at = length->big_endian ? i : m_window_len - 1 - i;
          declared = declared << 8 | m_window[at];
        }
        const std::int64_t total = static_cast<std::int64_t>(declared) + length->adjust;
        // With adjust 4, a declared 10 gives 14 bytes. A total below the bytes already present
        // becomes n, and the frame ends with its length field.
        m_expected = std::max<std::int64_t>(static_cast<std::int64_t>(n), total);
        m_length_known = true;
      }
    }
    if (m_length_known && n >= m_expected) end_frame(false, out);
  } else if (const auto* delimiter = std::get_if<DelimiterRule>(&m_settings.rule)) {
    const auto& tail = delimiter->tail;
    if (tail.empty()) return;
    if (m_window_len == tail.size()) {
      std::memmove(m_window.data(), m_window.data() + 1, m_window_len - 1);
      --m_window_len;
    }
    m_window[m_window_len++] = b;
    if (b == tail.back() && m_window_len == tail.size() &&
        std::equal(tail.begin(), tail.end(), m_window.begin())) {
      end_frame(false, out);
    }
  }
}

void Framer::end_frame(bool idle, std::vector<DataChunk>& out) {
  const std::uint64_t generation = m_settings.generation;
  if (m_emitted == 0 && !m_pending.empty()) {
    const auto length = static_cast<std::uint32_t>(m_pending.size());
    // A run has one generation and one idle flag for all its frames, so a frame that differs in
    // either starts another.
    if (!out.empty() && out.back().is_run() && out.back().generation == generation &&
        out.back().idle == idle) {
      DataChunk& run = out.back();
      run.data.insert(run.data.end(), m_pending.begin(), m_pending.end());
      run.frames.push_back(length);
      run.frame_id = m_frame_id;
      m_pending.clear();
    } else {
      out.push_back(DataChunk{std::move(m_pending), m_frame_id, false, {length}, generation, idle});
      m_pending.clear();
    }
  } else {
    if (!m_pending.empty()) {
      out.push_back(DataChunk{std::move(m_pending), m_frame_id, false, {}, generation, false});
      m_pending.clear();
    }
    out.push_back(DataChunk{{}, m_frame_id, true, {}, generation, idle});
  }
  // m_head_len is left alone, as head_step() may still hold bytes that come after this end.
  m_open = false;
  m_emitted = 0;
  m_window_len = 0;
  m_length_known = false;
  m_expected = 0;
}

void Framer::flush(std::vector<DataChunk>& out) {
  if (!m_open) return;
  const std::size_t held = m_head_len;
  m_head_len = 0;
  // No more bytes can complete the head, so the held ones become plain. If they complete a tail,
  // the frame is already closed and no idle end is added.
  for (std::size_t i = 0; i < held; ++i) plain_step(m_head_window[i], out);
  if (m_open) end_frame(true, out);
}

}  // namespace quillon::session

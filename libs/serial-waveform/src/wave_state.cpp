/*
 * Guards a decoder and a sample store with one mutex, so that feeding, viewing and editing may
 * come from different threads. Bytes enter through feed, run through the decoder and reach the
 * store frame by frame through a sink. Readers receive copies or computed results rather than
 * references into the store, so they can use them after the lock is released.
 */
#include "quillon/serial-waveform/wave_state.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "quillon/serial-waveform/decimal_text.hpp"
#include "quillon/serial-waveform/view_decimation.hpp"

namespace quillon::wave {

namespace {

// Counts only frames the store accepted, so empty frames and those arriving during a pause are
// left out.
class StoreSink final : public FrameSink {
 public:
  explicit StoreSink(SampleStore& store) : m_store(store) {}
  void on_frame(const DecodedFrame& frame) override {
    if (m_store.append(frame)) ++stored;
  }
  std::size_t stored = 0;

 private:
  SampleStore& m_store;
};

std::optional<double> finite(double v) {
  return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

ChannelRecord record_of(const WaveChannel& channel) {
  const ChannelSettings& s = channel.settings();
  ChannelRecord r;
  r.protocol_key = channel.protocol_key();
  r.name = s.name;
  r.color = s.color;
  r.visible = s.visible;
  r.gain = s.gain;
  r.offset = s.offset;
  r.base = channel.base();
  r.end = channel.end();
  // The statistics and the last sample are passed on without applying gain or offset, which travel
  // beside them in the record.
  r.min = finite(channel.min());
  r.max = finite(channel.max());
  // A count of zero makes this division NaN or infinite, which finite turns into an absent mean.
  r.mean = finite(channel.sum() / static_cast<double>(channel.count()));
  if (!channel.samples().empty()) r.last = finite(channel.samples().back());
  return r;
}

// A sample index from a window bound, clamped to what a store can hold.
std::uint64_t index_from(double bound) {
  constexpr double k_far = 9.0e18;
  // The negated comparison sends NaN to 0 along with negative bounds.
  if (!(bound > 0)) return 0;
  // Converting a double beyond the integer's range is undefined in C++, so large bounds are capped
  // before the cast.
  if (bound >= k_far) return static_cast<std::uint64_t>(k_far);
  return static_cast<std::uint64_t>(bound);
}

// Accepts # followed by exactly six hex digits in either case; the short form "#fff" is refused.
bool is_color(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return false;
  for (char c : text.substr(1)) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

}  // namespace

std::size_t WaveState::feed(std::span<const std::uint8_t> bytes) {
  std::lock_guard lock(m_mutex);
  StoreSink sink(m_store);
  m_decoder.feed(bytes, sink);
  return sink.stored;
}

void WaveState::resync_for_open() {
  std::lock_guard lock(m_mutex);
  m_decoder.resync_for_open();
}

WaveSummary WaveState::summary() const {
  std::lock_guard lock(m_mutex);
  WaveSummary s;
  s.generation = m_store.generation();
  s.revision = m_store.revision();
  s.protocol = m_decoder.mode();
  s.detected = m_decoder.detected();
  s.paused = m_store.paused();
  s.channels.reserve(m_store.channels().size());
  for (const WaveChannel& channel : m_store.channels()) s.channels.push_back(record_of(channel));
  return s;
}

Result<WaveView> WaveState::view(const ViewRequest& request) const {
  // NaN compares false and would slip past start > end, hence the finite checks. A window whose
  // start equals its end is valid.
  if (!std::isfinite(request.start) || !std::isfinite(request.end) || request.start > request.end ||
      request.width < 1 || request.width > k_max_view_width) {
    return Error{"error.wave.viewport", ""};
  }
  // Takes in samples just outside the window, with hi exclusive: 10.4 to 20.2 gives lo 9 and hi
  // 23, so samples 9 to 22.
  const std::uint64_t lo = index_from(std::floor(request.start) - 1);
  const std::uint64_t hi = index_from(std::ceil(request.end) + 2);
  const auto width = static_cast<std::size_t>(request.width);

  std::lock_guard lock(m_mutex);
  WaveView view;
  view.generation = m_store.generation();
  view.revision = m_store.revision();
  view.request = request.request;
  // The range starts inverted so that the first finite value replaces both ends. If none arrives,
  // min stays above max and the view's bounds remain unset.
  ValueRange range{std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()};
  const auto& channels = m_store.channels();
  for (std::size_t i = 0; i < channels.size(); ++i) {
    const WaveChannel& channel = channels[i];
    if (!channel.settings().visible) continue;
    WaveTrace trace;
    // Hidden channels are skipped, so the trace carries the channel's own index rather than its
    // place in the list.
    trace.channel = i;
    // decimate_channel subtracts the base in unsigned arithmetic, so first must not lie below it.
    // When the window misses the channel's samples, last is not above first and the trace is
    // returned without points.
    const std::uint64_t first = std::max(lo, channel.base());
    const std::uint64_t last = std::min(hi, channel.end());
    decimate_channel(channel, first, last, width, trace.points, range);
    view.traces.push_back(std::move(trace));
  }
  if (range.min <= range.max) {
    view.min = range.min;
    view.max = range.max;
  }
  return view;
}

Result<std::vector<std::optional<double>>> WaveState::cursor(double sample) const {
  if (!std::isfinite(sample) || sample < 0)
    return Error{"error.wave.viewport", decimal_text(sample)};
  // Snaps to the nearest sample, halves going up: 12.5 reads sample 13.
  const double rounded = std::round(sample);
  std::lock_guard lock(m_mutex);
  std::vector<std::optional<double>> values;
  values.reserve(m_store.channels().size());
  for (const WaveChannel& channel : m_store.channels()) {
    // Comparing as doubles rejects oversized positions before the integer cast below.
    const bool inside = rounded >= static_cast<double>(channel.base()) &&
                        rounded < static_cast<double>(channel.end());
    if (!inside) {
      // Keeps one entry per channel, so a position in the result matches the channel index.
      values.push_back(std::nullopt);
      continue;
    }
    const auto s = static_cast<std::uint64_t>(rounded);
    const ChannelSettings& settings = channel.settings();
    values.push_back(
        finite(static_cast<double>(channel.sample(s)) * settings.gain + settings.offset));
  }
  return values;
}

Status WaveState::edit_channel(std::int64_t index, const ChannelEdit& edit) {
  std::lock_guard lock(m_mutex);
  auto& channels = m_store.channels();
  // All checks come before the first write, so a rejected edit changes nothing. The sign is tested
  // before the cast, which would turn -1 into a huge index. Gain must be finite and non-zero
  // because decimation relies on display values being monotonic in the raw ones.
  const bool valid = index >= 0 && static_cast<std::uint64_t>(index) < channels.size() &&
                     edit.gain != 0 && std::isfinite(edit.gain) && std::isfinite(edit.offset) &&
                     is_color(edit.color);
  if (!valid) return Error{"error.wave.channel", std::to_string(index)};
  const auto position = static_cast<std::size_t>(index);
  ChannelSettings& s = channels[position].settings();
  // An empty name falls back to the positional one, even for a channel that has a protocol key.
  s.name = edit.name.empty() ? WaveChannel::default_name(position) : edit.name;
  s.color = edit.color;
  s.visible = edit.visible;
  s.gain = edit.gain;
  s.offset = edit.offset;
  m_store.bump_revision();
  return {};
}

void WaveState::set_paused(bool paused) {
  std::lock_guard lock(m_mutex);
  m_store.set_paused(paused);
}

void WaveState::clear() {
  std::lock_guard lock(m_mutex);
  m_store.clear();
  // A new decoder in the same mode discards partial input, and automatic mode has to detect the
  // protocol again.
  m_decoder = WaveDecoder(m_decoder.mode());
}

Status WaveState::set_protocol(std::string_view mode) {
  const std::optional<Protocol> protocol = parse_protocol(mode);
  if (!protocol) return Error{"error.wave.protocol", std::string(mode)};
  std::lock_guard lock(m_mutex);
  // Choosing the current mode again must not replace the decoder, which would lose partial input
  // and a detection already made.
  if (*protocol == m_decoder.mode()) return {};
  m_decoder = WaveDecoder(*protocol);
  m_store.bump_generation();
  return {};
}

std::vector<CsvChannel> WaveState::csv_snapshot() const {
  std::lock_guard lock(m_mutex);
  std::vector<CsvChannel> copy;
  copy.reserve(m_store.channels().size());
  for (const WaveChannel& channel : m_store.channels()) {
    CsvChannel c;
    c.name = channel.settings().name;
    c.gain = channel.settings().gain;
    c.offset = channel.settings().offset;
    c.base = channel.base();
    // The ring may wrap, so its samples come as two spans; appending older before newer restores
    // time order.
    const auto [older, newer] = channel.samples().pieces(0, channel.samples().size());
    c.samples.reserve(older.size() + newer.size());
    c.samples.insert(c.samples.end(), older.begin(), older.end());
    c.samples.insert(c.samples.end(), newer.begin(), newer.end());
    copy.push_back(std::move(c));
  }
  return copy;
}

std::uint64_t WaveState::dropped_values() const {
  std::lock_guard lock(m_mutex);
  return m_store.dropped_values();
}

// Includes bytes staged for detection as well as those waiting inside the protocol decoders.
std::size_t WaveState::decoder_buffered() const {
  std::lock_guard lock(m_mutex);
  return m_decoder.buffered();
}

}  // namespace quillon::wave

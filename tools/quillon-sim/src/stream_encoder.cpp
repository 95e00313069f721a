/*
 * Produces the bytes of the generated streams and appends them to a buffer the caller owns. Sample
 * streams compute one value per channel from a running sample index and then format that set as a
 * line or a binary frame. The index and the random generator carry on between calls, so the signal
 * continues smoothly however the caller splits its batches.
 */
#include "stream_encoder.hpp"

#include <cmath>
#include <cstring>
#include <numbers>

#include <fmt/format.h>

namespace quillon::sim {

StreamEncoder::StreamEncoder(const Options& options)
    : m_options(options), m_random(options.seed), m_values(options.channels) {}

double StreamEncoder::value(std::uint32_t channel, double t) {
  const Wave wave = m_options.waves[channel % m_options.waves.size()];
  // Channels differ in phase and amplitude so they are told apart on a chart.
  const double phase = static_cast<double>(channel) / static_cast<double>(m_options.channels);
  const double amplitude = 1.0 + channel;
  // Counted in periods, so its fractional part is the position within the wave. Channel 1 of 4
  // starts at 0.25 with amplitude 2, so its sine begins at its peak of 2.
  const double x = m_options.frequency * t + phase;
  switch (wave) {
    case Wave::sine:
      return amplitude * std::sin(2 * std::numbers::pi * x);
    case Wave::square:
      return amplitude * (x - std::floor(x) < 0.5 ? 1.0 : -1.0);
    case Wave::saw:
      return amplitude * (2 * (x - std::floor(x)) - 1);
    case Wave::noise:
      return amplitude * std::uniform_real_distribution<double>(-1.0, 1.0)(m_random);
  }
  return 0;
}

namespace {
void append_text(std::vector<std::uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}
}  // namespace

void StreamEncoder::append_samples(std::uint64_t count, std::vector<std::uint8_t>& out) {
  // A rate of 0 sets no spacing between samples and cannot be divided by, so time then advances 1
  // ms per sample: index 500 is at 0.5 s.
  const double rate = m_options.rate > 0 ? m_options.rate : 1000;
  for (std::uint64_t n = 0; n < count; ++n, ++m_index) {
    const double t = static_cast<double>(m_index) / rate;
    for (std::uint32_t c = 0; c < m_options.channels; ++c) m_values[c] = value(c, t);
    switch (m_options.stream) {
      case StreamKind::firewater:
        append_text(out, fmt::format("samples:{:.4f}\n", fmt::join(m_values, ",")));
        break;
      case StreamKind::json:
        append_text(out, fmt::format("{{\"v\":[{:.4f}]}}\n", fmt::join(m_values, ",")));
        break;
      case StreamKind::justfloat:
        for (double v : m_values) {
          const float f = static_cast<float>(v);
          std::uint8_t bytes[4];
          std::memcpy(bytes, &f, 4);  // little-endian on the machines we build for
          out.insert(out.end(), bytes, bytes + 4);
        }
        // The same four bytes close each frame, so 4 channels make 16 bytes of values and a frame
        // of 20.
        out.insert(out.end(), {0x00, 0x00, 0x80, 0x7F});
        break;
      case StreamKind::text:
        append_text(out, fmt::format("line {} t={:.3f}s\n", m_index, t));
        break;
      case StreamKind::raw:
      case StreamKind::capture:
      case StreamKind::none:
        break;
    }
  }
}

void StreamEncoder::append_raw(std::size_t count, std::vector<std::uint8_t>& out) {
  const std::size_t start = out.size();
  // Grows the buffer behind what it already holds; a count of 0 leaves it unchanged.
  out.resize(start + count);
  for (std::size_t i = 0; i < count; i += 8) {
    const std::uint64_t r = m_random();
    // Each draw fills up to 8 bytes and the last copy is cut to fit: a count of 20 is written as
    // 8, 8 and 4.
    std::memcpy(out.data() + start + i, &r, std::min<std::size_t>(8, count - i));
  }
}

}  // namespace quillon::sim

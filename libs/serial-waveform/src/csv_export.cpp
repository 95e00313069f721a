/*
 * Builds one CSV text from several channels that each start at their own sample index. The rows
 * run over the union of the channels' index ranges, and a channel leaves its cell empty where it
 * has no sample. Samples are scaled by gain and offset before they are printed.
 */
#include "quillon/serial-waveform/csv_export.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "quillon/serial-waveform/decimal_text.hpp"

namespace quillon::wave {

namespace {

// Quotes a name only when it holds a comma, a quote or a line break, and doubles inner quotes: a"b
// becomes "a""b".
void append_name(std::string& out, std::string_view name) {
  if (name.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(name);
    return;
  }
  out.push_back('"');
  for (char c : name) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void append_value(std::string& out, double v) {
  if (std::isnan(v)) return;
  if (std::isinf(v)) {
    out.append(v > 0 ? "Infinity" : "-Infinity");
  } else if (std::fabs(v) <= std::numeric_limits<float>::max()) {
    // Narrowing to float first gives the shortest text for single precision, so 0.1f prints as 0.1
    // and not as 0.10000000149011612.
    append_decimal(out, static_cast<float>(v));
  } else {
    append_decimal(out, v);
  }
}

}  // namespace

std::string build_csv(std::span<const CsvChannel> channels) {
  std::string out = "\xEF\xBB\xBFindex,";
  for (std::size_t c = 0; c < channels.size(); ++c) {
    if (c > 0) out.push_back(',');
    append_name(out, channels[c].name);
  }
  if (channels.empty()) return out;
  std::uint64_t first = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t last = 0;
  for (const CsvChannel& channel : channels) {
    first = std::min(first, channel.base);
    last = std::max(last, channel.base + channel.samples.size());
  }
  if (last > first) out.reserve(out.size() + (last - first) * (8 + 10 * channels.size()));
  char index_text[24];
  for (std::uint64_t i = first; i < last; ++i) {
    out.append("\r\n");
    const auto printed = std::to_chars(index_text, index_text + sizeof index_text, i);
    out.append(index_text, printed.ptr);
    for (const CsvChannel& channel : channels) {
      out.push_back(',');
      // The comparison with base must come first, since i - base would wrap around for an index
      // below it.
      if (i < channel.base || i - channel.base >= channel.samples.size()) continue;
      const float raw = channel.samples[static_cast<std::size_t>(i - channel.base)];
      if (std::isnan(raw)) continue;
      append_value(out, static_cast<double>(raw) * channel.gain + channel.offset);
    }
  }
  return out;
}

}  // namespace quillon::wave

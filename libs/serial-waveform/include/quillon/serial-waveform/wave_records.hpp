// The records WaveState answers with: channel records and the summary, view requests and
// decimated views, channel edits. Plain values the command layer turns into JSON.
//
// Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quillon/serial-waveform/protocol.hpp"

namespace quillon::wave {

struct ChannelRecord {
  std::optional<std::string> protocol_key;
  std::string name;
  std::string color;
  bool visible = true;
  double gain = 1.0;
  double offset = 0.0;
  std::uint64_t base = 0;
  std::uint64_t end = 0;
  // Raw values; absent when not finite (or, for mean, without any non-NaN sample).
  std::optional<double> min;
  std::optional<double> max;
  std::optional<double> mean;
  std::optional<double> last;
};

struct WaveSummary {
  std::uint32_t generation = 0;
  std::uint32_t revision = 0;
  Protocol protocol = Protocol::auto_detect;
  std::optional<Protocol> detected;
  bool paused = false;
  std::vector<ChannelRecord> channels;
};

struct ViewRequest {
  double start = 0.0;
  double end = 0.0;
  std::int64_t width = 1;
  std::uint32_t request = 0;
};

// y is raw * gain + offset; a non-finite y is a gap (null on the wire).
struct ViewPoint {
  std::uint64_t x = 0;
  double y = 0.0;
};

struct WaveTrace {
  std::size_t channel = 0;
  std::vector<ViewPoint> points;
};

struct WaveView {
  std::uint32_t generation = 0;
  std::uint32_t revision = 0;
  std::uint32_t request = 0;
  std::vector<WaveTrace> traces;
  std::optional<double> min;  // of all finite y, absent when there was none
  std::optional<double> max;
};

// The editable fields of a channel.
struct ChannelEdit {
  std::string name;  // empty restores the default name
  std::string color;
  bool visible = true;
  double gain = 1.0;
  double offset = 0.0;
};

}  // namespace quillon::wave

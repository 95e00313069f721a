// Decimation of one channel's samples for drawing: the range is cut into buckets of
// max(1, floor(n / width)) samples; a bucket of 5 or more samples without a gap is reduced to its
// first point, its first minimum, its last maximum and its last point, other buckets keep all
// points. One pass over the range (a second, early-ending one inside each reduced bucket).
//
// Pure function of a channel; call it under the lock that guards the channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quillon/serial-waveform/wave_channel.hpp"
#include "quillon/serial-waveform/wave_records.hpp"

namespace quillon::wave {

struct ValueRange {
  double min;
  double max;
};

// Appends the points of samples [first, last) (stream indices inside the channel's retained
// range) to `out` and widens `range` by every finite y.
void decimate_channel(const WaveChannel& channel, std::uint64_t first, std::uint64_t last,
                      std::size_t width, std::vector<ViewPoint>& out, ValueRange& range);

}  // namespace quillon::wave

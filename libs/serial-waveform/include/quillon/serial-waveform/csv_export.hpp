// The waveform CSV export: a copy of every channel taken under the WaveState lock, and the text
// built from it off the lock.
//
// Text: UTF-8 byte-order mark, "index," and the channel names (quoted when they hold ",", a
// double quote, CR or LF), then one CR LF separated row per sample index from the smallest
// base to the largest end - 1. A field is empty outside the channel's range or for NaN;
// otherwise raw * gain + offset as "Infinity", "-Infinity", or the shortest decimal that reads
// back as the same float (as the same double beyond float range), never with an exponent.
// Pure function; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quillon::wave {

struct CsvChannel {
  std::string name;
  double gain = 1.0;
  double offset = 0.0;
  std::uint64_t base = 0;
  std::vector<float> samples;  // indices base .. base + size - 1
};

std::string build_csv(std::span<const CsvChannel> channels);

}  // namespace quillon::wave

// The view record written directly as JSON text: {"generation":…,"revision":…,"request":…,
// "traces":[{"channel":i,"points":[[x,y],…]},…],"min":…,"max":…}, y and the bounds null when
// not finite, numbers as shortest round-trip texts.
//
// A full-range view holds some 10^5 points; going through a generic JSON value tree costs
// several times the decimation itself, so a caller that can pass raw JSON text should use this.
// Pure function; any thread.
#pragma once

#include <string>

#include "quillon/serial-waveform/wave_records.hpp"

namespace quillon::wave {

std::string view_record_json(const WaveView& view);

}  // namespace quillon::wave

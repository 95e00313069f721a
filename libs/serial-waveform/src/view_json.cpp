/*
 * Serialises a wave view to compact JSON by appending straight to one string, with no document
 * tree in between. Each point becomes an [x,y] pair, and non-finite values are written as null
 * because JSON has no NaN or infinity.
 */
#include "quillon/serial-waveform/view_json.hpp"

#include <charconv>
#include <cmath>

namespace quillon::wave {

namespace {

template <class T>
void append_number(std::string& out, T value) {
  // The shortest round-trip form of a double, like any 64-bit integer, fits in 32 characters, so
  // the error code of to_chars is not examined.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void append_double_or_null(std::string& out, double value) {
  if (std::isfinite(value)) {
    append_number(out, value);
  } else {
    out.append("null");
  }
}

void append_bound(std::string& out, const std::optional<double>& value) {
  // An absent bound becomes NaN only so that the shared helper prints null.
  append_double_or_null(out, value ? *value : std::nan(""));
}

}  // namespace

std::string view_record_json(const WaveView& view) {
  std::size_t points = 0;
  for (const WaveTrace& t : view.traces) points += t.points.size();
  std::string out;
  // A rough estimate that saves reallocations; longer output still grows the string.
  out.reserve(128 + 40 * view.traces.size() + 32 * points);
  out.append("{\"generation\":");
  append_number(out, view.generation);
  out.append(",\"revision\":");
  append_number(out, view.revision);
  out.append(",\"request\":");
  append_number(out, view.request);
  out.append(",\"traces\":[");
  for (std::size_t t = 0; t < view.traces.size(); ++t) {
    if (t > 0) out.push_back(',');
    out.append("{\"channel\":");
    append_number(out, view.traces[t].channel);
    out.append(",\"points\":[");
    bool first = true;
    for (const ViewPoint& p : view.traces[t].points) {
      out.append(first ? "[" : ",[");
      first = false;
      append_number(out, p.x);
      out.push_back(',');
      append_double_or_null(out, p.y);
      out.push_back(']');
    }
    out.append("]}");
  }
  out.append("],\"min\":");
  append_bound(out, view.min);
  out.append(",\"max\":");
  append_bound(out, view.max);
  out.push_back('}');
  return out;
}

}  // namespace quillon::wave

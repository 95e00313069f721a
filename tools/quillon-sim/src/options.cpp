/*
 * Turns the argument list into an Options value that starts from the defaults, or into a "usage"
 * error at the first argument it cannot accept. parse_options walks the arguments once: flags
 * stand alone, other options take the argument after them, and a repeated option overwrites the
 * earlier value. Values with a fixed vocabulary or a numeric range go through small helpers that
 * return either the parsed value or a ready message, which is passed up unchanged. Conditions that
 * span two options are checked after the walk.
 */
#include "options.hpp"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace quillon::sim {

std::string usage() {
  return R"(usage: quillon-sim [options]
  --device PATH          pty (default), TCP-S:host:port, TCP-C:host:port, UDP:local[>host:port]
  --stream KIND          firewater (default), justfloat, json, text, raw, capture, none
  --capture FILE         the capture that "--stream capture" plays once, with its timing
  --capture-side SIDE    received (default: what the device sent) or sent (what the host sent)
  --channels N           waveform channels, 1..64 (default 4)
  --wave LIST            sine, square, saw, noise, comma-separated, cycled over the channels
  --rate HZ              samples or lines per second, 0 = as fast as possible (default 100)
  --frequency HZ         frequency of the generated waves (default 1)
  --bytes-per-second N   pace of the raw stream, 0 = as fast as possible (default 0)
  --echo                 send back whatever is received
  --wait-for-input       start streaming once the host has sent something (that byte is not echoed)
  --seed N               seed of noise and raw bytes (default 1)
  --duration SECONDS     stop after this time
  --max-bytes N          stop after sending this many bytes
The first line on standard output is "ready <endpoint>", e.g. "ready /dev/pts/4".
)";
}

namespace {

// Called with --channels, 65 and 1..64 it gives: invalid value for --channels: "65" (expected
// 1..64).
Error bad(std::string_view option, std::string_view value, std::string_view expected) {
  return Error{"usage",
               fmt::format("invalid value for {}: \"{}\" (expected {})", option, value, expected)};
}

// Every numeric option goes through here: whole text, in range, or the same message.
template <class T>
Result<T> number(std::string_view option, std::string_view text, T lo, T hi,
                 std::string_view expected) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "12x" parses as 12 and only the
  // `end` comparison rejects it. NaN compares false against both bounds, which is why finiteness
  // needs its own test.
  if (ec != std::errc{} || end != text.data() + text.size() || value < lo || value > hi ||
      (std::is_floating_point_v<T> && !std::isfinite(static_cast<double>(value)))) {
    return bad(option, text, expected);
  }
  return value;
}

Result<StreamKind> stream_kind(std::string_view text) {
  const std::pair<std::string_view, StreamKind> kinds[] = {{"firewater", StreamKind::firewater},
                                                           {"justfloat", StreamKind::justfloat},
                                                           {"json", StreamKind::json},
                                                           {"text", StreamKind::text},
                                                           {"raw", StreamKind::raw},
                                                           {"capture", StreamKind::capture},
                                                           {"none", StreamKind::none}};
  // The match is exact and case-sensitive.
  for (const auto& [name, kind] : kinds) {
    if (name == text) return kind;
  }
  return bad("--stream", text, "firewater, justfloat, json, text, raw, capture or none");
}

// The result holds at least one wave on success, which StreamEncoder::value relies on when it
// takes the channel modulo the list size. An empty name, from an empty text or a trailing comma,
// is an error.
Result<std::vector<Wave>> wave_list(std::string_view text) {
  std::vector<Wave> waves;
  while (true) {
    const auto comma = text.find(',');
    // Without a comma the count is npos and the name is the whole rest. "sine,saw" gives "sine"
    // with the comma at 4, then drops 5 characters and reads "saw" as the last name.
    const std::string_view name = text.substr(0, comma);
    if (name == "sine") {
      waves.push_back(Wave::sine);
    } else if (name == "square") {
      waves.push_back(Wave::square);
    } else if (name == "saw") {
      waves.push_back(Wave::saw);
    } else if (name == "noise") {
      waves.push_back(Wave::noise);
    } else {
      return bad("--wave", name, "sine, square, saw or noise");
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return waves;
}

}  // namespace

Result<Options> parse_options(const std::vector<std::string>& args) {
  Options o;
  constexpr double max_rate = 1e7;
  // All bits set is the largest 64-bit value, so options using it as the upper bound are limited
  // only by what the type can hold.
  constexpr std::uint64_t max_u64 = ~std::uint64_t{0};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // Parsing goes on after the help flag, so a bad argument later in the list is still reported
    // as an error.
    if (name == "--help" || name == "-h") {
      o.help = true;
      continue;
    }
    if (name == "--echo") {
      o.echo = true;
      continue;
    }
    if (name == "--wait-for-input") {
      o.wait_for_input = true;
      continue;
    }
    if (i + 1 >= args.size()) return Error{"usage", fmt::format("{} needs a value", name)};
    // Advancing the index here consumes the value, so the loop does not read it as an option name
    // on its next turn. The value is taken as it is, even when it begins with dashes.
    const std::string& value = args[++i];
    if (name == "--device") {
      o.device = value;
    } else if (name == "--stream") {
      auto k = stream_kind(value);
      if (!k) return k.error();
      o.stream = k.value();
    } else if (name == "--capture") {
      o.capture_file = value;
    } else if (name == "--capture-side") {
      if (value == "received") {
        o.capture_side = CaptureSide::received;
      } else if (value == "sent") {
        o.capture_side = CaptureSide::sent;
      } else {
        return bad(name, value, "received or sent");
      }
    } else if (name == "--channels") {
      auto n = number<std::uint32_t>(name, value, 1, 64, "1..64");
      if (!n) return n.error();
      o.channels = n.value();
    } else if (name == "--wave") {
      auto w = wave_list(value);
      if (!w) return w.error();
      // The parsed list replaces the default single sine rather than adding to it.
      o.waves = std::move(w).value();
    } else if (name == "--rate") {
      auto r = number<double>(name, value, 0, max_rate, "0..10000000");
      if (!r) return r.error();
      o.rate = r.value();
    } else if (name == "--frequency") {
      auto f = number<double>(name, value, 0, 1e6, "0..1000000");
      if (!f) return f.error();
      o.frequency = f.value();
    } else if (name == "--bytes-per-second") {
      auto b = number<std::uint64_t>(name, value, 0, max_u64, "a whole number");
      if (!b) return b.error();
      o.bytes_per_second = b.value();
    } else if (name == "--seed") {
      auto s = number<std::uint64_t>(name, value, 0, max_u64, "a whole number");
      if (!s) return s.error();
      o.seed = s.value();
    } else if (name == "--duration") {
      auto d = number<double>(name, value, 0, 1e9, "seconds, 0..1000000000");
      if (!d) return d.error();
      // Stays unset unless the option is given, and unset means no time limit; 0 is a valid limit
      // that is over at once.
      o.duration_s = d.value();
    } else if (name == "--max-bytes") {
      // The lower bound is 1 because "no limit" is expressed by leaving the option out, not by 0.
      auto m = number<std::uint64_t>(name, value, 1, max_u64, "a whole number above 0");
      if (!m) return m.error();
      o.max_bytes = m.value();
    } else {
      return Error{"usage", fmt::format("unknown option {}", name)};
    }
  }
  // Checked after the loop so that --capture may come before or after --stream.
  if (o.stream == StreamKind::capture && o.capture_file.empty()) {
    return Error{"usage", "--stream capture needs --capture FILE"};
  }
  return o;
}

}  // namespace quillon::sim

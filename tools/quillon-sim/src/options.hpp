// The simulator's command line: which endpoint, what to stream, how fast and for how long.
// Parsing is pure; every numeric option is checked by the same helper with the same message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quillon/serial-driver/result.hpp"

namespace quillon::sim {

enum class StreamKind { firewater, justfloat, json, text, raw, capture, none };
enum class CaptureSide { received, sent };
enum class Wave { sine, square, saw, noise };

struct Options {
  std::string device = "pty";  // a device path as the program takes it, or "pty"
  StreamKind stream = StreamKind::firewater;
  std::uint32_t channels = 4;
  std::vector<Wave> waves{Wave::sine};  // cycled over the channels
  double rate = 100;                    // samples or lines per second; 0: as fast as possible
  double frequency = 1;                 // of the generated waves, Hz
  std::uint64_t bytes_per_second = 0;   // raw stream; 0: as fast as possible
  bool echo = false;
  bool wait_for_input = false;  // start streaming once the host has sent something
  std::uint64_t seed = 1;
  std::optional<double> duration_s;
  std::optional<std::uint64_t> max_bytes;
  std::string capture_file;                          // the capture stream's file
  CaptureSide capture_side = CaptureSide::received;  // which side of it the simulator plays
  bool help = false;
};

std::string usage();

// Error code "usage" with a one-line reason.
Result<Options> parse_options(const std::vector<std::string>& args);

}  // namespace quillon::sim

// What the simulated device sends: waveform samples in the three wire protocols, text lines or
// raw bytes, generated deterministically from the seed. Pure apart from its own generator state;
// one thread.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "options.hpp"

namespace quillon::sim {

class StreamEncoder {
 public:
  explicit StreamEncoder(const Options& options);

  // Appends `count` samples (or lines) to `out`.
  void append_samples(std::uint64_t count, std::vector<std::uint8_t>& out);
  // Appends `count` raw bytes.
  void append_raw(std::size_t count, std::vector<std::uint8_t>& out);

  std::uint64_t samples_written() const { return m_index; }

 private:
  double value(std::uint32_t channel, double t);

  Options m_options;
  std::mt19937_64 m_random;
  std::uint64_t m_index = 0;
  std::vector<double> m_values;
};

}  // namespace quillon::sim

// Framer throughput per rule: 64 KiB reads of 64-byte frames, MB/s of input.
#include <benchmark/benchmark.h>

#include <cstring>

#include "quillon/serial-session/framer.hpp"

namespace quillon::session {
namespace {

constexpr std::size_t read_size = 65536;
constexpr std::size_t frame_size = 64;

// Frames of 64 bytes: AA 55, a big-endian length of the rest, payload, CR LF.
std::vector<std::uint8_t> frames() {
  std::vector<std::uint8_t> out(read_size);
  for (std::size_t f = 0; f < read_size / frame_size; ++f) {
    std::uint8_t* p = out.data() + f * frame_size;
    p[0] = 0xAA;
    p[1] = 0x55;
    p[2] = 0;
    // The length counts what follows the field: 58 payload bytes plus CR LF make 60, which fits
    // the low byte, so the high byte stays 0.
    p[3] = frame_size - 4;
    // Neighbouring payload bytes differ by 7 modulo 256, so neither AA 55 nor CR LF can occur
    // inside a payload and the delimiter rules meet them only at the frame edges.
    for (std::size_t i = 4; i < frame_size - 2; ++i) p[i] = static_cast<std::uint8_t>(i * 7 + f);
    p[frame_size - 2] = 0x0D;
    p[frame_size - 1] = 0x0A;
  }
  return out;
}

void run(benchmark::State& state, FrameRule rule) {
  const std::vector<std::uint8_t> input = frames();
  FrameCounter counter;
  Framer framer(counter);
  std::vector<DataChunk> out;
  framer.apply(FramingSettings{std::move(rule), 100, 1}, out);
  // The time never advances between pushes, so the 100 ms timeout cannot end a frame during the
  // measurement.
  TimePoint now{};
  for (auto _ : state) {
    // Clearing keeps the vector's capacity, so later rounds do not pay for growing it again.
    out.clear();
    framer.push(input, now, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_FramerTimeout(benchmark::State& s) { run(s, TimeoutRule{}); }
void BM_FramerTail(benchmark::State& s) { run(s, DelimiterRule{{}, {0x0D, 0x0A}}); }
void BM_FramerHead(benchmark::State& s) { run(s, DelimiterRule{{0xAA, 0x55}, {}}); }
void BM_FramerHeadAndTail(benchmark::State& s) {
  run(s, DelimiterRule{{0xAA, 0x55}, {0x0D, 0x0A}});
}
void BM_FramerFixed(benchmark::State& s) { run(s, FixedRule{frame_size}); }
// Two big-endian bytes at offset 2 hold 60, and adjust 4 adds the bytes up to and including the
// field: 60 + 4 = 64.
void BM_FramerLength(benchmark::State& s) { run(s, LengthRule{2, 2, true, 4}); }

BENCHMARK(BM_FramerTimeout);
BENCHMARK(BM_FramerTail);
BENCHMARK(BM_FramerHead);
BENCHMARK(BM_FramerHeadAndTail);
BENCHMARK(BM_FramerFixed);
BENCHMARK(BM_FramerLength);

}  // namespace
}  // namespace quillon::session

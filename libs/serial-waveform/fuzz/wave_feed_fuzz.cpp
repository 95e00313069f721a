// libFuzzer target for WaveState::feed in every protocol mode.
//
// Input: byte 0 picks the mode (low 2 bits), whether the feed starts like an open (bit 2) and
// the seed of the chunk sizes (high bits); the rest is the stream, cut into chunks of 1..4096
// bytes. Checks that buffers and channels stay within their limits, that JSON decoding matches a
// literal rescan, and that queries over whatever was stored succeed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "../tests/reference_json_decoder.hpp"
#include "quillon/serial-waveform/wave_decoder.hpp"
#include "quillon/serial-waveform/wave_state.hpp"

namespace {

using quillon::wave::DecodedFrame;
using quillon::wave::FrameList;
using quillon::wave::Protocol;

constexpr Protocol k_modes[] = {Protocol::auto_detect, Protocol::firewater, Protocol::json,
                                Protocol::justfloat};

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Protocol mode = k_modes[data[0] & 3];
  const bool opened = (data[0] & 4) != 0;
  std::uint32_t seed = data[0] >> 3;
  const std::span<const std::uint8_t> stream(data + 1, size - 1);

  quillon::wave::WaveState state;
  check(state.set_protocol(quillon::wave::protocol_key(mode)).ok());
  if (opened) state.resync_for_open();
  quillon::wave::WaveDecoder decoder(mode);
  if (opened) decoder.resync_for_open();
  quillon::wave::test::ReferenceJsonDecoder reference;
  std::vector<DecodedFrame> expected;
  FrameList got;

  for (std::size_t at = 0; at < stream.size();) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t n = std::min<std::size_t>(1 + (seed >> 16) % 4096, stream.size() - at);
    const auto chunk = stream.subspan(at, n);
    (void)state.feed(chunk);
    decoder.feed(chunk, got);
    if (mode == Protocol::json) {
      reference.feed(chunk, expected);
      check(decoder.buffered() == reference.buffered());
    }
    // Undecided staging keeps at most 1 MiB; a protocol buffer at most its limit plus a chunk.
    check(state.decoder_buffered() <= (std::size_t{1} << 20) + n);
    at += n;
  }
  if (mode == Protocol::json) check(got.frames == expected);

  const quillon::wave::WaveSummary summary = state.summary();
  check(summary.channels.size() <= quillon::wave::SampleStore::k_max_channels);
  const double end = summary.channels.empty() ? 0.0 : double(summary.channels[0].end);
  check(state.view({0, end, 7, 1}).ok());
  check(state.view({end / 3, end / 2, 32768, 2}).ok());
  check(state.cursor(end / 2).ok());
  (void)quillon::wave::build_csv(state.csv_snapshot());
  return 0;
}

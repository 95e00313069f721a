// Waveform throughput: decoding per protocol, decoding plus storing, appends, and the full-range
// view the chart asks for (16 channels x 1,048,576 samples at width 2400).
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "quillon/serial-waveform/sample_store.hpp"
#include "quillon/serial-waveform/view_json.hpp"
#include "quillon/serial-waveform/wave_decoder.hpp"
#include "quillon/serial-waveform/wave_state.hpp"

namespace quillon::wave {
namespace {

// 10,485,760 bytes. Generated streams stop at the first whole frame or text unit that reaches this
// size, so they may run slightly over.
constexpr std::size_t k_stream_bytes = 10 << 20;
constexpr std::size_t k_chunk = 4096;  // a typical serial read
constexpr int k_channels = 8;

std::vector<std::uint8_t> make_stream(Protocol protocol) {
  std::vector<std::uint8_t> out;
  std::string text;
  for (std::size_t frame = 0; out.size() < k_stream_bytes; ++frame) {
    float v[k_channels];
    for (int c = 0; c < k_channels; ++c) {
      // Gives values from -10 to 10 with two decimals, which keeps the text protocols' numbers
      // short. Frame 0, channel 1: sin(1) is 0.8415, rounded to 841 and divided to 8.41.
      v[c] = std::round(1000.0f * std::sin(0.01f * float(frame) + float(c))) / 100.0f;
    }
    if (protocol == Protocol::justfloat) {
      for (float f : v) {
        const auto bits = std::bit_cast<std::uint32_t>(f);
        // Lowest byte first, whatever the byte order of the host: 1.0f is 0x3F800000 and goes out
        // as 00 00 80 3F.
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
      }
      // The tail closes the frame at 8 * 4 + 4 = 36 bytes, so this stream holds 291,272 frames.
      out.insert(out.end(), {0x00, 0x00, 0x80, 0x7F});
      continue;
    }
    text.clear();
    if (protocol == Protocol::firewater) {
      text = fmt::format("ch:{}\n", fmt::join(v, ","));
    } else {
      // Doubled braces are fmt's escape for a literal one; the line reads {"v":[...]}.
      text = fmt::format("{{\"v\":[{}]}}\n", fmt::join(v, ","));
    }
    out.insert(out.end(), text.begin(), text.end());
  }
  return out;
}

// Only counts values, so BM_Decode measures decoding without any storage cost.
class CountingSink final : public FrameSink {
 public:
  void on_frame(const DecodedFrame& frame) override { values += frame.values.size(); }
  std::size_t values = 0;
};

void BM_Decode(benchmark::State& state, Protocol protocol) {
  const auto stream = make_stream(protocol);
  std::size_t values = 0;
  for (auto _ : state) {
    // A new decoder and sink for each pass, so no partial frame or count carries over from the one
    // before.
    WaveDecoder decoder(protocol);
    CountingSink sink;
    for (std::size_t at = 0; at < stream.size(); at += k_chunk) {
      // The minimum keeps the last slice inside the stream: the justfloat stream is 2,560 full
      // chunks plus 32 bytes. Its 36-byte frames do not divide 4096, so many of them straddle two
      // chunks and the decoder has to carry the start over.
      decoder.feed(std::span(stream).subspan(at, std::min(k_chunk, stream.size() - at)), sink);
    }
    values = sink.values;
    benchmark::DoNotOptimize(values);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
  // The count of a single pass, since each iteration overwrites it; the byte total above covers
  // all iterations.
  state.counters["values"] = static_cast<double>(values);
}
BENCHMARK_CAPTURE(BM_Decode, justfloat, Protocol::justfloat)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, firewater, Protocol::firewater)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, json, Protocol::json)->Unit(benchmark::kMillisecond);

// Hostile streams: must cost about as much per byte as good ones, whatever they hold.
std::vector<std::uint8_t> make_hostile(Protocol protocol) {
  std::string text;
  while (text.size() < k_stream_bytes) {
    switch (protocol) {
      case Protocol::json:
        // Five bytes a round. The escaped quote leaves the first string open, so the next round's
        // plain quote closes it and its second brace falls outside a string.
        text += "{\"{\\\"";  // braces in and out of strings, never closing
        break;
      case Protocol::firewater:
        // 16,000 commas separate 16,001 empty fields, in a line of 16,004 bytes.
        text += "ch:" + std::string(16000, ',') + "\n";  // lines claiming 16,001 channels
        break;
      default:
        text += "\x01\x02\x03\x04\x05\x06\x07\x08";  // binary without a tail
        break;
    }
  }
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

void BM_Hostile(benchmark::State& state, Protocol protocol) {
  const auto stream = make_hostile(protocol);
  for (auto _ : state) {
    // Goes through WaveState rather than a bare decoder, so protocol detection and storing are
    // timed too. The state is new in each pass, which makes auto detection start from nothing
    // every time.
    WaveState wave;
    (void)wave.set_protocol(protocol_key(protocol));
    for (std::size_t at = 0; at < stream.size(); at += 65536) {
      benchmark::DoNotOptimize(wave.feed(
          std::span(stream).subspan(at, std::min<std::size_t>(65536, stream.size() - at))));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK_CAPTURE(BM_Hostile, json_unclosed_braces, Protocol::json)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hostile, firewater_wide_lines, Protocol::firewater)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hostile, auto_binary_no_tail, Protocol::auto_detect)
    ->Unit(benchmark::kMillisecond);

// What the reader thread pays: WaveState::feed (lock, decode, store) for a 10 MB stream.
void BM_FeedAndStore(benchmark::State& state, Protocol protocol) {
  const auto stream = make_stream(protocol);
  for (auto _ : state) {
    // Uses the same streams and chunk size as BM_Decode, so the difference between the two is the
    // cost of locking and storing. One pass holds at most 291,272 justfloat frames, below a ring's
    // capacity of 1,048,576, so the rings are still growing here and never full.
    WaveState wave;
    (void)wave.set_protocol(protocol_key(protocol));
    for (std::size_t at = 0; at < stream.size(); at += k_chunk) {
      benchmark::DoNotOptimize(
          wave.feed(std::span(stream).subspan(at, std::min(k_chunk, stream.size() - at))));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK_CAPTURE(BM_FeedAndStore, justfloat, Protocol::justfloat)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FeedAndStore, firewater, Protocol::firewater)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FeedAndStore, json, Protocol::json)->Unit(benchmark::kMillisecond);

// Appends of 16-value frames into a store that is already full (the steady state).
void BM_Append(benchmark::State& state) {
  SampleStore store;
  DecodedFrame frame{std::vector<double>(16, 0.0), std::nullopt};
  // Filling the store happens before the timed loop, so each timed append has to displace an old
  // sample in all 16 channels.
  for (std::size_t i = 0; i < SampleRing::k_capacity; ++i) (void)store.append(frame);
  double v = 0;
  for (auto _ : state) {
    // Every value differs from the one before; v rises by 4 with each frame of 16.
    for (double& x : frame.values) x = (v += 0.25);
    benchmark::DoNotOptimize(store.append(frame));
  }
  // An item is one value, so an append counts as 16.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frame.values.size()));
}
BENCHMARK(BM_Append);

void BM_ViewFullRange(benchmark::State& state) {
  WaveState wave;
  (void)wave.set_protocol("justfloat");
  std::vector<std::uint8_t> chunk;
  for (std::size_t frame = 0; frame < SampleRing::k_capacity; ++frame) {
    for (int c = 0; c < 16; ++c) {
      const float f = std::sin(0.001f * float(frame) * float(c + 1)) * float(c + 1);
      const auto bits = std::bit_cast<std::uint32_t>(f);
      for (int k = 0; k < 4; ++k) chunk.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
    }
    chunk.insert(chunk.end(), {0x00, 0x00, 0x80, 0x7F});
    // Checked only after a whole frame, so no frame is split between feeds. At 68 bytes a frame
    // this triggers after 964 frames, or 65,552 bytes; the feed after the loop delivers the 708
    // frames left at the end.
    if (chunk.size() >= 65536) {
      (void)wave.feed(chunk);
      chunk.clear();
    }
  }
  (void)wave.feed(chunk);
  // Exactly one ring's capacity was fed, so sample 0 is still held and the request covers all
  // stored data: about 437 samples for each of the 2400 units of width.
  const ViewRequest request{0, double(SampleRing::k_capacity), 2400, 1};
  std::size_t points = 0;
  for (auto _ : state) {
    const auto view = wave.view(request);
    points = 0;
    for (const WaveTrace& t : view.value().traces) points += t.points.size();
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
  // 16,777,216 samples; set beside the points counter, it shows how far the view reduces the data.
  state.counters["samples"] = 16.0 * double(SampleRing::k_capacity);
}
BENCHMARK(BM_ViewFullRange)->Unit(benchmark::kMillisecond);

// The full-range view written as JSON text (what a raw-text reply would cost on top).
void BM_ViewJsonText(benchmark::State& state) {
  WaveView view;
  for (std::size_t c = 0; c < 16; ++c) {
    WaveTrace trace{c, {}};
    // Built by hand instead of queried, so only the writing is timed: 16 traces of 7,600 points,
    // 121,600 in all, with positions up to 7,599 * 138 = 1,048,662, about the full range.
    for (std::uint64_t x = 0; x < 7600; ++x) {
      // Going through float leaves a double that a float can hold exactly, as values decoded from
      // 32-bit floats are.
      trace.points.push_back({x * 138, double(float(std::sin(0.01 * double(x)) * double(c + 1)))});
    }
    view.traces.push_back(std::move(trace));
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = view_record_json(view);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ViewJsonText)->Unit(benchmark::kMillisecond);

// Memory per retained sample once channels are full, and on the way there (ring doubling).
void BM_MemoryPerSample(benchmark::State& state) {
  const auto frames = static_cast<std::size_t>(state.range(0));
  double per_sample = 0;
  for (auto _ : state) {
    SampleStore store;
    const DecodedFrame frame{std::vector<double>(16, 1.0), std::nullopt};
    for (std::size_t i = 0; i < frames; ++i) (void)store.append(frame);
    std::size_t bytes = 0;
    std::size_t samples = 0;
    for (const WaveChannel& c : store.channels()) {
      // Adds the channel object itself to the memory its ring reports, so the fixed cost per
      // channel is spread over the samples too.
      bytes += c.samples().memory_bytes() + sizeof(WaveChannel);
      samples += c.samples().size();
    }
    per_sample = double(bytes) / double(samples);
  }
  state.counters["bytes_per_sample"] = per_sample;
}
// The sizes are a ring just full, one frame past full, and one frame past half, where the last
// doubling has left almost half the storage unused. The counter does not depend on timing, so one
// iteration is enough.
BENCHMARK(BM_MemoryPerSample)
    ->Arg(1 << 20)
    ->Arg((1 << 20) + 1)
    ->Arg((1 << 19) + 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace quillon::wave

// How many bytes per second a recording puts on disk (the temporary folder's file system), for
// chunks of a few sizes a reader hands over.
#include <unistd.h>

#include <filesystem>

#include <benchmark/benchmark.h>

#include "quillon/serial-capture/capture_writer.hpp"

namespace quillon::capture {
namespace {

std::filesystem::path fresh_file() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillon-bench-XXXXXX");
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return std::filesystem::path(pattern) / "bench.pcapng";
}

// One iteration records 16 MiB in chunks of the given size (within the queue's bound) and closes
// the file, so the rate is what reaches the disk; dropped must stay 0.
void BM_CaptureWrite(benchmark::State& state) {
  const auto path = fresh_file();
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::vector<std::uint8_t> chunk(size, 0x55);
  const std::size_t count = (std::size_t{16} << 20) / size;
  double dropped = 0;
  for (auto _ : state) {
    std::filesystem::remove(path);
    auto writer = CaptureWriter::start(path, {"/dev/ttyUSB0", "115200 8N1"}, {});
    if (!writer) {
      state.SkipWithError(writer.error().detail.c_str());
      return;
    }
    for (std::size_t i = 0; i < count; ++i) {
      writer.value()->add(Direction::received, static_cast<std::int64_t>(i), chunk);
    }
    writer.value()->close();
    dropped += static_cast<double>(writer.value()->stats().dropped);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * count * size));
  state.counters["dropped"] = dropped;
  std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_CaptureWrite)
    ->Arg(64)
    ->Arg(4096)
    ->Arg(65536)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon::capture

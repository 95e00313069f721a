// What a pseudo-terminal carries by itself: bytes per second read through SerialPort while a
// thread writes the master end as fast as it can. The ceiling for the session's pty figure.
#include <benchmark/benchmark.h>

#include <thread>

#include "quillon/serial-driver/serial_port.hpp"
#include "quillon/test/pty_pair.hpp"

namespace quillon::driver {
namespace {

void BM_PtyRead(benchmark::State& state) {
  const std::vector<std::uint8_t> data(64ull * 1024 * 1024, 0x42);
  std::vector<std::uint8_t> buffer(65536);
  for (auto _ : state) {
    test::PtyPair pty;
    auto port = SerialPort::open(pty.path(), {});
    if (!port) {
      state.SkipWithError(port.error().description.c_str());
      return;
    }
    std::thread writer([&] { pty.write(data); });
    std::size_t got = 0;
    while (got < data.size()) {
      IoResult<std::size_t> n = port.value()->read(buffer);
      if (n) got += n.value();
    }
    writer.join();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

BENCHMARK(BM_PtyRead)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon::driver

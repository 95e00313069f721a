/*
 * Opens the chosen endpoint, announces it, and then drives one output loop on the calling thread
 * until a limit, a stop request or a write failure ends it. Generated streams are paced by
 * comparing what should have been produced since the start with what has been, while a capture is
 * played to its end first. Echo runs on a second thread with its own clone of the device and
 * shares only a finish flag and a byte counter with the loop. That thread is joined before the
 * results are read.
 */
#include "simulator.hpp"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "capture_stream.hpp"
#include "pty_endpoint.hpp"
#include "quillon/serial-driver/open_device.hpp"
#include "quillon/serial-driver/tcp_server.hpp"
#include "quillon/serial-driver/udp_endpoint.hpp"
#include "stream_encoder.hpp"

namespace quillon::sim {

namespace {

using Nanos = std::chrono::nanoseconds;
// Paced output leaves in batches, one per tick: at 1000 samples per second a tick carries about 10
// samples.
constexpr Nanos tick = std::chrono::milliseconds(10);

Nanos now() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::chrono::seconds(ts.tv_sec) + Nanos(ts.tv_nsec);
}

void sleep_until(Nanos when) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(when.count() / 1000000000);
  ts.tv_nsec = static_cast<long>(when.count() % 1000000000);
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

struct Endpoint {
  std::unique_ptr<driver::Device> device;
  std::string description;
};

Result<Endpoint> open_endpoint(const std::string& path) {
  if (path == "pty") {
    auto pty = PtyEndpoint::open();
    if (!pty) return pty.error();
    std::string where = pty.value()->slave_path();
    return Endpoint{std::move(pty).value(), where};
  }
  const std::string_view prefix = std::string_view(path).substr(0, path.find(':'));
  const std::string rest =
      path.find(':') == std::string::npos ? "" : path.substr(path.find(':') + 1);
  // Servers and UDP report where they are really bound (an ephemeral port 0 included).
  if (prefix == "TCP-S") {
    auto server = driver::TcpServer::open(rest);
    if (!server) return server.error();
    std::string where = "TCP-S:" + server.value()->local_address().text();
    return Endpoint{std::move(server).value(), where};
  }
  if (prefix == "UDP") {
    auto udp = driver::UdpEndpoint::open(rest);
    if (!udp) return udp.error();
    std::string where = "UDP:" + udp.value()->local_address().text();
    return Endpoint{std::move(udp).value(), where};
  }
  if (prefix != "TCP-C") return Error{"usage", "unknown device " + path};
  auto device = driver::open_device(path, {});
  if (!device) return device.error();
  return Endpoint{std::move(device).value(), path};
}

// No client, no peer, nobody reading: the bytes go nowhere, as on an open line.
bool nobody_there(const driver::IoError& e) {
  // Two of the cases are recognised by their exact message text, so this must stay in step with
  // the wording the driver uses.
  return e.text == "no TCP client connected" || e.text == "no UDP peer yet" ||
         e.kind == driver::IoErrorKind::timed_out;
}

void echo_loop(driver::Device& device, const std::atomic<bool>& stop,
               std::atomic<std::uint64_t>& echoed) {
  std::vector<std::uint8_t> buffer(65536);
  while (!stop) {
    driver::IoResult<std::size_t> n = device.read(buffer);
    if (!n) {
      const auto kind = n.error().kind;
      // These kinds only mean that nothing came this time; going round again is what lets the loop
      // see `stop`.
      if (kind == driver::IoErrorKind::timed_out || kind == driver::IoErrorKind::would_block ||
          kind == driver::IoErrorKind::interrupted) {
        continue;
      }
      return;
    }
    if (n.value() == 0) return;
    // A failed echo is not counted and does not end the loop. Echoed bytes have their own counter,
    // so they do not use up the max_bytes limit.
    if (device.write_all(std::span(buffer).first(n.value()))) echoed += n.value();
  }
}

// False when stopped or when the device failed before anything came.
bool wait_for_input(driver::Device& device, const std::atomic<bool>& stop) {
  std::vector<std::uint8_t> buffer(4096);
  while (!stop) {
    driver::IoResult<std::size_t> n = device.read(buffer);
    // What was read, up to 4096 bytes, is discarded; only its arrival matters.
    if (n && n.value() > 0) return true;
    if (n) return false;
    const auto kind = n.error().kind;
    if (kind != driver::IoErrorKind::timed_out && kind != driver::IoErrorKind::would_block &&
        kind != driver::IoErrorKind::interrupted) {
      return false;
    }
  }
  return false;
}

// How much is due by `elapsed`: samples for waveform and text streams, bytes for raw.
std::uint64_t due(const Options& o, Nanos elapsed) {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  const double per_second =
      o.stream == StreamKind::raw ? static_cast<double>(o.bytes_per_second) : o.rate;
  // This is the total since the start, rounded down, not the amount for one tick. At 100 per
  // second, 0.255 s gives 25, and the half sample left over counts towards the next call, so
  // rounding never accumulates.
  return static_cast<std::uint64_t>(seconds * per_second);
}

bool flat_out(const Options& o) {
  return o.stream == StreamKind::raw ? o.bytes_per_second == 0 : o.rate == 0;
}

}  // namespace

Result<RunStats> run(const Options& options, const std::atomic<bool>& stop,
                     const std::function<void(const std::string&)>& ready) {
  Result<Endpoint> endpoint = open_endpoint(options.device);
  if (!endpoint) return endpoint.error();
  driver::Device& device = *endpoint.value().device;
  ready(endpoint.value().description);
  // The endpoint is announced before this wait, since the host must know where to connect before
  // it can send. The echo thread does not exist yet, so it cannot compete for the first input and
  // an early return has nothing to join.
  if (options.wait_for_input && !wait_for_input(device, stop)) return RunStats{};

  std::atomic<bool> finished{false};
  std::atomic<std::uint64_t> echoed{0};
  std::thread echo;
  // Owns the clone the echo thread works on, so it must live until the join below.
  std::unique_ptr<driver::Device> echo_device;
  if (options.echo) {
    auto clone = device.try_clone();
    if (!clone) return Error{"io", clone.error().text};
    echo_device = std::move(clone).value();
    echo = std::thread([&] { echo_loop(*echo_device, finished, echoed); });
  }

  RunStats stats;
  StreamEncoder encoder(options);
  std::vector<std::uint8_t> out;
  std::optional<Error> failure;
  const Nanos start = now();
  // The largest accepted duration, 1e9 seconds, is 1e18 ns and fits in the signed 64-bit count,
  // whose limit is about 9.2e18.
  const Nanos end = options.duration_s
                        ? start + std::chrono::duration_cast<Nanos>(
                                      std::chrono::duration<double>(*options.duration_s))
                        : Nanos::max();
  // A capture is played once; afterwards the simulator stays as with no stream (echo goes on).
  const bool generated =
      options.stream != StreamKind::none && options.stream != StreamKind::capture;
  if (options.stream == StreamKind::capture) {
    Result<CapturePlayed> played = play_capture(options, device, stop, end, nobody_there);
    if (!played) failure = played.error();
    if (played) {
      stats.sent += played.value().sent;
      stats.dropped += played.value().dropped;
    }
  }
  std::uint64_t produced = 0;  // samples or raw bytes
  // Taken afresh after a capture has played; counting from `start` would leave a backlog of past
  // deadlines and the loop would run through them without sleeping.
  Nanos deadline = now();
  while (!failure && !stop && now() < end &&
         (!options.max_bytes || stats.sent < *options.max_bytes)) {
    out.clear();
    if (generated) {
      // Flat out, each turn adds a fixed batch. Paced, with 25 samples produced and 0.27 s elapsed
      // at 100 per second, the target is 27 and two are appended; a late turn gets a larger batch
      // and catches up.
      const std::uint64_t target =
          flat_out(options) ? produced + (options.stream == StreamKind::raw ? 65536 : 256)
                            : due(options, now() - start);
      if (options.stream == StreamKind::raw) {
        encoder.append_raw(static_cast<std::size_t>(target - produced), out);
      } else {
        encoder.append_samples(target - produced, out);
      }
      // Advances whether or not the write succeeds, so dropped data is not produced again later.
      produced = target;
    }
    if (options.max_bytes) {
      // The loop condition keeps `sent` below the limit here, so the subtraction cannot wrap. With
      // a limit of 1000 and 990 sent, a 30-byte batch is cut to 10, even in the middle of a line
      // or frame.
      out.resize(static_cast<std::size_t>(
          std::min<std::uint64_t>(out.size(), *options.max_bytes - stats.sent)));
    }
    if (!out.empty()) {
      driver::IoStatus written = device.write_all(out);
      if (written) {
        stats.sent += out.size();
      } else if (nobody_there(written.error())) {
        stats.dropped += out.size();
      } else {
        failure = Error{"io", written.error().text};
        // Leaves the loop instead of returning, because the echo thread must still be told to
        // finish and be joined.
        break;
      }
    }
    // With no generated stream the loop must sleep even if the rate is 0, or it would spin while
    // idle.
    if (!flat_out(options) || !generated) {
      deadline += tick;
      sleep_until(std::min(deadline, end));
    }
  }
  finished = true;
  // The thread refers to locals of this function, and its count is final only after the join.
  if (echo.joinable()) echo.join();
  stats.echoed = echoed;
  if (failure) return *failure;
  return stats;
}

}  // namespace quillon::sim

// PlayOut: sends one side of a capture to the open connection with the original gaps, on a
// "capture-player" thread, to stand in for the device (or the host) that was recorded.
//
// Each record is written at its offset from the first, on absolute monotonic deadlines with 1 ns
// timer slack. The report runs once on the player thread when the last record went out, a write
// failed or stop() was called. Destroying a PlayOut stops it and waits for its thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "quillon/serial-capture/capture_record.hpp"
#include "quillon/serial-driver/result.hpp"

namespace quillon::capture {

struct PlayOutReport {
  std::uint64_t records = 0;
  std::uint64_t bytes = 0;
  bool stopped = false;        // ended by stop() before the last record
  std::optional<Error> error;  // the write that failed
};

class PlayOut {
 public:
  using Write = std::function<Status(std::span<const std::uint8_t>)>;
  using Done = std::function<void(const PlayOutReport&)>;

  // Plays the records of `side`; an empty side reports at once.
  static Result<std::unique_ptr<PlayOut>> start(const Capture& capture, Direction side, Write write,
                                                Done done);
  // Only start() can make one (the tag is private); public so that make_unique reaches it.
  struct Token {
   private:
    friend class PlayOut;
    Token() = default;
  };
  explicit PlayOut(Token) {}
  PlayOut(const PlayOut&) = delete;
  PlayOut& operator=(const PlayOut&) = delete;
  ~PlayOut();

  void stop() { m_stop.store(true, std::memory_order_release); }

 private:
  void run(std::vector<CaptureRecord> records, Write write, Done done);

  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace quillon::capture

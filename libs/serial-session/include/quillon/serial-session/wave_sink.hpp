// WaveSink: where the reader hands every received read before framing (the waveform decoder).
//
// feed() is called on the "serial-reader" thread; resync_for_open() on the thread that opens a
// connection, at the start of every open attempt. The implementation does its own locking.
#pragma once

#include <cstdint>
#include <span>

namespace quillon::session {

class WaveSink {
 public:
  virtual ~WaveSink() = default;
  virtual void feed(std::span<const std::uint8_t> bytes) = 0;
  virtual void resync_for_open() = 0;
};

}  // namespace quillon::session

// One decoded waveform frame (the channel values sampled at one instant) and the sink that
// receives frames from the decoders in stream order.
//
// A sink gets a reference that is valid only during the call; decoders reuse the frame.
// Called on the thread that feeds the decoder.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillon::wave {

struct DecodedFrame {
  std::vector<double> values;  // in channel order
  // The channel key of each value; only JSON frames carry names.
  std::optional<std::vector<std::string>> names;

  bool operator==(const DecodedFrame&) const = default;
};

class FrameSink {
 public:
  virtual void on_frame(const DecodedFrame& frame) = 0;

 protected:
  ~FrameSink() = default;
};

// Keeps copies of every frame, for callers that want a list.
class FrameList final : public FrameSink {
 public:
  void on_frame(const DecodedFrame& frame) override { frames.push_back(frame); }
  std::vector<DecodedFrame> frames;
};

}  // namespace quillon::wave

// Builders and a printer for DataChunk, shared by the framing and batching tests.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "quillon/serial-session/data_chunk.hpp"

namespace quillon::session {

using Bytes = std::vector<std::uint8_t>;

// Bytes of a frame still open: no lengths and no end flag, so a marker with the same id has to end
// it.
inline DataChunk piece(Bytes data, std::uint64_t id, std::uint64_t generation = 0) {
  return DataChunk{std::move(data), id, false, {}, generation, false};
}
// Complete frames back to back. The lengths add up to the data size, and id is that of the last
// frame: {3, 3} over six bytes with id 2 means frames 1 and 2.
inline DataChunk run(Bytes data, std::vector<std::uint32_t> frames, std::uint64_t id,
                     bool idle = false, std::uint64_t generation = 0) {
  return DataChunk{std::move(data), id, false, std::move(frames), generation, idle};
}
inline DataChunk marker(std::uint64_t id, bool idle, std::uint64_t generation = 0) {
  return DataChunk{{}, id, true, {}, generation, idle};
}

// Byte values are cast to int, since a stream would print uint8_t as characters.
inline std::ostream& operator<<(std::ostream& os, const DataChunk& c) {
  os << "{data=[";
  for (std::size_t i = 0; i < c.data.size(); ++i) os << (i ? " " : "") << int(c.data[i]);
  os << "] id=" << c.frame_id << " end=" << c.frame_end << " frames=[";
  for (std::size_t i = 0; i < c.frames.size(); ++i) os << (i ? " " : "") << c.frames[i];
  return os << "] gen=" << c.generation << " idle=" << c.idle << "}";
}

}  // namespace quillon::session

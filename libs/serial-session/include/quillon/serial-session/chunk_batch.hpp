// ChunkBatch: the chunks waiting for the next "serial:data" emission. It merges as it adds, so a
// frame that began and ended between two emissions reaches the page as one entry of `frames`, and
// only frames that straddle an emission arrive as pieces plus an end marker.
//
// Owned by one reader thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "quillon/serial-session/data_chunk.hpp"

namespace quillon::session {

class ChunkBatch {
 public:
  void add(DataChunk chunk);
  void add_all(std::vector<DataChunk>& chunks);  // moves them out, in order

  bool empty() const { return m_chunks.empty(); }
  const std::vector<DataChunk>& chunks() const { return m_chunks; }

  // Hands the batch over for emission and starts the next one.
  std::vector<DataChunk> take();

 private:
  void add_run(DataChunk chunk);
  void add_marker(DataChunk chunk);
  void add_piece(DataChunk chunk);

  std::vector<DataChunk> m_chunks;
  std::optional<std::uint64_t> m_open_frame;   // pieces batched, end marker not yet seen
  std::optional<std::uint64_t> m_begun_frame;  // first piece added since the last emission
};

}  // namespace quillon::session

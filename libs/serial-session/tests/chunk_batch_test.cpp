/*
 * Checks how ChunkBatch shrinks a list of chunks while they are added, without losing frame
 * borders, flags or generations. Each table case feeds chunks to a fresh batch and compares the
 * merged list. A second test empties the batch with take in the middle of a frame, which changes
 * what later chunks may merge into.
 */
#include "quillon/serial-session/chunk_batch.hpp"

#include <string>

#include <gtest/gtest.h>

#include "chunk_helpers.hpp"

namespace quillon::session {
namespace {

struct Case {
  std::string name;
  std::vector<DataChunk> added;
  std::vector<DataChunk> expected;
};

// Example with idle set throughout: after a run {1} of frame 4, the marker turns piece {2, 3} of
// frame 5 into a complete frame, which joins the run as data {1, 2, 3}, lengths {1, 2}, id 5, the
// last frame's.
TEST(ChunkBatch, MergesAsItAdds) {
  const Case cases[] = {
      {"pieces of one frame merge",
       {piece({1}, 7), piece({2}, 7), piece({3}, 7)},
       {piece({1, 2, 3}, 7)}},
      {"a frame that began and ended here becomes a complete frame",
       {piece({1, 2}, 7), piece({3}, 7), marker(7, true)},
       {run({1, 2, 3}, {3}, 7, true)}},
      {"complete frames join the run before them",
       {run({1}, {1}, 4, true), piece({2, 3}, 5), marker(5, true)},
       {run({1, 2, 3}, {1, 2}, 5, true)}},
      {"a run with other flags is not joined",
       {run({1}, {1}, 4, false), piece({2}, 5), marker(5, true)},
       {run({1}, {1}, 4, false), run({2}, {1}, 5, true)}},
      {"runs of the same generation and flags merge",
       {run({1, 2}, {2}, 1), run({3}, {1}, 2), run({4}, {1}, 3)},
       {run({1, 2, 3, 4}, {2, 1, 1}, 3)}},
      {"runs of different generations stay apart",
       {run({1}, {1}, 1, false, 0), run({2}, {1}, 2, false, 1)},
       {run({1}, {1}, 1, false, 0), run({2}, {1}, 2, false, 1)}},
      {"an end marker of a frame that began earlier stays a marker",
       {marker(3, true)},
       {marker(3, true)}},
      {"a run between a piece and its marker keeps the marker",
       {piece({1}, 7), run({2}, {1}, 8), marker(7, false)},
       {piece({1}, 7), run({2}, {1}, 8), marker(7, false)}},
      {"pieces of different frames do not merge",
       {piece({1}, 7), marker(7, false), piece({2}, 8)},
       {run({1}, {1}, 7), piece({2}, 8)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChunkBatch batch;
    for (const DataChunk& chunk : c.added) batch.add(chunk);
    EXPECT_EQ(batch.chunks(), c.expected);
  }
}

TEST(ChunkBatch, FrameThatStraddlesAnEmissionArrivesAsPiecesAndMarker) {
  ChunkBatch batch;
  batch.add(piece({1}, 9));
  EXPECT_EQ(batch.take(), (std::vector<DataChunk>{piece({1}, 9)}));
  EXPECT_TRUE(batch.empty());
  batch.add(piece({2}, 9));
  // The start of frame 9 has already been taken, so a run here would pass {2} off as the whole
  // frame. Piece and marker stay separate.
  batch.add(marker(9, true));
  EXPECT_EQ(batch.take(), (std::vector<DataChunk>{piece({2}, 9), marker(9, true)}));
  // The next frame begins and ends inside one emission again.
  batch.add(piece({3}, 10));
  batch.add(marker(10, true));
  EXPECT_EQ(batch.take(), (std::vector<DataChunk>{run({3}, {1}, 10, true)}));
}

}  // namespace
}  // namespace quillon::session

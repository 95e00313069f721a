/*
 * Gathers the framer's chunks between two emits and merges neighbours so that fewer go out. add()
 * sorts each chunk by shape: runs hold whole frames with their lengths, markers end a frame, and
 * pieces hold part of one. take() hands the batch over but keeps m_open_frame, which tells later
 * pieces that their frame began in an earlier batch.
 */
#include "quillon/serial-session/chunk_batch.hpp"

namespace quillon::session {

namespace {
bool joins_run(const DataChunk& last, std::uint64_t generation, bool idle) {
  return last.is_run() && last.generation == generation && last.idle == idle;
}
void append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& from) {
  to.insert(to.end(), from.begin(), from.end());
}
}  // namespace

void ChunkBatch::add(DataChunk chunk) {
  if (chunk.is_run()) {
    add_run(std::move(chunk));
  } else if (chunk.frame_end) {
    add_marker(std::move(chunk));
  } else {
    add_piece(std::move(chunk));
  }
}

void ChunkBatch::add_all(std::vector<DataChunk>& chunks) {
  for (DataChunk& c : chunks) add(std::move(c));
  chunks.clear();
}

void ChunkBatch::add_run(DataChunk chunk) {
  m_begun_frame.reset();
  if (!m_chunks.empty() && joins_run(m_chunks.back(), chunk.generation, chunk.idle)) {
    DataChunk& last = m_chunks.back();
    append(last.data, chunk.data);
    last.frames.insert(last.frames.end(), chunk.frames.begin(), chunk.frames.end());
    last.frame_id = chunk.frame_id;
    return;
  }
  m_chunks.push_back(std::move(chunk));
}

void ChunkBatch::add_marker(DataChunk marker) {
  const std::uint64_t frame = marker.frame_id;
  if (m_open_frame == frame) m_open_frame.reset();
  // A piece and its marker become a run only if the frame began in this batch: 3 bytes of frame 7
  // plus its marker give a run with length 3. Had take() come in between, the start would already
  // be gone, so the marker stays a marker.
  const bool whole_frame_here = m_begun_frame == frame && !m_chunks.empty() &&
                                m_chunks.back().is_piece() && m_chunks.back().frame_id == frame;
  m_begun_frame.reset();
  if (!whole_frame_here) {
    m_chunks.push_back(std::move(marker));
    return;
  }
  DataChunk piece = std::move(m_chunks.back());
  // Popped first so that a run before it becomes the last chunk and can absorb the frame.
  m_chunks.pop_back();
  const auto length = static_cast<std::uint32_t>(piece.data.size());
  if (!m_chunks.empty() && joins_run(m_chunks.back(), marker.generation, marker.idle)) {
    DataChunk& run = m_chunks.back();
    append(run.data, piece.data);
    run.frames.push_back(length);
    run.frame_id = frame;
    return;
  }
  piece.frames = {length};
  piece.frame_id = frame;
  // The marker decides the generation, since a settings change flushes the open frame under the
  // new one.
  piece.generation = marker.generation;
  piece.idle = marker.idle;
  m_chunks.push_back(std::move(piece));
}

void ChunkBatch::add_piece(DataChunk piece) {
  if (!m_chunks.empty() && m_chunks.back().is_piece() &&
      m_chunks.back().frame_id == piece.frame_id) {
    append(m_chunks.back().data, piece.data);
    return;
  }
  if (m_open_frame != piece.frame_id) {
    m_open_frame = piece.frame_id;
    m_begun_frame = piece.frame_id;
  }
  m_chunks.push_back(std::move(piece));
}

std::vector<DataChunk> ChunkBatch::take() {
  m_begun_frame.reset();
  std::vector<DataChunk> out = std::move(m_chunks);
  m_chunks.clear();
  return out;
}

}  // namespace quillon::session

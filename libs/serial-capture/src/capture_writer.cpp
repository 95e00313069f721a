/*
 * Writes a capture to disk from a background thread, so that add only has to copy bytes into a
 * queue. start creates the file and writes its section and interface blocks before the thread
 * exists; run then takes the queue in batches, encodes each batch and writes it in one go. The
 * mutex guards the queue, the counters and the stopping flag. A write error or a full queue ends
 * the recording for good: later data is only counted as dropped, and the failure handler is called
 * on the writer thread.
 */
#include "quillon/serial-capture/capture_writer.hpp"

#include <pthread.h>

#include "quillon/serial-capture/pcapng_blocks.hpp"

namespace quillon::capture {

Result<std::unique_ptr<CaptureWriter>> CaptureWriter::start(const std::filesystem::path& path,
                                                            const CaptureHeader& header,
                                                            FailureHandler on_failure,
                                                            Options options) {
  Result<CaptureFile> file = CaptureFile::create_new(path);
  if (!file) return file.error();
  std::vector<std::uint8_t> head = encode_section_header(options.application);
  const std::vector<std::uint8_t> interface = encode_interface(header);
  head.insert(head.end(), interface.begin(), interface.end());
  // Written here and not on the thread, so that a failure is returned to the caller and packets
  // can only follow these blocks.
  if (Status written = file.value().write_all(head); !written) return written.error();
  auto writer = std::make_unique<CaptureWriter>(Token{}, path, std::move(file).value(),
                                                std::move(on_failure), std::move(options));
  try {
    // The raw pointer stays valid because the destructor calls close, which joins the thread.
    writer->m_thread = std::thread([w = writer.get()] { w->run(); });
  } catch (const std::system_error& e) {
    return Error{"error.capture.write", os_error_text(e.code().value())};
  }
  return writer;
}

CaptureWriter::CaptureWriter(Token, std::filesystem::path path, CaptureFile file,
                             FailureHandler on_failure, Options options)
    : m_path(std::move(path)),
      m_file(std::move(file)),
      m_on_failure(std::move(on_failure)),
      m_options(std::move(options)) {}

CaptureWriter::~CaptureWriter() { close(); }

// Must not be called from the failure handler: that runs on the writer thread, which would then
// join itself.
void CaptureWriter::close() {
  {
    std::lock_guard lock(m_mutex);
    // A second call returns at once, so the destructor may follow an explicit close.
    if (m_stopping) return;
    m_stopping = true;
  }
  m_wake.notify_one();
  // The join lets run write what is still queued. The file is closed only afterwards, when no
  // write can be under way.
  if (m_thread.joinable()) m_thread.join();
  m_file.close();
}

void CaptureWriter::add(Direction direction, std::int64_t time_us,
                        std::span<const std::uint8_t> data) {
  if (data.empty()) return;
  {
    std::lock_guard lock(m_mutex);
    if (m_failed.load(std::memory_order_relaxed) || m_stopping) {
      m_stats.dropped += data.size();
      return;
    }
    // The limit counts data bytes the thread has not taken yet. Data that would cross it is
    // dropped whole, not in part.
    if (m_queued_bytes + data.size() > m_options.max_queued_bytes) {
      m_stats.dropped += data.size();
      m_failed.store(true, std::memory_order_release);
    } else {
      // With a packet limit of 100, 250 bytes become pieces of 100, 100 and 50, all with the same
      // time.
      for (std::size_t at = 0; at < data.size(); at += max_packet_bytes) {
        const auto piece = data.subspan(at, std::min(max_packet_bytes, data.size() - at));
        m_queue.push_back({direction, time_us, {piece.begin(), piece.end()}});
      }
      m_queued_bytes += data.size();
    }
  }
  // Woken also on overflow, so the failure is reported from the writer thread like any other.
  m_wake.notify_one();
}

CaptureStats CaptureWriter::stats() const {
  std::lock_guard lock(m_mutex);
  return m_stats;
}

void CaptureWriter::fail(Error error) {
  {
    std::lock_guard lock(m_mutex);
    m_failed.store(true, std::memory_order_release);
    for (const CaptureRecord& r : m_queue) m_stats.dropped += r.data.size();
    m_queue.clear();
    m_queued_bytes = 0;
  }
  // Called without the lock, so the handler can call stats without blocking on itself.
  if (m_on_failure) m_on_failure(error);
}

bool CaptureWriter::write_out(const std::vector<std::uint8_t>& bytes) {
  if (Status written = m_file.write_all(bytes); !written) {
    fail(written.error());
    return false;
  }
  return true;
}

void CaptureWriter::run() {
  ::pthread_setname_np(::pthread_self(), "capture-writer");
  std::vector<CaptureRecord> batch;
  std::vector<std::uint8_t> encoded;
  bool reported_overflow = false;
  for (;;) {
    bool stopping = false;
    bool overflowed = false;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [&] {
        return m_stopping || !m_queue.empty() ||
               (m_failed.load(std::memory_order_relaxed) && !reported_overflow);
      });
      // The swap keeps the lock short and gives the queue the emptied vector of the last round,
      // whose memory is used again.
      batch.swap(m_queue);
      m_queued_bytes = 0;
      // Read under the same lock as the swap. Since add refuses data once m_stopping is set, a
      // batch taken together with that flag is the last one.
      stopping = m_stopping;
      overflowed = m_failed.load(std::memory_order_relaxed);
    }
    encoded.clear();
    std::uint64_t bytes = 0;
    for (const CaptureRecord& r : batch) {
      append_packet(encoded, r.direction, r.time_us, r.data);
      bytes += r.data.size();
    }
    const bool written = encoded.empty() || write_out(encoded);
    if (written) {
      // Counted only after the write succeeded, so stats never reports records that are still
      // waiting.
      std::lock_guard lock(m_mutex);
      m_stats.records += batch.size();
      m_stats.bytes += bytes;
    }
    batch.clear();
    if (!written) return;
    if (overflowed && !reported_overflow) {
      // What was queued before the overflow is in the file; the rest is lost and counted.
      reported_overflow = true;
      if (m_on_failure) {
        m_on_failure(Error{"error.capture.behind",
                           "the disk did not keep up with the device; the capture stopped"});
      }
      return;
    }
    if (stopping) return;
  }
}

}  // namespace quillon::capture

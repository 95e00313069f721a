// The session's tap: a capture of a real connection holds what the device sent, what the session
// wrote and what auto-send wrote, in order, with the connection's header.
#include <gtest/gtest.h>

#include "capture_helpers.hpp"
#include "quillon/serial-capture/capture_reader.hpp"
#include "quillon/serial-capture/capture_recorder.hpp"
#include "quillon/serial-session/session.hpp"
#include "quillon/test/pty_pair.hpp"
#include "quillon/test/recording_emitter.hpp"

namespace quillon::capture {
namespace {

using test::Bytes;

const driver::SerialConfig config{115200, 8, 1, driver::Parity::none, false, false};

// Joins the data of one direction in record order, so the checks below hold however the bytes were
// split into records.
Bytes side(const Capture& c, Direction d) {
  Bytes out;
  for (const CaptureRecord& r : c.records) {
    if (r.direction == d) out.insert(out.end(), r.data.begin(), r.data.end());
  }
  return out;
}

TEST(CaptureSession, RecordsReadsWritesAndAutoSendOfTheConnection) {
  test::TempDir dir;
  const auto path = dir.path() / "session.pcapng";
  quillon::test::PtyPair pty;
  quillon::test::RecordingEmitter emitter;
  session::Session session(emitter);
  ASSERT_TRUE(session.open(pty.path(), config).ok());

  auto writer = CaptureWriter::start(path, {pty.path(), "115200 8N1"}, {});
  ASSERT_TRUE(writer.ok());
  auto recorder = std::make_shared<CaptureRecorder>(std::move(writer).value());
  session.set_tap(recorder);

  std::string received;
  // Each line is awaited by the running total (4, 8, then 14 bytes) before the next is sent, so
  // all input has arrived before the session writes.
  for (const char* line : {"one\n", "two\n", "three\n"}) {
    pty.write(line);
    received += line;
    ASSERT_TRUE(emitter.wait_for_bytes(received.size()));
  }
  // The 0 and 0xFF bytes show that data is kept as raw bytes, not as text.
  const Bytes command{'c', 'm', 'd', 0, 0xFF};
  ASSERT_TRUE(session.write(command).ok());
  EXPECT_EQ(pty.read_exact(command.size()), command);
  ASSERT_TRUE(session.start_auto_send({'A'}, 5, 1).ok());
  EXPECT_EQ(pty.read_exact(3), Bytes(3, 'A'));
  session.stop_auto_send();
  // Auto-send may write more than the three bytes read above before it stops. What is left is
  // counted into the expectation: two left over would make five 'A'.
  const Bytes leftover = pty.read_available();

  session.set_tap(nullptr);
  ASSERT_TRUE(session.write(Bytes{'x'}).ok());  // not recorded any more
  session.close();
  // Gives up the test's own reference to the recorder, and so to the writer inside it, before the
  // file is read back.
  recorder.reset();

  Result<Capture> read = read_capture(path);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().header.path, pty.path());
  const Bytes rx = side(read.value(), Direction::received);
  EXPECT_EQ(std::string(rx.begin(), rx.end()), received);
  Bytes tx_expected = command;
  tx_expected.insert(tx_expected.end(), 3 + leftover.size(), 'A');
  EXPECT_EQ(side(read.value(), Direction::sent), tx_expected);
  // Neighbours are compared across both directions; equal times are allowed.
  for (std::size_t i = 1; i < read.value().records.size(); ++i) {
    EXPECT_LE(read.value().records[i - 1].time_us, read.value().records[i].time_us) << i;
  }
}

}  // namespace
}  // namespace quillon::capture

/*
 * Checks how the capture writer behaves when things go wrong: the path is taken, the queue
 * outgrows its bound, the system refuses a write, or the process is killed. Each test writes into
 * its own temporary folder and then reads the file back to see what survived. Failures that arrive
 * after the start are collected by a FailureProbe, which has to outlive the writer because its
 * handler points back to it. The last two cases run in a child process, since they change process
 * limits or end the process.
 */
#include "quillon/serial-capture/capture_writer.hpp"

#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "capture_helpers.hpp"
#include "quillon/serial-capture/capture_reader.hpp"

namespace quillon::capture {
namespace {

using test::Bytes;
using test::FailureProbe;
using test::TempDir;

TEST(CaptureWriter, NeverOverwritesAFile) {
  TempDir dir;
  const auto path = dir.path() / "taken.pcapng";
  // The unnamed stream closes at the end of this statement, so the text is in the file before the
  // writer tries the path.
  std::ofstream(path) << "keep me";
  auto writer = CaptureWriter::start(path, test::sample_header, {});
  ASSERT_FALSE(writer.ok());
  EXPECT_EQ(writer.error().code, "error.capture.write");
  EXPECT_NE(writer.error().detail.find("File exists"), std::string::npos);
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
}

TEST(CaptureWriter, AQueueThatOutgrowsItsBoundStopsTheCaptureAndCountsTheLoss) {
  TempDir dir;
  const auto path = dir.path() / "behind.pcapng";
  FailureProbe probe;
  {
    auto writer =
        CaptureWriter::start(path, test::sample_header, probe.handler(), {.max_queued_bytes = 100});
    ASSERT_TRUE(writer.ok());
    CaptureWriter& w = *writer.value();
    // This record alone passes the bound of 100. The next one would fit by itself but is lost too,
    // as the capture has already stopped: 101 + 7 = 108 bytes dropped.
    w.add(Direction::received, 1, Bytes(101, 1));
    w.add(Direction::received, 2, Bytes(7, 2));
    const std::vector<Error> errors = probe.wait();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, "error.capture.behind");
    EXPECT_TRUE(w.failed());
    EXPECT_EQ(w.stats().dropped, 108u);
  }
  // The writer is gone by now, and neither the second record nor the closing led to another
  // report.
  EXPECT_EQ(probe.errors().size(), 1u);
  Result<Capture> read = read_capture(path);
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read.value().records.empty());
}

// A full disk: the file size limit makes write() fail with EFBIG the way ENOSPC would.
void fill_the_disk(const std::filesystem::path& path) {
  ::signal(SIGXFSZ, SIG_IGN);
  // Beyond this limit the system sends SIGXFSZ, which would end the process by default; with it
  // ignored, write() returns the error instead.
  const rlimit limit{4096, 4096};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  FailureProbe probe;
  auto writer = CaptureWriter::start(path, test::sample_header, probe.handler());
  if (!writer) std::_Exit(10);
  // 100 records of 100 bytes are 10,000 bytes of data, well past the limit of 4096, so a write
  // must fail.
  for (int i = 0; i < 100; ++i) writer.value()->add(Direction::received, i, Bytes(100, 1));
  const std::vector<Error> errors = probe.wait();
  if (errors.size() != 1 || errors[0].code != "error.capture.write") std::_Exit(11);
  if (errors[0].detail.find("File too large") == std::string::npos) std::_Exit(12);
  writer.value()->add(Direction::received, 1000, Bytes(5, 1));
  // Only a lower bound, because records lost earlier may be in the count as well. The distinct
  // exit codes tell which step failed.
  if (writer.value()->stats().dropped < 5) std::_Exit(13);
  std::_Exit(0);
}

TEST(CaptureWriter, AFailedWriteStopsTheCaptureWithTheSystemsReason) {
  TempDir dir;
  const auto path = dir.path() / "full.pcapng";
  // The limit and the ignored signal end with the child. It leaves through _Exit, which runs no
  // destructors, so the folder is still there to read.
  EXPECT_EXIT(fill_the_disk(path), testing::ExitedWithCode(0), "");
  Result<Capture> read = read_capture(path);
  ASSERT_TRUE(read.ok());
  // How many records fitted is left open, but each one found must be complete.
  for (const CaptureRecord& r : read.value().records) EXPECT_EQ(r.data, Bytes(100, 1));
}

// The process dies without closing anything: what the writer wrote is in the file, whole.
void crash_after_ten(const std::filesystem::path& path) {
  auto writer = CaptureWriter::start(path, test::sample_header, {});
  if (!writer) std::_Exit(10);
  // Record i holds three copies of the letter 'a' + i. A record may still be queued when add()
  // returns, so the loop below waits until ten are counted before the kill.
  for (int i = 0; i < 10; ++i) writer.value()->add(Direction::received, i, Bytes(3, 'a' + i));
  while (writer.value()->stats().records < 10) std::this_thread::yield();
  ::raise(SIGKILL);
}

TEST(CaptureWriter, ACrashKeepsEveryBlockWrittenBeforeIt) {
  TempDir dir;
  const auto path = dir.path() / "crash.pcapng";
  EXPECT_EXIT(crash_after_ten(path), testing::KilledBySignal(SIGKILL), "");
  Result<Capture> read = read_capture(path);
  ASSERT_TRUE(read.ok());
  // The file must end on a block boundary although nothing closed it.
  EXPECT_FALSE(read.value().truncated);
  ASSERT_EQ(read.value().records.size(), 10u);
  EXPECT_EQ(read.value().records[9].data, Bytes(3, 'a' + 9));
}

}  // namespace
}  // namespace quillon::capture

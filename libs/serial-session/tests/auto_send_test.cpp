/*
 * Runs auto-send through a real Session on a pseudo-terminal: the tests read the payload at the
 * far end and compare it with the serial:auto events the emitter recorded. Each run has an id, and
 * the helpers filter by it because one recording can hold several runs. A run is expected to end
 * with one event marked stopped, carrying an error or null.
 */
#include "quillon/serial-session/auto_send.hpp"

#include <gtest/gtest.h>

#include "quillon/serial-session/session.hpp"
#include "quillon/test/pty_pair.hpp"
#include "quillon/test/recording_emitter.hpp"

namespace quillon::session {
namespace {

using nlohmann::json;
using test::Event;
using test::PtyPair;
using test::RecordingEmitter;
using Bytes = std::vector<std::uint8_t>;

std::vector<json> auto_events(const std::vector<Event>& all, std::uint64_t id) {
  std::vector<json> out;
  for (const Event& e : all) {
    if (e.name != "serial:auto") continue;
    json j = e.json();
    if (j["id"] == id) out.push_back(std::move(j));
  }
  return out;
}

// True when the newest event of this run is the stopped one; events of other runs in between do
// not matter, and no event yet gives false.
bool has_final(const std::vector<Event>& all, std::uint64_t id) {
  const std::vector<json> events = auto_events(all, id);
  return !events.empty() && events.back()["stopped"] == true;
}

class AutoSendTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.open(pty.path(), {}).ok()); }
  bool wait_final(std::uint64_t id) {
    return emitter.wait_until([&](const std::vector<Event>& all) { return has_final(all, id); });
  }

  PtyPair pty;
  RecordingEmitter emitter;
  // Declared last so that it is destroyed first, while the emitter it refers to and the pty still
  // exist.
  Session session{emitter};
};

TEST_F(AutoSendTest, LongIntervalsReportEveryWrite) {
  ASSERT_TRUE(session.start_auto_send(Bytes{'h', 'i'}, 1000, 42).ok());
  EXPECT_EQ(pty.read_exact(2), (Bytes{'h', 'i'}));  // the first write is immediate
  // Waiting for the first report before stopping pins the count at two: with a 1000 ms interval
  // the second write is not due yet.
  ASSERT_TRUE(emitter.wait_for("serial:auto"));
  session.stop_auto_send();

  const std::vector<json> events = auto_events(emitter.events(), 42);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["sends"], 1);
  EXPECT_EQ(events[0]["bytes"], 2);
  EXPECT_GT(events[0]["at"].get<std::uint64_t>(), 1600000000000u);
  EXPECT_EQ(events[0]["stopped"], false);
  // The one write is already reported, so the final event has zero counts and no time.
  EXPECT_EQ(events[1], json::parse(R"({"id":42,"sends":0,"bytes":0,"at":0,"stopped":true,
                                      "error":null})"));
}

TEST_F(AutoSendTest, ShortIntervalCountsAddUpToWhatWasWritten) {
  for (std::uint64_t interval : {0u, 10u}) {
    SCOPED_TRACE(interval);
    // Ids 100 and 110 keep the two rounds apart, since the emitter still holds the first round's
    // events.
    const std::uint64_t id = 100 + interval;
    const Bytes payload{1, 2, 3};
    ASSERT_TRUE(session.start_auto_send(payload, interval, id).ok());
    // Waits for 12 payloads, 36 bytes; what was written beyond that is collected after the stop,
    // so received covers the whole run.
    std::size_t received = pty.read_exact(payload.size() * 12).size();
    session.stop_auto_send();
    received += pty.read_available().size();

    const std::vector<json> events = auto_events(emitter.events(), id);
    ASSERT_GE(events.size(), 2u);
    std::uint64_t sends = 0;
    std::uint64_t bytes = 0;
    // The final event is left out, so the sums match received only if each write was reported
    // before it.
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
      EXPECT_EQ(events[i]["stopped"], false);
      EXPECT_EQ(events[i]["bytes"], events[i]["sends"].get<std::uint64_t>() * payload.size());
      sends += events[i]["sends"].get<std::uint64_t>();
      bytes += events[i]["bytes"].get<std::uint64_t>();
    }
    EXPECT_EQ(bytes, received);
    EXPECT_EQ(sends * payload.size(), received);
    EXPECT_EQ(events.back()["stopped"], true);
    EXPECT_EQ(events.back()["error"], nullptr);
  }
}

TEST_F(AutoSendTest, StopCutsAWriteTheDeviceHoldsUp) {
  ASSERT_TRUE(session.start_auto_send(Bytes(1 << 20, 0x33), 1000, 5).ok());
  pty.wait_written();  // more than the pty holds: the write now waits for the device
  const auto before = std::chrono::steady_clock::now();
  session.stop_auto_send();
  // Far below the 10 s a held-up write may wait: the stop did not wait for it.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
  const std::vector<json> events = auto_events(emitter.events(), 5);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["stopped"], true);
  EXPECT_EQ(events.back()["error"], nullptr);  // a stop, not a failure
}

TEST_F(AutoSendTest, SecondStartEndsTheFirst) {
  ASSERT_TRUE(session.start_auto_send(Bytes{1}, 1000, 1).ok());
  EXPECT_EQ(pty.read_exact(1), Bytes{1});
  ASSERT_TRUE(emitter.wait_for("serial:auto"));
  ASSERT_TRUE(session.start_auto_send(Bytes{2}, 1000, 2).ok());
  EXPECT_EQ(pty.read_exact(1), Bytes{2});
  // The three are the report and final event of run 1 and the report of run 2. Closing then adds
  // the fourth, run 2's final event.
  ASSERT_TRUE(emitter.wait_until([](const std::vector<Event>& all) {
    return RecordingEmitter::count(all, "serial:auto") == 3;
  }));
  session.close();
  std::vector<std::uint64_t> ids;
  std::vector<bool> stopped;
  for (const Event& e : emitter.events()) {
    if (e.name != "serial:auto") continue;
    ids.push_back(e.json()["id"]);
    stopped.push_back(e.json()["stopped"]);
  }
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 1, 2, 2}));
  EXPECT_EQ(stopped, (std::vector<bool>{false, true, false, true}));
}

TEST_F(AutoSendTest, RefusesEmptyDataAndMissingConnection) {
  // Empty data is refused before the connection is looked at, so this error comes back even on an
  // open session.
  EXPECT_EQ(session.start_auto_send({}, 10, 1).error(), (Error{"error.serial.io", "empty data"}));
  session.close();
  EXPECT_EQ(session.start_auto_send(Bytes{1}, 10, 1).error(), (Error{"error.serial.closed", ""}));
  session.stop_auto_send();  // nothing running: fine
  EXPECT_EQ(RecordingEmitter::count(emitter.events(), "serial:auto"), 0u);
}

TEST_F(AutoSendTest, UnplugEndsTheRunWithAnErrorAndTheReaderReportsIt) {
  ASSERT_TRUE(session.start_auto_send(Bytes{7, 7}, 2, 9).ok());
  // Two whole payloads prove the run is under way before the device goes.
  pty.read_exact(4);
  pty.unplug();
  ASSERT_TRUE(wait_final(9));
  ASSERT_TRUE(emitter.wait_for("serial:close"));
  const json final_event = auto_events(emitter.events(), 9).back();
  EXPECT_EQ(final_event["error"]["code"], "error.serial.io");
  EXPECT_EQ(final_event["error"]["params"]["detail"], "Input/output error (os error 5)");
  EXPECT_EQ(RecordingEmitter::count(emitter.events(), "serial:error"), 1u);
  session.stop_auto_send();  // already ended: no further event
  EXPECT_EQ(auto_events(emitter.events(), 9).back(), final_event);
}

}  // namespace
}  // namespace quillon::session

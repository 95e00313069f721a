/*
 * Feeds a ReceiveHandler reads, ticks, a close or an error, and compares the events it emits. Time
 * is passed in with each call, so nothing sleeps and the limits can be hit to the millisecond.
 * Three intervals shape the results: data is batched for 16 ms, wave notices keep 33 ms apart, and
 * a frame ends after 100 ms without data. Settings reach the handler through the shared store,
 * which it looks at when the next event comes in.
 */
#include "quillon/serial-session/receive_handler.hpp"

#include <gtest/gtest.h>

#include "chunk_helpers.hpp"
#include "quillon/test/recording_emitter.hpp"

namespace quillon::session {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;
using test::RecordingEmitter;

// Needs no lock, because the tests call the handler on their own thread and feed() runs inside
// those calls.
class CountingWave : public WaveSink {
 public:
  void feed(std::span<const std::uint8_t> bytes) override {
    fed.insert(fed.end(), bytes.begin(), bytes.end());
  }
  void resync_for_open() override {}
  Bytes fed;
};

class ReceiveHandlerTest : public ::testing::Test {
 protected:
  TimePoint at(int ms) const { return t0 + milliseconds(ms); }
  // The text ends at its first zero byte, so this helper cannot send one.
  void data(const char* text, int ms) {
    const std::string s(text);
    handler.on_data(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()), at(ms));
  }
  std::vector<std::string> names() const { return RecordingEmitter::names(emitter.events()); }
  json payload(std::size_t i) const { return emitter.events().at(i).json(); }
  // The "serial:data" payloads only.
  std::vector<json> data_events() const {
    std::vector<json> out;
    for (const test::Event& e : emitter.events()) {
      if (e.name == "serial:data") out.push_back(e.json());
    }
    return out;
  }

  RecordingEmitter emitter;
  CountingWave wave;
  FramingSettingsStore settings;
  FrameCounter counter;
  TimePoint t0 = TimePoint{} + std::chrono::hours(1);
  // Declared last because members are built in order: the handler takes the emitter, wave,
  // settings, counter and t0, which must exist before it and outlive it.
  ReceiveHandler handler{emitter, &wave, settings, counter, t0};
};

// The read at 0 goes out alone. Those at 5, 10 and 15 wait for the tick at 16 and leave as one
// chunk, still in frame 1 and with no lengths, as no frame has ended.
TEST_F(ReceiveHandlerTest, FirstReadAtOnceThenPiecesOfOneFrameMerge) {
  data("a", 0);
  ASSERT_EQ(names(), std::vector<std::string>{"serial:data"});
  data("b", 5);
  data("c", 10);
  data("d", 15);
  ASSERT_EQ(names().size(), 1u);  // still batched
  handler.on_idle(at(16));
  ASSERT_EQ(names(), (std::vector<std::string>{"serial:data", "serial:data"}));
  EXPECT_EQ(payload(1), json::parse(R"([{"data":[98,99,100],"frameId":1,"frameEnd":false,
                                       "frames":[],"generation":0,"idle":false}])"));
}

TEST_F(ReceiveHandlerTest, TenCompleteFramesArriveAsOneChunkWithTenLengths) {
  ASSERT_TRUE(settings.configure(100, DelimiterRule{{}, {'\n'}}, 1).ok());
  data("x\n", 0);
  // "x\n" was frame 1, so these are frames 2 to 11 and the merged chunk has the last id, 11. Nine
  // frames of 3 bytes and one of 5 make the 32 bytes, delimiters included.
  for (int i = 1; i <= 10; ++i) data(i < 10 ? "ab\n" : "abcd\n", i);
  handler.on_idle(at(16));
  ASSERT_EQ(names(), (std::vector<std::string>{"serial:data", "serial:data"}));
  const json chunks = payload(1);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0]["frames"], json::parse("[3,3,3,3,3,3,3,3,3,5]"));
  EXPECT_EQ(chunks[0]["frameId"], 11);
  EXPECT_EQ(chunks[0]["generation"], 1);
  EXPECT_EQ(chunks[0]["data"].size(), 32u);
}

TEST_F(ReceiveHandlerTest, IdleTimeEndsTheFrame) {
  data("ab", 0);
  handler.on_idle(at(20));
  // One millisecond short of the limit counted from the read at 0, so the frame must stay open.
  handler.on_idle(at(99));
  ASSERT_EQ(data_events().size(), 1u);
  // The bytes went out long ago, so the end of frame 1 travels as a chunk without data.
  handler.on_idle(at(100));
  ASSERT_EQ(data_events().size(), 2u);
  EXPECT_EQ(data_events()[1], json::parse(R"([{"data":[],"frameId":1,"frameEnd":true,"frames":[],
                                       "generation":0,"idle":true}])"));
}

TEST_F(ReceiveHandlerTest, WaveNoticeAtMostEvery33MsAndAtTheEnd) {
  data("a", 1);
  data("b", 20);
  EXPECT_EQ(RecordingEmitter::count(emitter.events(), "wave:changed"), 0u);
  // The interval is first counted from t0, so the notice is due at exactly 33, and it covers a, b
  // and c together.
  data("c", 33);
  EXPECT_EQ(RecordingEmitter::count(emitter.events(), "wave:changed"), 1u);
  data("d", 40);
  handler.on_idle(at(80));  // nothing fed since 40 counts: data-seen is still set
  EXPECT_EQ(RecordingEmitter::count(emitter.events(), "wave:changed"), 2u);
  handler.on_idle(at(200));  // nothing new fed
  EXPECT_EQ(RecordingEmitter::count(emitter.events(), "wave:changed"), 2u);
  data("e", 201);
  // By now "e" must have brought exactly one more notice, with none added by the close for bytes
  // already announced.
  handler.on_closed(at(202));
  EXPECT_EQ(RecordingEmitter::count(emitter.events(), "wave:changed"), 3u);
  EXPECT_EQ(wave.fed, (Bytes{'a', 'b', 'c', 'd', 'e'}));
}

// Closing at 2 waits for neither the 16 ms batch nor the 33 ms notice. The held byte goes first,
// then an empty chunk ends frame 1. No "serial:close" appears, unlike after an error.
TEST_F(ReceiveHandlerTest, ClosedFlushesAndEmitsAtOnce) {
  data("a", 0);
  data("b", 1);
  handler.on_closed(at(2));
  ASSERT_EQ(names(), (std::vector<std::string>{"serial:data", "serial:data", "wave:changed"}));
  EXPECT_EQ(payload(1), json::parse(R"([
      {"data":[98],"frameId":1,"frameEnd":false,"frames":[],"generation":0,"idle":false},
      {"data":[],"frameId":1,"frameEnd":true,"frames":[],"generation":0,"idle":true}])"));
}

TEST_F(ReceiveHandlerTest, ErrorEmitsRemainingDataThenErrorThenClose) {
  data("a", 0);
  data("b", 1);
  // The order matters to a listener: bytes read before the failure must reach it before it hears
  // of the error and the close.
  handler.on_error(Error{"error.serial.io", "device closed"}, at(2));
  EXPECT_EQ(names(), (std::vector<std::string>{"serial:data", "serial:data", "serial:error",
                                               "serial:close", "wave:changed"}));
  EXPECT_EQ(payload(2), json::parse(R"({"code":"error.serial.io",
                                       "params":{"detail":"device closed"}})"));
  EXPECT_EQ(emitter.events()[3].payload, "null");
}

TEST_F(ReceiveHandlerTest, NewSettingsFlushTheOpenFrameAtTheNextEvent) {
  data("ab", 0);
  ASSERT_TRUE(settings.configure(100, FixedRule{2}, 3).ok());
  // Only 20 ms have passed, so it is the new settings, not idle time, that end frame 1. The
  // closing chunk already carries generation 3.
  handler.on_idle(at(20));
  data("cde", 40);
  const std::vector<json> sent = data_events();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1], json::parse(R"([{"data":[],"frameId":1,"frameEnd":true,"frames":[],
                                    "generation":3,"idle":true}])"));
  // Under the two-byte rule "cd" completes frame 2, and "e" opens frame 3, which has no length
  // yet.
  EXPECT_EQ(sent[2], json::parse(R"([
      {"data":[99,100],"frameId":2,"frameEnd":false,"frames":[2],"generation":3,"idle":false},
      {"data":[101],"frameId":3,"frameEnd":false,"frames":[],"generation":3,"idle":false}])"));
}

// The reader stops ticking a quiet handler, so a quiet handler's ticks must have nothing to do,
// and a settings change made meanwhile must still reach the next data.
TEST_F(ReceiveHandlerTest, QuietOnlyWhenTicksHaveNothingLeftToDo) {
  EXPECT_TRUE(handler.quiet());
  data("ab", 0);
  EXPECT_FALSE(handler.quiet());  // open frame, pending wave notice
  // At 40 the wave notice is no longer held back, which leaves the open frame as the reason for
  // further ticks until 100.
  handler.on_idle(at(40));
  EXPECT_FALSE(handler.quiet());  // the frame is still open
  handler.on_idle(at(100));
  ASSERT_TRUE(handler.quiet());
  const std::size_t sent = emitter.events().size();
  ASSERT_TRUE(settings.configure(100, FixedRule{2}, 3).ok());
  // A settings change does not wake the handler: with no open frame there is nothing to flush, so
  // even the very late tick below emits nothing.
  EXPECT_TRUE(handler.quiet());
  handler.on_idle(at(100000));
  EXPECT_EQ(emitter.events().size(), sent);
  data("cde", 100001);
  EXPECT_EQ(data_events().back(), json::parse(R"([
      {"data":[99,100],"frameId":2,"frameEnd":false,"frames":[2],"generation":3,"idle":false},
      {"data":[101],"frameId":3,"frameEnd":false,"frames":[],"generation":3,"idle":false}])"));
}

// The notice does not depend on having a sink. The read at 40 is past the 33 ms, so it is
// announced at once, and the close adds the end of the frame but no second notice.
TEST(ReceiveHandler, WorksWithoutWaveSink) {
  RecordingEmitter emitter;
  FramingSettingsStore settings;
  FrameCounter counter;
  ReceiveHandler handler(emitter, nullptr, settings, counter, TimePoint{});
  const Bytes b{1, 2};
  handler.on_data(b, TimePoint{} + milliseconds(40));
  handler.on_closed(TimePoint{} + milliseconds(41));
  EXPECT_EQ(RecordingEmitter::names(emitter.events()),
            (std::vector<std::string>{"serial:data", "wave:changed", "serial:data"}));
}

}  // namespace
}  // namespace quillon::session

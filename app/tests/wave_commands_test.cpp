/*
 * Runs the waveform commands through the registry against a real WaveState, feeding it protocol
 * text directly instead of going through a serial port. Tests compare whole JSON replies, so a
 * renamed or additional field in them shows up as a failure. Export uses the program's save
 * routine with a chooser that picks a temporary folder, which lets the tests read the resulting
 * file. Each test starts with an empty state, and feed calls come before the commands that look at
 * the data.
 */
#include "commands/wave_commands.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include <gtest/gtest.h>

#include "file_save.hpp"

namespace quillon::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The braces build nested objects, with the detail one level down under `params`.
json error(const char* code, const std::string& detail) {
  return {{"ok", false}, {"error", {{"code", code}, {"params", {{"detail", detail}}}}}};
}
const json ok_null = {{"ok", true}, {"value", nullptr}};

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

class TempDir {
 public:
  TempDir() {
    // A writable array, because mkdtemp fills in the X characters in place and returns a pointer
    // to it.
    char pattern[] = "/tmp/quillon-wave-XXXXXX";
    m_path = ::mkdtemp(pattern);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    fs::remove_all(m_path, ec);
  }
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

class WaveCommandsTest : public ::testing::Test {
 protected:
  WaveCommandsTest() {
    // The program's own save routine, with a chooser that answers from a folder.
    register_wave_commands(
        registry, pool, wave,
        [this](std::string name, std::vector<std::uint8_t> content, shell::Responder r) {
          // Reads the chooser through `this` at the time of the call, so a test can assign another
          // one after the command has been registered.
          save_with_dialog(chooser, pool, std::move(name), std::move(content), std::move(r));
        });
  }

  json call(const json& envelope) {
    auto promise = std::make_shared<std::promise<std::string>>();
    registry.dispatch(envelope.dump(), "main",
                      [promise](std::string text) { promise->set_value(std::move(text)); });
    return json::parse(promise->get_future().get());
  }
  // A bare command name selects this overload, since turning a literal into a pointer ranks above
  // converting it to json. Without arguments an empty object is sent.
  json call(const char* cmd, json args = json::object()) {
    return call(json{{"cmd", cmd}, {"args", std::move(args)}});
  }

  json channel_record(std::size_t index) {
    // Fetches a new summary each time, so the record shows the state after any earlier command.
    return call("wave_summary")["value"]["channels"][index];
  }

  // The chooser is built from the folder, so the folder comes first. The pool is destroyed before
  // the state, the chooser and the folder, which lets a running job finish while they still exist.
  TempDir dir;
  SavePathChooser chooser = automatic_chooser(dir.path());
  wave::WaveState wave;
  shell::WorkPool pool{2};
  shell::CommandRegistry registry{pool};
};

TEST_F(WaveCommandsTest, RegistersTheWaveFamily) {
  for (const char* name : {"wave_summary", "wave_view", "wave_cursor", "wave_channel", "wave_pause",
                           "wave_clear", "wave_protocol", "wave_export_csv"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(registry.contains(name));
  }
}

TEST_F(WaveCommandsTest, SummaryRecords) {
  // The empty state: no protocol has been detected, which is null and not "auto", and there are no
  // channels.
  EXPECT_EQ(call("wave_summary"), (json{{"ok", true},
                                        {"value",
                                         {{"generation", 0},
                                          {"revision", 0},
                                          {"protocol", "auto"},
                                          {"detected", nullptr},
                                          {"paused", false},
                                          {"channels", json::array()}}}}));
  (void)wave.feed(bytes(R"({"ch":{"temp":2.5}}{"v":[1,2]})"));
  // Two objects without a separator count as two records. The first gives 2.5 to channel 0 under
  // the key "temp"; the second gives 1 and 2 by position to channels 0 and 1. Channel 0 then holds
  // 2.5 and 1, hence min 1, max 2.5, mean 3.5 / 2 = 1.75 and last 1.
  const json value = call("wave_summary")["value"];
  EXPECT_EQ(value["detected"], "json");
  EXPECT_EQ(value["revision"], 2);
  ASSERT_EQ(value["channels"].size(), 2u);
  EXPECT_EQ(value["channels"][0], (json{{"protocolKey", "temp"},
                                        {"name", "temp"},
                                        {"color", "#2784cc"},
                                        {"visible", true},
                                        {"gain", 1.0},
                                        {"offset", 0.0},
                                        {"base", 0},
                                        {"end", 2},
                                        {"min", 1.0},
                                        {"max", 2.5},
                                        {"mean", 1.75},
                                        {"last", 1.0}}));
  // A channel filled by position has no key field at all, rather than a null one.
  EXPECT_FALSE(value["channels"][1].contains("protocolKey"));
  EXPECT_EQ(value["channels"][1]["last"], 2.0);
  // Channel 1 had no value in the first record, and that gap does not count towards its minimum.
  EXPECT_EQ(value["channels"][1]["min"], 2.0);
}

TEST_F(WaveCommandsTest, ViewAnswersPointsWithNullsForGaps) {
  (void)wave.feed(bytes("ch:1,5\nch:2\nch:3,7\n"));
  // Both ends are included, so 0 to 2 gives three points. The second line has no value for channel
  // 1, which leaves null at index 1 and keeps the indexes of both traces aligned. The overall
  // range of 1 to 7 spans both traces and skips the gap, and the request number comes back
  // unchanged.
  const json reply = call("wave_view", {{"start", 0}, {"end", 2}, {"width", 10}, {"request", 42}});
  EXPECT_EQ(reply, (json{{"ok", true},
                         {"value",
                          {{"generation", 0},
                           {"revision", 3},
                           {"request", 42},
                           {"traces",
                            {{{"channel", 0}, {"points", {{0, 1.0}, {1, 2.0}, {2, 3.0}}}},
                             {{"channel", 1}, {"points", {{0, 5.0}, {1, nullptr}, {2, 7.0}}}}}},
                           {"min", 1.0},
                           {"max", 7.0}}}}));
}

TEST_F(WaveCommandsTest, RefusesBadArguments) {
  (void)wave.feed(bytes("ch:1,2\n"));
  // A valid record as the summary gives it; each copy below breaks one thing, so the reply can
  // only be about that.
  const json good_channel = channel_record(0);
  json without_end = good_channel;
  without_end.erase("end");
  json wrong_type = good_channel;
  wrong_type["visible"] = "yes";
  json bad_colour = good_channel;
  // Right length and prefix, but the last character is not a hexadecimal digit.
  bad_colour["color"] = "#12345g";
  struct Case {
    const char* name;
    json envelope;
    json reply;
  };
  // Values that decode but make no sense get an `error` code, while a wrong type or a missing key
  // gives `invalid`. The feed made channels 0 and 1, so index 2 is the first one out of range. The
  // detail is empty for a bad view range and otherwise repeats the refused sample, index or mode;
  // a bad colour names the channel index.
  const Case cases[] = {
      {"width 0",
       {{"cmd", "wave_view"}, {"args", {{"start", 0}, {"end", 5}, {"width", 0}, {"request", 1}}}},
       error("error.wave.viewport", "")},
      {"start after end",
       {{"cmd", "wave_view"}, {"args", {{"start", 6}, {"end", 5}, {"width", 9}, {"request", 1}}}},
       error("error.wave.viewport", "")},
      {"fractional width",
       {{"cmd", "wave_view"}, {"args", {{"start", 0}, {"end", 5}, {"width", 1.5}, {"request", 1}}}},
       {{"ok", false},
        {"invalid",
         "invalid args `width` for command `wave_view`: invalid type: floating point `1.5`, "
         "expected i64"}}},
      {"no request",
       {{"cmd", "wave_view"}, {"args", {{"start", 0}, {"end", 5}, {"width", 9}}}},
       {{"ok", false},
        {"invalid",
         "invalid args `request` for command `wave_view`: command is missing required key "
         "request"}}},
      {"negative sample",
       {{"cmd", "wave_cursor"}, {"args", {{"sample", -1}}}},
       error("error.wave.viewport", "-1")},
      {"index past the end",
       {{"cmd", "wave_channel"}, {"args", {{"index", 2}, {"channel", good_channel}}}},
       error("error.wave.channel", "2")},
      {"bad colour",
       {{"cmd", "wave_channel"}, {"args", {{"index", 0}, {"channel", bad_colour}}}},
       error("error.wave.channel", "0")},
      {"record without end",
       {{"cmd", "wave_channel"}, {"args", {{"index", 0}, {"channel", without_end}}}},
       {{"ok", false},
        {"invalid", "invalid args `channel` for command `wave_channel`: missing field `end`"}}},
      {"field of the wrong type",
       {{"cmd", "wave_channel"}, {"args", {{"index", 0}, {"channel", wrong_type}}}},
       {{"ok", false},
        {"invalid",
         "invalid args `channel` for command `wave_channel`: field `visible`: invalid type: "
         "string \"yes\", expected a boolean"}}},
      {"unknown mode",
       {{"cmd", "wave_protocol"}, {"args", {{"mode", "binary"}}}},
       error("error.wave.protocol", "binary")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(call(c.envelope), c.reply);
  }
  // Comparing the whole record also rules out that a refused edit was applied in part.
  EXPECT_EQ(channel_record(0), good_channel);  // nothing changed
}

TEST_F(WaveCommandsTest, ChangesAnswerNull) {
  (void)wave.feed(bytes("ch:1,2\n"));
  json edited = channel_record(1);
  edited["name"] = "Speed";
  // An integer is accepted where the summary writes a floating-point number, and so is a null
  // minimum on the next line.
  edited["gain"] = 2;
  edited["min"] = nullptr;
  edited.erase("protocolKey");
  EXPECT_EQ(call("wave_channel", {{"index", 1}, {"channel", edited}}), ok_null);
  EXPECT_EQ(channel_record(1)["name"], "Speed");
  // Position 0.4 resolves to sample 0, where the channels hold 1 and 2. The second value is shown
  // with the gain of 2 set above, 2 * 2 = 4.
  EXPECT_EQ(call("wave_cursor", {{"sample", 0.4}}), (json{{"ok", true}, {"value", {1.0, 4.0}}}));
  // Past the last sample the answer is still a success, with one null for each channel.
  EXPECT_EQ(call("wave_cursor", {{"sample", 9}}),
            (json{{"ok", true}, {"value", {nullptr, nullptr}}}));

  EXPECT_EQ(call("wave_pause", {{"paused", true}}), ok_null);
  EXPECT_EQ(call("wave_summary")["value"]["paused"], true);
  EXPECT_EQ(call("wave_protocol", {{"mode", "justfloat"}}), ok_null);
  EXPECT_EQ(call("wave_summary")["value"]["protocol"], "justfloat");
  EXPECT_EQ(call("wave_clear"), ok_null);
  const json after = call("wave_summary")["value"];
  EXPECT_EQ(after["channels"], json::array());
  // The sequence up to here includes a protocol change and a clear, and the counter, 0 in a new
  // state, stands at 2. The pause set before both of them is still on.
  EXPECT_EQ(after["generation"], 2);
  EXPECT_EQ(after["paused"], true);
}

std::string read(const fs::path& path) {
  // Binary mode keeps the byte order mark and the line ends as they are on disk.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(WaveCommandsTest, ExportWritesTheCsvThroughTheSaveRoutine) {
  (void)wave.feed(bytes("ch:0.1\nch:1.5,3\n"));
  EXPECT_EQ(call("wave_export_csv", {{"filename", "wave_1.csv"}}),
            (json{{"ok", true}, {"value", true}}));
  // The file starts with the UTF-8 byte order mark; the escape \xBF ends at the "i" because that
  // is not a hexadecimal digit. Channel 2 first appears in the second record, so its cell in row 0
  // is empty. Rows are separated by CR LF, with none after the last.
  EXPECT_EQ(read(dir.path() / "wave_1.csv"), "\xEF\xBB\xBFindex,CH1,CH2\r\n0,0.1,\r\n1,1.5,3");
}

TEST_F(WaveCommandsTest, ExportReportsCancelAndWriteFailures) {
  chooser = automatic_chooser({});  // the user cancels
  // Cancelling is reported as a success with the value false, so a page can tell it from a failed
  // write.
  EXPECT_EQ(call("wave_export_csv", {{"filename", "wave_2.csv"}}),
            (json{{"ok", true}, {"value", false}}));
  // Neither folder exists and the save does not create them, so the write fails with the system's
  // text for error 2.
  chooser = automatic_chooser(dir.path() / "missing" / "folder");
  const json reply = call("wave_export_csv", {{"filename", "wave_3.csv"}});
  EXPECT_EQ(reply["error"]["code"], "error.save");
  EXPECT_EQ(reply["error"]["params"]["detail"],
            "写入文件失败: No such file or directory (os error 2)");
}

}  // namespace
}  // namespace quillon::app

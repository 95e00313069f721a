/*
 * Registers the waveform commands, which decode their arguments, act on the shared WaveState and
 * render the outcome as JSON. Queries and changes answer through the handler's return value; the
 * export is asynchronous, building the CSV in a pool job and then passing the Responder on to
 * `save`. The namespaces open and close several times because ArgCodec has to be specialised in
 * quillon::shell, after ChannelArg is defined and before register_changes decodes one.
 */
#include "commands/wave_commands.hpp"

#include <memory>
#include <optional>

#include "quillon/serial-waveform/csv_export.hpp"
#include "quillon/serial-waveform/view_json.hpp"

namespace quillon::app {
namespace {

using nlohmann::json;
using shell::ArgObject;
using shell::CommandResult;
using shell::Responder;

// The editable part of a channel record as the page sends it back; the other fields must be
// well-formed but are ignored.
struct ChannelArg {
  wave::ChannelEdit edit;
};

}  // namespace
}  // namespace quillon::app

namespace quillon::shell {

// ChannelArg lives in an unnamed namespace, yet app::ChannelArg still names it within this source
// file, so the codec stays private to it.
template <>
struct ArgCodec<app::ChannelArg> {
  static app::ChannelArg decode(const nlohmann::json& v) {
    return decode_record(v, "WaveChannel", [](const ArgObject& r) {
      app::ChannelArg arg;
      (void)r.get_optional<std::string>("protocolKey");
      arg.edit.name = r.get<std::string>("name");
      arg.edit.color = r.get<std::string>("color");
      arg.edit.visible = r.get<bool>("visible");
      arg.edit.gain = r.get<double>("gain");
      arg.edit.offset = r.get<double>("offset");
      (void)r.get<double>("base");
      (void)r.get<double>("end");
      // Optional because channel_json sends null for a statistic without a value, and the page
      // returns the record in the same form. "base" and "end" are plain numbers there, so they are
      // read as required.
      for (const char* key : {"min", "max", "mean", "last"}) (void)r.get_optional<double>(key);
      return arg;
    });
  }
};

}  // namespace quillon::shell

namespace quillon::app {
namespace {

json optional_number(const std::optional<double>& v) { return v ? json(*v) : json(nullptr); }

json channel_json(const wave::ChannelRecord& c) {
  json out = json::object();
  // Left out altogether when unset, unlike the statistics below, which keep their key and go out
  // as null.
  if (c.protocol_key) out["protocolKey"] = *c.protocol_key;
  out["name"] = c.name;
  out["color"] = c.color;
  out["visible"] = c.visible;
  out["gain"] = c.gain;
  out["offset"] = c.offset;
  out["base"] = c.base;
  out["end"] = c.end;
  out["min"] = optional_number(c.min);
  out["max"] = optional_number(c.max);
  out["mean"] = optional_number(c.mean);
  out["last"] = optional_number(c.last);
  return out;
}

// Channels keep the order of the summary, and having none gives []. Both protocol fields use the
// text from protocol_key; "detected" is null while the summary has no value for it.
json summary_json(const wave::WaveSummary& s) {
  json channels = json::array();
  for (const wave::ChannelRecord& c : s.channels) channels.push_back(channel_json(c));
  return {{"generation", s.generation},
          {"revision", s.revision},
          {"protocol", wave::protocol_key(s.protocol)},
          {"detected", s.detected ? json(wave::protocol_key(*s.detected)) : json(nullptr)},
          {"paused", s.paused},
          {"channels", std::move(channels)}};
}

CommandResult null_or_error(const Status& status) {
  if (!status) return status.error();
  return json(nullptr);
}

// The index is signed, so -1 from the page can be decoded and reaches edit_channel, whose Status
// becomes the answer.
struct ChannelEditArgs {
  std::int64_t index = 0;
  wave::ChannelEdit edit;
};

void register_queries(shell::CommandRegistry& registry, wave::WaveState& wave) {
  registry.add("wave_summary", shell::Runs::pool,
               [&wave]() -> CommandResult { return summary_json(wave.summary()); });
  // A full-range view holds some 10^5 points: written as text, not as a value tree.
  registry.add_raw<wave::ViewRequest>(
      "wave_view", shell::Runs::pool,
      [](const ArgObject& a) {
        return wave::ViewRequest{a.get<double>("start"), a.get<double>("end"),
                                 a.get<std::int64_t>("width"), a.get<std::uint32_t>("request")};
      },
      [&wave](const wave::ViewRequest& request) -> shell::RawCommandResult {
        // On success the text from view_record_json is the answer itself; on failure the error is
        // returned and no text is built.
        auto view = wave.view(request);
        if (!view) return view.error();
        return wave::view_record_json(view.value());
      });
  registry.add<double>(
      "wave_cursor", shell::Runs::pool, [](const ArgObject& a) { return a.get<double>("sample"); },
      [&wave](double sample) -> CommandResult {
        auto values = wave.cursor(sample);
        if (!values) return values.error();
        // One entry for each value, in the order cursor() gives them. A missing value is written
        // as null and not skipped, so later entries keep their positions.
        json out = json::array();
        for (const auto& v : values.value()) out.push_back(optional_number(v));
        return out;
      });
}

void register_changes(shell::CommandRegistry& registry, wave::WaveState& wave) {
  registry.add<ChannelEditArgs>(
      "wave_channel", shell::Runs::pool,
      [](const ArgObject& a) {
        // Only the edit part of the decoded record is kept; the fields that were merely checked
        // end here.
        return ChannelEditArgs{a.get<std::int64_t>("index"), a.get<ChannelArg>("channel").edit};
      },
      [&wave](const ChannelEditArgs& a) -> CommandResult {
        return null_or_error(wave.edit_channel(a.index, a.edit));
      });
  registry.add<bool>(
      "wave_pause", shell::Runs::pool, [](const ArgObject& a) { return a.get<bool>("paused"); },
      [&wave](bool paused) -> CommandResult {
        wave.set_paused(paused);
        return json(nullptr);
      });
  registry.add("wave_clear", shell::Runs::pool, [&wave]() -> CommandResult {
    wave.clear();
    return json(nullptr);
  });
  // The mode stays text up to this point: set_protocol interprets it, and its Status tells the
  // page whether it was accepted.
  registry.add<std::string>(
      "wave_protocol", shell::Runs::pool,
      [](const ArgObject& a) { return a.get<std::string>("mode"); },
      [&wave](const std::string& mode) -> CommandResult {
        return null_or_error(wave.set_protocol(mode));
      });
}

// Works in two stages: a pool job builds the CSV, then `save` takes over the bytes and the
// Responder. The handler itself returns at once, without an answer.
void register_export(shell::CommandRegistry& registry, shell::WorkPool& pool, wave::WaveState& wave,
                     SaveContent save) {
  registry.add_async<std::string>(
      "wave_export_csv", [](const ArgObject& a) { return a.get<std::string>("filename"); },
      [&pool, &wave, save = std::move(save)](std::string& filename, Responder responder) {
        // Pool jobs are copyable functions; the move-only Responder is shared.
        auto answer = std::make_shared<Responder>(std::move(responder));
        // The job copies `save`, because the handler keeps its own for later exports, but takes
        // over the filename, which belongs to this call alone.
        const bool taken = pool.submit([&wave, save, answer, name = std::move(filename)] {
          try {
            // The snapshot is taken when the job runs, not when the command arrives, so it shows
            // the state at that later moment.
            const std::string text = wave::build_csv(wave.csv_snapshot());
            save(name, std::vector<std::uint8_t>(text.begin(), text.end()), std::move(*answer));
          } catch (const std::exception& e) {
            // Turns an exception while the text is built, such as running out of memory, into an
            // error answer; otherwise the page would go on waiting.
            answer->resolve(shell::task_error(e.what()));
          }
        });
        // A refused job never runs, so the shared Responder has not been handed on and can be
        // answered here.
        if (!taken) answer->resolve(shell::task_error("the program is shutting down"));
      });
}

}  // namespace

// Handlers keep references to `wave` and `pool`, while `save` is moved into the export, its only
// user.
void register_wave_commands(shell::CommandRegistry& registry, shell::WorkPool& pool,
                            wave::WaveState& wave, SaveContent save) {
  register_queries(registry, wave);
  register_changes(registry, wave);
  register_export(registry, pool, wave, std::move(save));
}

}  // namespace quillon::app

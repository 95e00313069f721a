/*
 * Maps the page's capture commands onto one CaptureService. All of them run on the pool, as
 * several read files or wait for other threads. Arguments are first read into a struct, so a
 * refused one never reaches the service. The handlers keep a plain pointer, so the service must
 * outlive them.
 */
#include "commands/capture_commands.hpp"

#include <string>

namespace quillon::app {

using nlohmann::json;
using shell::ArgObject;
using shell::CommandResult;
using shell::Runs;

namespace {

struct PlayArgs {
  std::string name;
  capture::Direction side = capture::Direction::received;
};

}  // namespace

void register_capture_commands(shell::CommandRegistry& registry, CaptureService& service) {
  CaptureService* s = &service;

  registry.add("capture_start", Runs::pool, [s]() -> CommandResult { return s->start(); });
  registry.add("capture_stop", Runs::pool, [s]() -> CommandResult { return s->stop(); });
  registry.add("capture_state", Runs::pool, [s]() -> CommandResult { return s->state(); });
  registry.add("capture_list", Runs::pool, [s]() -> CommandResult { return s->list(); });

  registry.add<ReplayChange>(
      "capture_replay", Runs::pool,
      [](const ArgObject& a) {
        ReplayChange c;
        // An absent field stays empty and control_replay leaves that setting alone, so a call
        // without arguments only reads the position.
        c.speed = a.get_optional<double>("speed");
        // Both limits are allowed: 0 and 1000 pass, -1 and 1000.5 are refused.
        if (c.speed && (*c.speed < 0 || *c.speed > 1000)) {
          throw shell::ArgError("speed", "a speed from 0 (as fast as possible) to 1000");
        }
        c.paused = a.get_optional<bool>("paused");
        c.step = a.get_optional<bool>("step").value_or(false);
        c.seek = a.get_optional<std::uint64_t>("seek");
        return c;
      },
      [s](const ReplayChange& c) -> CommandResult { return s->control_replay(c); });

  registry.add<PlayArgs>(
      "capture_play", Runs::pool,
      [](const ArgObject& a) {
        return PlayArgs{
            a.get<std::string>("name"),
            a.get_variant<capture::Direction>("side", {{"received", capture::Direction::received},
                                                       {"sent", capture::Direction::sent}})};
      },
      [s](const PlayArgs& a) -> CommandResult {
        // A null answer means only that the play-out has started; its result follows in the
        // "capture:played" event.
        if (Status played = s->play(a.name, a.side); !played) return played.error();
        return json(nullptr);
      });

  registry.add("capture_play_stop", Runs::pool, [s]() -> CommandResult {
    // Answers null whether or not a play-out was running.
    s->stop_play();
    return json(nullptr);
  });
}

}  // namespace quillon::app

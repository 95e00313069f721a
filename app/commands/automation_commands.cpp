#include "commands/automation_commands.hpp"

#include <string>

namespace quillon::app {

using nlohmann::json;
using shell::ArgObject;
using shell::CommandResult;
using shell::Runs;

namespace {

struct EmitArgs {
  std::uint32_t count = 0;
  std::uint32_t bytes = 0;
};

// A payload shaped like received data: one chunk whose byte array makes about `bytes` of text.
std::string chunk_payload(std::uint32_t bytes) {
  std::string text = R"([{"data":[)";
  for (unsigned i = 0; text.size() + 64 < bytes; ++i) {
    if (i != 0) text += ',';
    text += std::to_string((i * 37) % 256);
  }
  text += R"(],"frameId":1,"frameEnd":true,"frames":null,"generation":0,"idle":false}])";
  return text;
}

}  // namespace

void register_automation_commands(shell::CommandRegistry& registry, const ShellRef& shell) {
  // Emits `count` events "automation:bench" from a pool thread, as a reader thread would.
  registry.add<EmitArgs>(
      "automation_emit", Runs::pool,
      [](const ArgObject& a) {
        return EmitArgs{a.get<std::uint32_t>("count"), a.get<std::uint32_t>("bytes")};
      },
      [&shell](const EmitArgs& a) -> CommandResult {
        shell::Shell* target = shell.get();
        if (target == nullptr) return Error{"error.window", "the windows are not ready"};
        const std::string payload = chunk_payload(a.bytes);
        for (std::uint32_t i = 0; i < a.count; ++i) target->emit("automation:bench", payload);
        return json(payload.size());
      });
}

}  // namespace quillon::app

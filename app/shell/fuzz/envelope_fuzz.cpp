// libFuzzer target for the command envelope and argument decoding: each input is one envelope
// text, dispatched to the real serial and waveform commands (the serial ones over a session whose
// every open is refused, so no device is touched). Every request must get exactly one reply,
// and that reply must be one of the three envelope shapes.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "commands/serial_commands.hpp"
#include "commands/wave_commands.hpp"
#include "quillon/serial-waveform/wave_state.hpp"

namespace {

using nlohmann::json;

void check(bool condition, unsigned line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "envelope-fuzz: check failed at line %u\n", line);
  std::abort();
}

class NoEvents : public quillon::session::Emitter {
 public:
  void emit(std::string_view, std::string) override {}
};

bool is_reply(const json& r) {
  if (!r.is_object() || !r.contains("ok") || !r["ok"].is_boolean()) return false;
  if (r["ok"]) return r.size() == 2 && r.contains("value");
  if (r.size() != 2) return false;
  if (r.contains("invalid")) return r["invalid"].is_string();
  const auto e = r.find("error");
  return e != r.end() && (*e)["code"].is_string() && (*e)["params"]["detail"].is_string();
}

struct World {
  NoEvents events;
  quillon::session::Session session{
      events, nullptr, [](std::string_view path, const auto&) {
        return quillon::Result<std::unique_ptr<quillon::driver::Device>>(
            quillon::Error{"error.serial.notFound", std::string(path)});
      }};
  quillon::wave::WaveState wave;
  quillon::shell::WorkPool pool{2};
  quillon::shell::CommandRegistry registry{pool};

  World() {
    spdlog::set_level(spdlog::level::off);
    quillon::app::register_serial_commands(registry, session);
    quillon::app::register_wave_commands(
        registry, pool, wave,
        [](std::string, std::vector<std::uint8_t>, quillon::shell::Responder r) {
          r.resolve(json(false));
        });
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  std::mutex mutex;
  std::condition_variable answered;
  int replies = 0;
  std::string text;
  world.registry.dispatch(std::string_view(reinterpret_cast<const char*>(data), size), "main",
                          [&](std::string reply) {
                            std::lock_guard lock(mutex);
                            ++replies;
                            text = std::move(reply);
                            answered.notify_all();
                          });
  std::unique_lock lock(mutex);
  check(answered.wait_for(lock, std::chrono::seconds(30), [&] { return replies > 0; }));
  check(replies == 1);
  const json reply = json::parse(text, nullptr, false);
  check(!reply.is_discarded() && is_reply(reply));
  return 0;
}

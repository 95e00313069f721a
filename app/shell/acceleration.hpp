// Whether the web view composites its layers with GL. Where the only GL is a software rasterizer,
// compositing costs far more CPU than painting the page directly, so the shell turns it off there.
// Pure decision; the probe of the machine's renderer lives in gl_probe.hpp.
#pragma once

#include <optional>
#include <string_view>

namespace quillon::shell {

enum class Acceleration { automatic, always, never };

// "auto", "always" or "never" (the --acceleration= option); nothing for any other text.
std::optional<Acceleration> parse_acceleration(std::string_view text);

// True for the renderer names of software GL (Mesa's llvmpipe, softpipe and swrast, SwiftShader).
bool is_software_renderer(std::string_view renderer);

// What the web view gets: a choice other than automatic stands; otherwise compositing stays on
// only with a hardware renderer. `renderer` is empty when no GL context could be made.
Acceleration decide_acceleration(Acceleration choice, std::string_view renderer);

}  // namespace quillon::shell

/*
 * Decides between GL compositing and direct painting from the user's choice and the renderer's
 * name. An explicit choice is returned before the name is looked at.
 */
#include "shell/acceleration.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace quillon::shell {

std::optional<Acceleration> parse_acceleration(std::string_view text) {
  if (text == "auto") return Acceleration::automatic;
  if (text == "always") return Acceleration::always;
  if (text == "never") return Acceleration::never;
  return std::nullopt;
}

bool is_software_renderer(std::string_view renderer) {
  std::string lower(renderer);
  // tolower is undefined for negative values other than EOF, hence the unsigned char parameter for
  // bytes above 127.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 5> names = {"llvmpipe", "softpipe", "swrast",
                                                     "swiftshader", "software rasterizer"};
  // A substring match, since the names carry details: "llvmpipe (LLVM 15.0, 256 bits)" matches
  // "llvmpipe".
  return std::any_of(names.begin(), names.end(),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

Acceleration decide_acceleration(Acceleration choice, std::string_view renderer) {
  if (choice != Acceleration::automatic) return choice;
  if (renderer.empty() || is_software_renderer(renderer)) return Acceleration::never;
  return Acceleration::always;
}

}  // namespace quillon::shell

// The update commands: "distribution", "updater_configured", "updater_check", "updater_install",
// "app_restart" and "open_url". The last offer found by a check is kept until the next check
// replaces it; install downloads that offer with "updater:progress" events and verifies it. Linux
// builds
// ("development", "deb") are updated by hand, so a verified file is never run here and install
// answers with an error; the page opens the release page instead.
#pragma once

#include <functional>
#include <string>

#include "quillon/serial-driver/result.hpp"
#include "shell/command_registry.hpp"
#include "update/updater.hpp"

namespace quillon::app {

struct UpdateServices {
  std::string distribution;
  std::string release_base;  // open_url accepts this address and what lies below it
  // Sends an event to the pages; may be called from a pool thread.
  std::function<void(std::string_view event, std::string json_text)> emit;
  // Opens an address in the desktop's browser; called on the dispatching (main) thread.
  std::function<Status(const std::string& url)> open_url;
  // Starts the program anew and ends this one; called on the main thread.
  std::function<Status()> restart;
};

// True for `url` equal to `base` or below it ("base/...").
bool under_release_base(std::string_view url, std::string_view base);

// `updater` and `services` must outlive the registry's last dispatch.
void register_update_commands(shell::CommandRegistry& registry, const update::Updater& updater,
                              const UpdateServices& services);

}  // namespace quillon::app

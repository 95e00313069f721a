// What the save dialog answered, in terms the save routine acts on: a local path to write, a
// cancel, or a location that has no local path (a remote folder the dialog can browse but this
// program cannot open). The last is a failure the user must hear about, never a cancel.
#pragma once

#include <optional>
#include <string>

#include "quillon/serial-driver/result.hpp"

namespace quillon::shell {

// A path, nullopt for a cancel, or "error.save".
using SaveChoice = Result<std::optional<std::string>>;

// `local_path` and `uri` as the dialog gives them (either may be null).
SaveChoice save_choice(bool accepted, const char* local_path, const char* uri);

}  // namespace quillon::shell

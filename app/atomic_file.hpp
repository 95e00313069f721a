// Replacing a small record file so that a crash at any moment leaves either the old or the new
// copy, never a partial one: write "<stem>.json.tmp" beside it, fsync, rename over, fsync the
// folder. Used by the settings backup and the diagnostics record.
#pragma once

#include <filesystem>
#include <string_view>

#include "quillon/serial-driver/result.hpp"

namespace quillon::app {

// The temporary file beside `target`: its extension replaced by "json.tmp".
std::filesystem::path temporary_path(const std::filesystem::path& target);

// Creates the folders above `target`, then writes and syncs the temporary file. The error's
// detail is the failing step's system text.
Status write_temporary(const std::filesystem::path& target, std::string_view text);

// Renames the temporary file over `target` and syncs the folder.
Status commit_temporary(const std::filesystem::path& target);

// Both steps.
Status write_atomically(const std::filesystem::path& target, std::string_view text);

}  // namespace quillon::app

/*
 * Turns the dialog's raw answer into a cancel, a path or an error, treating an empty path or URI
 * like a missing one.
 */
#include "shell/save_choice.hpp"

namespace quillon::shell {

SaveChoice save_choice(bool accepted, const char* local_path, const char* uri) {
  if (!accepted) return std::optional<std::string>{};
  if (local_path != nullptr && *local_path != '\0') return std::optional<std::string>(local_path);
  const std::string where = uri != nullptr && *uri != '\0' ? uri : "(no location)";
  return Error{"error.save", "写入文件失败: not a local file path: " + where};
}

}  // namespace quillon::shell

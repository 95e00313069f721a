#include "shell/script_heap.hpp"

namespace quillon::shell {

std::optional<std::uint64_t> decide_script_heap(std::uint64_t machine_bytes, bool already_set) {
  if (already_set || machine_bytes == 0 || machine_bytes <= kScriptHeapBudget) return std::nullopt;
  return kScriptHeapBudget;
}

}  // namespace quillon::shell

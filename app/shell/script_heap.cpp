/*
 * Considers each variable separately: with neither set, a 4 GiB machine yields "0" and
 * "2147483648", while one of exactly 2 GiB yields only the "0".
 */
#include "shell/script_heap.hpp"

namespace quillon::shell {

std::vector<EngineVariable> script_heap_variables(
    std::uint64_t machine_bytes, const std::function<bool(const char* name)>& is_set) {
  std::vector<EngineVariable> out;
  if (!is_set(kGenerationalVariable)) out.push_back({kGenerationalVariable, "0"});
  if (!is_set(kMachineMemoryVariable) && machine_bytes > kScriptHeapBudget)
    out.push_back({kMachineMemoryVariable, std::to_string(kScriptHeapBudget)});
  return out;
}

}  // namespace quillon::shell

// How the page's script engine manages its heap, told to every web process through the engine's
// environment variables before it starts. Pure decision; the shell reads the machine's memory.
//
// What the page holds is first in, first out (the receive log, the stream rows): everything it
// lets go of has lived long enough to count as old, and only a full collection frees old cells.
// With generational collection the engine ran full collections rarely (none for minutes at
// 300 kB/s) and the web process grew by hundreds of megabytes of dead entries. Full collections
// only, over a heap that is mostly a few thousand large strings and byte arrays, cost about 1 % of
// a core more and keep the web process within a few tens of megabytes of what the page holds.
// The engine also lets its heap grow further between collections on a machine with much memory;
// telling it of at most kScriptHeapBudget keeps that growth to about the live size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quillon::shell {

inline constexpr const char* kMachineMemoryVariable = "JSC_forceRAMSize";
inline constexpr const char* kGenerationalVariable = "JSC_useGenerationalGC";

// The most machine memory the engine is told of.
inline constexpr std::uint64_t kScriptHeapBudget = std::uint64_t{2} << 30;

struct EngineVariable {
  std::string name;
  std::string value;

  bool operator==(const EngineVariable&) const = default;
};

// The variables to set. One already set (by the user or a benchmark) stands and is left out; the
// machine's memory is told only when it is known (not 0) and larger than the budget.
std::vector<EngineVariable> script_heap_variables(
    std::uint64_t machine_bytes, const std::function<bool(const char* name)>& is_set);

}  // namespace quillon::shell

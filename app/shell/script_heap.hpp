// How much memory the page's script engine is told the machine has. The engine lets its heap grow
// in proportion to the machine's memory before it runs a full collection, and only a full
// collection frees what dies old; the receive log and the stream rows are first in, first out, so
// everything they let go of dies old. On a machine with many gigabytes the web process then grew
// by hundreds of megabytes of dead entries between full collections. Pure decision; the shell
// reads the machine's memory and passes the result to its web processes through the engine's
// environment variable.
#pragma once

#include <cstdint>
#include <optional>

namespace quillon::shell {

// The engine's option, read by every web process from its environment at start.
inline constexpr const char* kScriptHeapVariable = "JSC_forceRAMSize";

// The most memory the engine is told of: with this, full collections keep the web process within
// a few tens of megabytes of what the page holds, at no measurable cost in CPU.
inline constexpr std::uint64_t kScriptHeapBudget = std::uint64_t{2} << 30;

// The memory to tell the engine of, or nothing: when the variable is already set (the user's or a
// benchmark's choice stands), when the machine's memory is unknown (0), or when it is no more than
// the budget (the engine's own sizing is then no larger).
std::optional<std::uint64_t> decide_script_heap(std::uint64_t machine_bytes, bool already_set);

}  // namespace quillon::shell

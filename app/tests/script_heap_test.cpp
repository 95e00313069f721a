/*
 * Checks which engine variables are requested for a given machine memory, leaving out those that
 * are already set.
 */
#include "shell/script_heap.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quillon::shell {
namespace {

TEST(ScriptHeap, FullCollectionsAndTheBudgetUnlessAlreadyChosen) {
  constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
  const EngineVariable full_only{kGenerationalVariable, "0"};
  const EngineVariable budget{kMachineMemoryVariable, std::to_string(kScriptHeapBudget)};
  struct Case {
    const char* what;
    std::uint64_t machine;
    std::set<std::string> already_set;
    std::vector<EngineVariable> expected;
  };
  // The budget is asked for only when the machine has strictly more memory than it, which the two
  // cases around the limit pin down. Unknown memory is passed as 0 and counts as too little. Each
  // variable is judged by itself, so setting one does not suppress the other. The order in
  // expected matters, because vectors are compared element by element.
  const Case cases[] = {
      {"much memory", 24 * GiB, {}, {full_only, budget}},
      {"just over the budget", kScriptHeapBudget + 1, {}, {full_only, budget}},
      {"the budget itself", kScriptHeapBudget, {}, {full_only}},
      {"little memory", 1 * GiB, {}, {full_only}},
      {"unknown memory", 0, {}, {full_only}},
      {"size chosen", 24 * GiB, {kMachineMemoryVariable}, {full_only}},
      {"collector chosen", 24 * GiB, {kGenerationalVariable}, {budget}},
      {"both chosen", 24 * GiB, {kMachineMemoryVariable, kGenerationalVariable}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces a look at the real environment, so the result does not depend on where the test
    // runs.
    const auto is_set = [&](const char* name) { return c.already_set.count(name) > 0; };
    EXPECT_EQ(script_heap_variables(c.machine, is_set), c.expected);
  }
}

}  // namespace
}  // namespace quillon::shell

#include "shell/script_heap.hpp"

#include <gtest/gtest.h>

namespace quillon::shell {
namespace {

TEST(ScriptHeap, BudgetOnlyWhereTheMachineHasMoreAndNothingIsChosen) {
  constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
  struct Case {
    std::uint64_t machine;
    bool already_set;
    std::optional<std::uint64_t> expected;
  };
  const Case cases[] = {
      {24 * GiB, false, kScriptHeapBudget},     {kScriptHeapBudget + 1, false, kScriptHeapBudget},
      {kScriptHeapBudget, false, std::nullopt},  // the engine's own sizing is no larger
      {1 * GiB, false, std::nullopt},           {0, false, std::nullopt},  // unknown
      {24 * GiB, true, std::nullopt},  // set by the user or a benchmark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.machine << (c.already_set ? " set" : ""));
    EXPECT_EQ(decide_script_heap(c.machine, c.already_set), c.expected);
  }
}

}  // namespace
}  // namespace quillon::shell

/*
 * Compares the whole text of build_csv with expected strings, once from samples fed through
 * WaveState and once from hand-built CsvChannel lists. Each channel's samples are scaled, offset
 * and placed by start index, and an index without a sample leaves an empty cell.
 */
#include "quillon/serial-waveform/csv_export.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "quillon/serial-waveform/wave_state.hpp"
#include "wave_test_support.hpp"

namespace quillon::wave {
namespace {

const std::string k_bom = "\xEF\xBB\xBF";

TEST(CsvExport, SmallCaptureByteForByte) {
  WaveState state;
  (void)state.feed(test::bytes("ch:0.1\nch:1.5,3\nch:-2,Infinity\nch:7\nch:16777217,-Infinity\n"));
  // Scale 2 and offset 0.5 turn the stored 3 into 6.5, and the quotes in the name force quoting
  // with each inner quote doubled.
  ASSERT_TRUE(state.edit_channel(1, {"a,\"b\"", "#000000", false, 2, 0.5}).ok());
  const std::string expected = k_bom + "index,CH1,\"a,\"\"b\"\"\"" + "\r\n0,0.1," +
                               "\r\n1,1.5,6.5" + "\r\n2,-2,Infinity" + "\r\n3,7," +
                               "\r\n4,16777216,-Infinity";
  EXPECT_EQ(build_csv(state.csv_snapshot()), expected);
}

TEST(CsvExport, FieldsAndNames) {
  struct Case {
    const char* name;
    std::vector<CsvChannel> channels;
    std::string text;
  };
  const float nan = std::nanf("");
  // Cells use float precision while the result fits: 3 times 0.1f gives 0.3, not 0.30000000447.
  // The product 1e39 exceeds the float range and is still written as digits, not Infinity.
  const Case cases[] = {
      {"no channels", {}, k_bom + "index,"},
      {"channel without samples", {{"A", 1, 0, 5, {}}}, k_bom + "index,A"},
      {"names with CR and LF",
       {{"x\ry", 1, 0, 0, {1}}, {"p\nq", 1, 0, 0, {2}}},
       k_bom + "index,\"x\ry\",\"p\nq\"\r\n0,1,2"},
      {"later start and NaN",
       {{"A", 1, 0, 0, {1, nan, 3}}, {"B", 1, 0, 2, {4}}},
       k_bom + "index,A,B\r\n0,1,\r\n1,,\r\n2,3,4"},
      {"beyond float range",
       {{"A", 1e39, 0, 0, {1}}},
       k_bom + "index,A\r\n0,1" + std::string(39, '0')},
      {"gain rounds to float", {{"A", 3, 0, 0, {0.1f}}}, k_bom + "index,A\r\n0,0.3"},
      {"small values, -0 + 0 is 0",
       {{"A", 1, 0, 0, {1e-7f, -0.0f}}},
       k_bom + "index,A\r\n0,0.0000001\r\n1,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(build_csv(c.channels), c.text);
  }
}

}  // namespace
}  // namespace quillon::wave

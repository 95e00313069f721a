/*
 * Compares the JSON text of view_record_json with exact strings and with the values a JSON parser
 * reads back from it.
 */
#include "quillon/serial-waveform/view_json.hpp"

#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quillon::wave {
namespace {

using nlohmann::json;

TEST(ViewJson, WritesTheViewRecord) {
  const double inf = std::numeric_limits<double>::infinity();
  WaveView view;
  // The largest 32-bit unsigned value, which would come out as a negative number if it were
  // written as signed.
  view.generation = 4294967295u;
  view.revision = 7;
  view.request = 12;
  // JSON has no NaN or infinity, so both are expected as null, at their own x.
  view.traces.push_back({0, {{0, 1.5}, {1, std::nan("")}, {2, inf}, {3, -0.1}}});
  view.traces.push_back({3, {}});
  view.min = -0.1;
  view.max = 1.5;
  const std::string text = view_record_json(view);
  EXPECT_EQ(text, R"({"generation":4294967295,"revision":7,"request":12,"traces":[{"channel":0,)"
                  R"("points":[[0,1.5],[1,null],[2,null],[3,-0.1]]},{"channel":3,"points":[]}],)"
                  R"("min":-0.1,"max":1.5})");
  WaveView empty;
  EXPECT_EQ(json::parse(view_record_json(empty)),
            json::parse(R"({"generation":0,"revision":0,"request":0,"traces":[],)"
                        R"("min":null,"max":null})"));
}

TEST(ViewJson, NumbersReadBackExactly) {
  WaveView view;
  // 0.1f widens to 0.10000000149011612, so output cut to float precision would read back as
  // another double.
  const double values[] = {0.1f, 1e21, 1e-7, 123456789.125, -3.4028234663852886e+38};
  WaveTrace trace{0, {}};
  for (std::size_t i = 0; i < std::size(values); ++i) trace.points.push_back({i, values[i]});
  view.traces.push_back(trace);
  const json parsed = json::parse(view_record_json(view));
  for (std::size_t i = 0; i < std::size(values); ++i) {
    SCOPED_TRACE(values[i]);
    EXPECT_EQ(parsed["traces"][0]["points"][i][1].get<double>(), values[i]);
  }
}

}  // namespace
}  // namespace quillon::wave

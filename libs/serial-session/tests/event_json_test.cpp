/*
 * Compares the writers' output with literal JSON text, so key order, spacing and number format are
 * part of what is pinned, and then decodes a long payload again to show that no byte is lost.
 */
#include "quillon/serial-session/event_json.hpp"

#include <numeric>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chunk_helpers.hpp"
#include "quillon/serial-session/base64.hpp"

namespace quillon::session {
namespace {

TEST(EventJson, DataChunksKeepKeyOrderAndNumbersWithBytesAsBase64) {
  struct Case {
    std::vector<DataChunk> chunks;
    const char* text;
  };
  // The first row with data has the largest 64-bit frame id, which a detour through double would
  // round. Its bytes 0, 9, 10 encode to "AAkK" and 99, 100, 255 to "Y2T/".
  const Case cases[] = {
      {{}, "[]"},
      {{piece({0, 9, 10, 99, 100, 255}, 18446744073709551615ULL, 3)},
       R"([{"data":"AAkKY2T/","frameId":18446744073709551615,"frameEnd":false,"frames":[],"generation":3,"idle":false}])"},
      {{marker(2, true), run({1, 2, 3}, {1, 2}, 4, false, 5)},
       R"([{"data":"","frameId":2,"frameEnd":true,"frames":[],"generation":0,"idle":true},{"data":"AQID","frameId":4,"frameEnd":false,"frames":[1,2],"generation":5,"idle":false}])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(data_chunks_json(c.chunks), c.text);
  }
}

TEST(EventJson, EveryByteValueRoundTrips) {
  Bytes all(256 * 40);  // long enough to pass through the writer's buffer many times
  // 7 shares no factor with 256, so any 256 consecutive values of i give all byte values once: 0,
  // 7, 14 and so on.
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i * 7);
  const auto parsed = nlohmann::json::parse(data_chunks_json(std::vector{piece(all, 1)}));
  EXPECT_EQ(decode_base64(parsed[0]["data"].get<std::string>()), all);
}

TEST(EventJson, ErrorAndAutoSendRecords) {
  EXPECT_EQ(error_json({"error.serial.io", "device \"closed\""}),
            R"({"code":"error.serial.io","params":{"detail":"device \"closed\""}})");
  // An absent error must still be written as null, not left out.
  EXPECT_EQ(auto_send_json({7, 5, 10, 1700000000000, false, std::nullopt}),
            R"({"id":7,"sends":5,"bytes":10,"at":1700000000000,"stopped":false,"error":null})");
  EXPECT_EQ(
      auto_send_json({7, 0, 0, 0, true, Error{"error.serial.io", "x"}}),
      R"({"id":7,"sends":0,"bytes":0,"at":0,"stopped":true,"error":{"code":"error.serial.io","params":{"detail":"x"}}})");
}

}  // namespace
}  // namespace quillon::session

/*
 * Registers the scan command. The requested milliseconds go through ble_scan_duration before the
 * scan starts, and the answer is a JSON array with one object per record, or the scan's own error.
 */
#include "commands/ble_commands.hpp"

#include <cstdint>

#include "quillon/serial-driver/ble.hpp"

namespace quillon::app {

using nlohmann::json;
using shell::ArgObject;
using shell::CommandResult;
using shell::Runs;

namespace {

json record_json(const driver::BleScanRecord& r) {
  // A missing name or rssi becomes null, so each record carries the same three keys.
  return {{"name", r.name ? json(*r.name) : json(nullptr)},
          {"address", r.address},
          {"rssi", r.rssi ? json(*r.rssi) : json(nullptr)}};
}

}  // namespace

void register_ble_commands(shell::CommandRegistry& registry) {
  registry.add<std::int64_t>(
      "ble_scan", Runs::pool, [](const ArgObject& a) { return a.get<std::int64_t>("ms"); },
      [](std::int64_t ms) -> CommandResult {
        auto records = driver::ble_scan(driver::ble_scan_duration(ms));
        if (!records) return records.error();
        json out = json::array();
        for (const driver::BleScanRecord& r : records.value()) out.push_back(record_json(r));
        return out;
      });
}

}  // namespace quillon::app

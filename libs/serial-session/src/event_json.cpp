/*
 * Turns received chunks, errors and auto-send reports into JSON text. Chunks are written by hand
 * straight into one string, with their bytes as base64, while errors and reports go through
 * ordered_json, which keeps keys in the order they are assigned. An error has the same shape on
 * its own and inside an auto-send report, because both take it from error_value.
 */
#include "quillon/serial-session/event_json.hpp"

#include <charconv>

#include <nlohmann/json.hpp>

#include "quillon/serial-session/base64.hpp"

namespace quillon::session {

namespace {

void append_number(std::string& out, std::uint64_t value) {
  // A 64-bit value has at most 20 decimal digits, so to_chars cannot run out of room and ec needs
  // no check.
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

void append_lengths(std::string& out, const std::vector<std::uint32_t>& lengths) {
  out.push_back('[');
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_number(out, lengths[i]);
  }
  out.push_back(']');
}

}  // namespace

std::string data_chunks_json(std::span<const DataChunk> chunks) {
  std::size_t bytes = 0;
  for (const DataChunk& c : chunks) bytes += c.data.size();
  std::string out;
  // An estimate to spare reallocations, not a limit: one chunk of 300 bytes reserves 400 + 100 + 2
  // = 502, and a long frames list simply grows the string.
  out.reserve(bytes / 3 * 4 + chunks.size() * 100 + 2);
  out.push_back('[');
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const DataChunk& c = chunks[i];
    if (i > 0) out.push_back(',');
    out.append("{\"data\":\"");
    append_base64(out, c.data);
    out.append("\",\"frameId\":");
    append_number(out, c.frame_id);
    out.append(c.frame_end ? ",\"frameEnd\":true" : ",\"frameEnd\":false");
    out.append(",\"frames\":");
    append_lengths(out, c.frames);
    out.append(",\"generation\":");
    append_number(out, c.generation);
    out.append(c.idle ? ",\"idle\":true}" : ",\"idle\":false}");
  }
  out.push_back(']');
  return out;
}

namespace {
nlohmann::ordered_json error_value(const Error& error) {
  nlohmann::ordered_json params;
  params["detail"] = error.detail;
  // A param keyed detail replaces the text set above.
  for (const auto& [key, text] : error.params) params[key] = text;
  nlohmann::ordered_json value;
  value["code"] = error.code;
  value["params"] = std::move(params);
  return value;
}
}  // namespace

std::string error_json(const Error& error) {
  // Replacement characters keep a detail with stray bytes (a device name) from failing the dump.
  return error_value(error).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string auto_send_json(const AutoSendReport& report) {
  nlohmann::ordered_json value;
  value["id"] = report.id;
  value["sends"] = report.sends;
  value["bytes"] = report.bytes;
  value["at"] = report.at;
  value["stopped"] = report.stopped;
  value["error"] = report.error ? error_value(*report.error) : nlohmann::ordered_json(nullptr);
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace quillon::session

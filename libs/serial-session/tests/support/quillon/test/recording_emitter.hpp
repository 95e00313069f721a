// An Emitter for tests that keeps every event in order and lets the test wait for a condition on
// them (a condition variable, bounded by a generous safety limit so a broken test fails instead
// of hanging). Any thread may emit.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "quillon/serial-session/base64.hpp"
#include "quillon/serial-session/emitter.hpp"

namespace quillon::test {

// The bytes of one "serial:data" chunk (base64 on the wire); a malformed text fails the test.
inline std::vector<std::uint8_t> chunk_bytes(const nlohmann::json& chunk) {
  auto bytes = session::decode_base64(chunk.at("data").get<std::string>());
  if (!bytes) throw std::runtime_error("chunk data is not base64: " + chunk.dump());
  return std::move(*bytes);
}

struct Event {
  std::string name;
  std::string payload;
  // The payload as the page's listeners see it: "serial:data" bytes as arrays of numbers.
  nlohmann::json json() const {
    nlohmann::json value = nlohmann::json::parse(payload);
    if (name == "serial:data") {
      for (auto& chunk : value) chunk["data"] = chunk_bytes(chunk);
    }
    return value;
  }
};

class RecordingEmitter : public session::Emitter {
 public:
  void emit(std::string_view event, std::string json_text) override {
    {
      std::lock_guard lock(m_mutex);
      m_events.push_back({std::string(event), std::move(json_text)});
    }
    m_changed.notify_all();
  }

  std::vector<Event> events() const {
    std::lock_guard lock(m_mutex);
    return m_events;
  }

  // Waits until `done(events)` holds; false when the safety limit passed first.
  bool wait_until(const std::function<bool(const std::vector<Event>&)>& done) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return done(m_events); });
  }

  // Waits for an event named `name`.
  bool wait_for(const std::string& name) {
    return wait_until([&](const std::vector<Event>& all) { return count(all, name) > 0; });
  }

  // The bytes of every "serial:data" chunk so far, in order.
  static std::vector<std::uint8_t> received(const std::vector<Event>& all) {
    std::vector<std::uint8_t> bytes;
    for (const Event& e : all) {
      if (e.name != "serial:data") continue;
      for (const auto& chunk : nlohmann::json::parse(e.payload)) {
        const auto piece = chunk_bytes(chunk);
        bytes.insert(bytes.end(), piece.begin(), piece.end());
      }
    }
    return bytes;
  }
  std::vector<std::uint8_t> received() const { return received(events()); }

  // Waits until `count` bytes arrived as "serial:data".
  bool wait_for_bytes(std::size_t count) {
    std::size_t seen_events = 0;
    std::size_t bytes = 0;
    return wait_until([&](const std::vector<Event>& all) {
      for (; seen_events < all.size(); ++seen_events) {
        if (all[seen_events].name != "serial:data") continue;
        for (const auto& chunk : nlohmann::json::parse(all[seen_events].payload)) {
          bytes += chunk_bytes(chunk).size();
        }
      }
      return bytes >= count;
    });
  }

  static std::size_t count(const std::vector<Event>& all, const std::string& name) {
    std::size_t n = 0;
    for (const Event& e : all) n += e.name == name ? 1 : 0;
    return n;
  }

  static std::vector<std::string> names(const std::vector<Event>& all) {
    std::vector<std::string> out;
    for (const Event& e : all) out.push_back(e.name);
    return out;
  }

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Event> m_events;
};

}  // namespace quillon::test

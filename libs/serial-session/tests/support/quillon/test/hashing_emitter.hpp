// An Emitter for soaks: it keeps no events, only a SHA-256 and a count of the bytes that arrived
// as "serial:data" (read from the payload text the page would get), and counts of the other
// events. Any thread may emit; a test waits for a byte count without a timing assertion.
#pragma once

#include <sodium.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "quillon/serial-session/base64.hpp"

#include "quillon/serial-session/emitter.hpp"

namespace quillon::test {

using Digest = std::array<std::uint8_t, crypto_hash_sha256_BYTES>;

class Sha256 {
 public:
  Sha256() { crypto_hash_sha256_init(&m_state); }
  void add(const std::uint8_t* data, std::size_t size) {
    crypto_hash_sha256_update(&m_state, data, size);
  }
  Digest digest() {
    Digest out{};
    crypto_hash_sha256_final(&m_state, out.data());
    return out;
  }

 private:
  crypto_hash_sha256_state m_state{};
};

// Collects the bytes of every "data" member of a serial:data payload, in order: base64 text as
// the core sends it, or an array of numbers.
class DataBytesSax : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit DataBytesSax(std::vector<std::uint8_t>& out) : m_out(out) {}
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return !m_in_data; }
  bool number_unsigned(number_unsigned_t v) override {
    if (m_in_data) {
      if (v > 255) return false;
      m_out.push_back(static_cast<std::uint8_t>(v));
    }
    return true;
  }
  bool number_float(number_float_t, const string_t&) override { return !m_in_data; }
  bool string(string_t& text) override {
    if (!m_key_is_data) return true;
    m_key_is_data = false;
    const auto bytes = session::decode_base64(text);
    if (!bytes) return false;
    m_out.insert(m_out.end(), bytes->begin(), bytes->end());
    return true;
  }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t& k) override {
    m_key_is_data = k == "data";
    return true;
  }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override {
    m_in_data = m_key_is_data;
    m_key_is_data = false;
    return true;
  }
  bool end_array() override {
    m_in_data = false;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  std::vector<std::uint8_t>& m_out;
  bool m_key_is_data = false;
  bool m_in_data = false;
};

class HashingEmitter : public session::Emitter {
 public:
  void emit(std::string_view event, std::string json_text) override {
    if (event == "serial:data") {
      m_scratch.clear();
      DataBytesSax sax(m_scratch);
      const bool parsed = nlohmann::json::sax_parse(json_text, &sax);
      std::lock_guard lock(m_mutex);
      if (!parsed) ++m_malformed;
      m_hash.add(m_scratch.data(), m_scratch.size());
      m_bytes += m_scratch.size();
    } else {
      std::lock_guard lock(m_mutex);
      ++m_others[std::string(event)];
    }
    m_changed.notify_all();
  }

  // Waits until `count` bytes arrived; gives up only when nothing arrived for 30 s.
  bool wait_for_bytes(std::uint64_t count) {
    std::unique_lock lock(m_mutex);
    std::uint64_t seen = m_bytes;
    while (m_bytes < count) {
      m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_bytes != seen; });
      if (m_bytes == seen) return false;
      seen = m_bytes;
    }
    return true;
  }

  Digest digest() {
    std::lock_guard lock(m_mutex);
    return m_hash.digest();
  }
  std::uint64_t bytes() {
    std::lock_guard lock(m_mutex);
    return m_bytes;
  }
  std::uint64_t malformed() {
    std::lock_guard lock(m_mutex);
    return m_malformed;
  }
  std::uint64_t count(const std::string& event) {
    std::lock_guard lock(m_mutex);
    return m_others[event];
  }

 private:
  std::vector<std::uint8_t> m_scratch;  // only the one reader thread emits data
  std::mutex m_mutex;
  std::condition_variable m_changed;
  Sha256 m_hash;
  std::uint64_t m_bytes = 0;
  std::uint64_t m_malformed = 0;
  std::map<std::string, std::uint64_t> m_others;
};

}  // namespace quillon::test

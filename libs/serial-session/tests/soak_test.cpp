// Byte-exact soaks: a known stream through a pseudo-terminal and through TCP into the session;
// what the session delivered as "serial:data" must hash the same as what was sent.
//
// QUILLON_SOAK_BYTES sets the size (20 MiB here; scripts/bench runs 1 GiB).
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "quillon/serial-session/session.hpp"
#include "quillon/test/hashing_emitter.hpp"
#include "quillon/test/loopback.hpp"
#include "quillon/test/pty_pair.hpp"

namespace quillon::session {
namespace {

using namespace quillon::test;

std::uint64_t soak_bytes() {
  const char* text = std::getenv("QUILLON_SOAK_BYTES");
  return text != nullptr ? std::strtoull(text, nullptr, 10) : std::uint64_t{20} << 20;
}

// A reproducible stream cut into blocks; each block is hashed as it is handed out.
class Stream {
 public:
  explicit Stream(std::uint64_t total) : m_left(total) {}
  // The next block, empty at the end.
  std::span<const std::uint8_t> next() {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(m_left, 65536));
    m_block.resize(n);
    for (auto& b : m_block) {
      m_state ^= m_state << 13;
      m_state ^= m_state >> 7;
      m_state ^= m_state << 17;
      b = static_cast<std::uint8_t>(m_state >> 24);
    }
    m_hash.add(m_block.data(), n);
    m_left -= n;
    return m_block;
  }
  Digest digest() { return m_hash.digest(); }

 private:
  std::uint64_t m_left;
  std::uint64_t m_state = 0x9E3779B97F4A7C15ULL;
  std::vector<std::uint8_t> m_block;
  Sha256 m_hash;
};

const driver::SerialConfig config{115200, 8, 1, driver::Parity::none, false, false};

void expect_delivered(HashingEmitter& emitter, Stream& stream, std::uint64_t total) {
  ASSERT_TRUE(emitter.wait_for_bytes(total)) << emitter.bytes() << " of " << total;
  EXPECT_EQ(emitter.bytes(), total);
  EXPECT_EQ(emitter.malformed(), 0u);
  EXPECT_TRUE(emitter.digest() == stream.digest());
}

TEST(Soak, PseudoTerminalDeliversEveryByteOnceInOrder) {
  const std::uint64_t total = soak_bytes();
  PtyPair pty;
  HashingEmitter emitter;
  Session session(emitter);
  ASSERT_TRUE(session.open(pty.path(), config).ok());
  Stream stream(total);
  std::thread writer([&] {
    for (auto block = stream.next(); !block.empty(); block = stream.next()) pty.write(block);
  });
  writer.join();
  expect_delivered(emitter, stream, total);
  session.close();
  EXPECT_EQ(emitter.count("serial:error"), 0u);
}

TEST(Soak, TcpDeliversEveryByteOnceInOrder) {
  const std::uint64_t total = soak_bytes();
  driver::Socket listener = listening_socket();
  HashingEmitter emitter;
  Session session(emitter);
  ASSERT_TRUE(session.open("TCP-C:127.0.0.1:" + std::to_string(port_of(listener)), {}).ok());
  driver::Socket peer{driver::UniqueFd(::accept4(listener.fd(), nullptr, nullptr, 0))};
  ASSERT_TRUE(peer.valid());
  Stream stream(total);
  for (auto block = stream.next(); !block.empty(); block = stream.next()) {
    ASSERT_TRUE(peer.send_all(block).ok());
  }
  expect_delivered(emitter, stream, total);
  session.close();
  EXPECT_EQ(emitter.count("serial:error"), 0u);
}

}  // namespace
}  // namespace quillon::session

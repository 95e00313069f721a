/*
 * Runs the simulator as a real child process and checks what arrives over a pty, TCP or UDP. A
 * streaming test starts the child, waits for its ready line, connects or accepts, and inspects the
 * bytes read. Where the child is the side that connects or sends, the test's socket must exist
 * first, because its port goes into the child's arguments. A read can end in the middle of a
 * record, so stream checks work on whole lines or fixed-size frames.
 */
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "child_process.hpp"
#include "quillon/serial-capture/capture_writer.hpp"
#include "quillon/serial-driver/serial_port.hpp"
#include "quillon/test/loopback.hpp"

namespace quillon::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

ChildProcess sim(std::vector<std::string> args) {
  args.insert(args.begin(), QUILLON_SIM_PATH);
  // ChildProcess can't be copied or moved; returning the temporary directly builds it in the
  // caller's variable, so just one destructor stops the child.
  return ChildProcess(std::move(args));
}

// "ready X" -> X
std::string endpoint_of(ChildProcess& child) {
  const std::string line = child.first_line();
  // A child that printed nothing gives an empty line: this check fails but doesn't stop the test,
  // and the caller gets "".
  EXPECT_EQ(line.rfind("ready ", 0), 0u) << line;
  return line.size() > 6 ? line.substr(6) : "";
}

std::uint16_t port_in(const std::string& endpoint) {
  return static_cast<std::uint16_t>(std::stoi(endpoint.substr(endpoint.rfind(':') + 1)));
}

Bytes read_at_least(driver::Device& device, std::size_t count) {
  Bytes out;
  Bytes buffer(4096);
  // Empty and failed reads both count as idle, and arriving data doesn't reset the count, so 500
  // of them in one call end the loop. The result may then be shorter than count; it may also be
  // longer, as the last read is kept whole.
  for (int idle = 0; out.size() < count && idle < 500;) {
    auto n = device.read(buffer);
    if (!n || n.value() == 0) {
      ++idle;
      continue;
    }
    out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<long>(n.value()));
  }
  return out;
}

Bytes receive_at_least(driver::Socket& s, std::size_t count) {
  Bytes out;
  Bytes buffer(4096);
  while (out.size() < count) {
    auto n = s.receive(buffer);
    // The first failure, timeout or close ends the loop, with no retries as in read_at_least.
    if (!n || n.value() == 0) break;
    out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<long>(n.value()));
  }
  return out;
}

// Complete lines after the first line feed (what came before may have been cut).
std::vector<std::string> whole_lines(const Bytes& bytes) {
  std::vector<std::string> lines;
  std::string text(bytes.begin(), bytes.end());
  const auto first = text.find('\n');
  if (first == std::string::npos) return lines;
  std::istringstream in(text.substr(first + 1));
  std::string line;
  while (std::getline(in, line)) {
    // getline reaches the end of the text only when the last line has no line feed, so a cut tail
    // is dropped: "ab\ncd\nef" gives just "cd".
    if (!in.eof()) lines.push_back(line);
  }
  return lines;
}

driver::Socket accept_from(driver::Socket& listener) {
  driver::Socket s{driver::UniqueFd(::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC))};
  (void)s.set_receive_timeout(std::chrono::seconds(10));
  return s;
}

TEST(SimSmoke, PtyStreamsFireWaterLines) {
  ChildProcess child =
      sim({"--device", "pty", "--stream", "firewater", "--channels", "4", "--rate", "2000"});
  const std::string path = endpoint_of(child);
  auto port = driver::SerialPort::open(path, {});
  ASSERT_TRUE(port.ok()) << port.error().description;
  const std::vector<std::string> lines = whole_lines(read_at_least(*port.value(), 2000));
  ASSERT_GE(lines.size(), 10u);
  for (std::size_t i = 1; i < 10; ++i) {
    SCOPED_TRACE(lines[i]);
    ASSERT_EQ(lines[i].rfind("samples:", 0), 0u);
    std::istringstream values(lines[i].substr(8));
    std::string v;
    int count = 0;
    while (std::getline(values, v, ',')) {
      EXPECT_TRUE(std::isfinite(std::stod(v)));
      ++count;
    }
    EXPECT_EQ(count, 4);
  }
}

// A recorded device: after the host's first byte, the received side comes back with its gaps.
TEST(SimSmoke, PlaysOneSideOfACaptureOnceTheHostSpeaks) {
  // A writable array, because mkdtemp replaces the X's in place.
  char folder[] = "/tmp/quillon-sim-capture-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/device.pcapng";
  {
    auto writer = capture::CaptureWriter::start(file, {"/dev/ttyUSB0", "9600 8N1"}, {});
    ASSERT_TRUE(writer.ok());
    // The two received records are 5,300,000 - 5,000,000 = 300,000 microseconds apart, which is
    // the 300 ms checked below. The sent 'x' between them must not appear in the eight bytes read.
    writer.value()->add(capture::Direction::received, 5'000'000, Bytes{'o', 'k', '\n'});
    writer.value()->add(capture::Direction::sent, 5'100'000, Bytes{'x'});
    writer.value()->add(capture::Direction::received, 5'300'000, Bytes{'d', 'o', 'n', 'e', '\n'});
  }
  ChildProcess child =
      sim({"--device", "pty", "--stream", "capture", "--capture", file, "--wait-for-input"});
  const std::string path = endpoint_of(child);
  auto port = driver::SerialPort::open(path, {});
  ASSERT_TRUE(port.ok()) << port.error().description;
  ASSERT_TRUE(port.value()->write_all(Bytes{'g', 'o'}).ok());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(read_at_least(*port.value(), 8), (Bytes{'o', 'k', '\n', 'd', 'o', 'n', 'e', '\n'}));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  std::filesystem::remove_all(folder);
}

TEST(SimSmoke, TcpServerStreamsJustFloatFrames) {
  ChildProcess child = sim({"--device", "TCP-S:127.0.0.1:0", "--stream", "justfloat", "--channels",
                            "3", "--rate", "1000"});
  const std::string endpoint = endpoint_of(child);
  driver::Socket client = connected_to(port_in(endpoint));
  // A frame is 3 floats of 4 bytes plus a 4-byte tail, 16 bytes, so 20 frames take 320.
  const Bytes data = receive_at_least(client, 16 * 20);
  ASSERT_GE(data.size(), 16u * 20);
  // Writes before a client connected were dropped whole, so frames start at the first byte.
  for (std::size_t f = 0; f < 20; ++f) {
    SCOPED_TRACE(f);
    const std::uint8_t* frame = data.data() + f * 16;
    // memcmp with an explicit length, since the tail starts with zero bytes that would end a
    // string comparison.
    EXPECT_EQ(std::memcmp(frame + 12, "\x00\x00\x80\x7F", 4), 0);
    for (int c = 0; c < 3; ++c) {
      float v;
      std::memcpy(&v, frame + 4 * c, 4);
      EXPECT_TRUE(std::isfinite(v));
      EXPECT_LE(std::fabs(v), 3.0f + 1e-5f);  // channel c has amplitude c + 1
    }
  }
}

TEST(SimSmoke, TcpClientStreamsJsonObjects) {
  driver::Socket listener = listening_socket();
  ChildProcess child =
      sim({"--device", "TCP-C:127.0.0.1:" + std::to_string(port_of(listener)), "--stream", "json",
           "--channels", "2", "--wave", "square,saw", "--rate", "1000"});
  // The endpoint isn't needed here; the call still checks that the child reported ready before the
  // test blocks in accept.
  endpoint_of(child);
  driver::Socket server = accept_from(listener);
  const std::vector<std::string> lines = whole_lines(receive_at_least(server, 600));
  ASSERT_GE(lines.size(), 5u);
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const nlohmann::json j = nlohmann::json::parse(line);
    ASSERT_EQ(j["v"].size(), 2u);
    EXPECT_EQ(std::fabs(j["v"][0].get<double>()), 1.0);  // a square wave of amplitude 1
  }
}

TEST(SimSmoke, UdpSendsTextLinesToItsPeer) {
  // Bound before the child starts, so datagrams sent early wait in the socket's queue.
  driver::Socket peer = bound_socket(SOCK_DGRAM);
  ChildProcess child =
      sim({"--device", "UDP:127.0.0.1:0>127.0.0.1:" + std::to_string(port_of(peer)), "--stream",
           "text", "--rate", "500"});
  EXPECT_EQ(endpoint_of(child).rfind("UDP:127.0.0.1:", 0), 0u);
  Bytes buffer(65536);
  driver::SocketAddress from;
  auto n = peer.receive_from(buffer, from);
  ASSERT_TRUE(n.ok());
  const std::string text(buffer.begin(), buffer.begin() + static_cast<long>(n.value()));
  EXPECT_EQ(text.rfind("line ", 0), 0u) << text;
  EXPECT_EQ(text.back(), '\n');
}

TEST(SimSmoke, EchoesWhatItReceives) {
  ChildProcess child = sim({"--device", "pty", "--stream", "none", "--echo"});
  auto port = driver::SerialPort::open(endpoint_of(child), {});
  ASSERT_TRUE(port.ok());
  // 0x00 and 0xFF show that the echo isn't limited to printable text.
  const Bytes ping{'p', 'i', 'n', 'g', 0x00, 0xFF};
  ASSERT_TRUE(port.value()->write_all(ping).ok());
  EXPECT_EQ(read_at_least(*port.value(), ping.size()), ping);
}

TEST(SimSmoke, RawBytesRepeatForTheSameSeedAndStopAtTheLimit) {
  auto run = [](const char* seed) {
    driver::Socket listener = listening_socket();
    ChildProcess child = sim({"--device", "TCP-C:127.0.0.1:" + std::to_string(port_of(listener)),
                              "--stream", "raw", "--seed", seed, "--max-bytes", "5000"});
    endpoint_of(child);
    driver::Socket server = accept_from(listener);
    Bytes all = receive_at_least(server, 1u << 20);  // until the simulator closes
    // Waiting also clears the stored pid, so the destructor sends no SIGTERM. Status 0 means the
    // child ended by itself; death by signal 15 would give 128 + 15 = 143.
    EXPECT_EQ(child.wait(), 0);
    return all;
  };
  const Bytes first = run("7");
  EXPECT_EQ(first.size(), 5000u);
  EXPECT_EQ(run("7"), first);
  EXPECT_NE(run("8"), first);
}

TEST(SimSmoke, RefusesBadOptions) {
  // No ready line is read: the child is expected to exit by itself with status 2.
  ChildProcess child = sim({"--channels", "0"});
  EXPECT_EQ(child.wait(), 2);
}

}  // namespace
}  // namespace quillon::test

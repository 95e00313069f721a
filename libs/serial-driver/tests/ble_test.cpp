/*
 * Exercises scanning for BLE peripherals, opening one by a "BLE:" target and using it as a byte
 * stream, against a simulated Bluetooth service. A test typically describes adapters and devices
 * as JSON, starts a FakeBluez from that text, and then calls ble_scan or open_device. The fake has
 * to be alive before that call, and fake.command plays the far side: it sends notifications, drops
 * the peripheral, and reports the writes and connection state it saw. Those commands address a
 * characteristic by its position in the JSON, so the order of services and characteristics in a
 * scenario is part of the test.
 */
#include "quillon/serial-driver/ble.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "quillon/serial-driver/open_device.hpp"
#include "quillon/test/fake_bluez.hpp"

namespace quillon::driver {
namespace {

using nlohmann::json;
using test::FakeBluez;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// The names are the peripheral's view: it sends on tx, which the host reads as notifications, and
// receives on rx, which the host writes.
constexpr const char* uart_service = "6e400001-b5a3-f393-e0a9-e50e24dcca9e";
constexpr const char* uart_tx = "6e400003-b5a3-f393-e0a9-e50e24dcca9e";
constexpr const char* uart_rx = "6e400002-b5a3-f393-e0a9-e50e24dcca9e";

// The flags say what the characteristic can do, and the open picks its reading and writing side by
// them.
json characteristic(const char* uuid, std::vector<std::string> flags) {
  return {{"uuid", uuid}, {"flags", flags}};
}

// The order is relied on below: tx is characteristic 0 and rx is characteristic 1, both for
// erase() and for char_path(). Since rx offers both kinds of write, writes to it are expected as
// "command", the kind without an answer.
json uart_device(const std::string& name, const std::string& address) {
  return {{"name", name},
          {"address", address},
          {"rssi", -50},
          {"services",
           {{{"uuid", uart_service},
             {"characteristics",
              {characteristic(uart_tx, {"notify"}),
               characteristic(uart_rx, {"write", "write-without-response"})}}}}}};
}

// The braces count: nlohmann reads a list of string-keyed pairs as an object, so the additional
// outer pair makes "adapters" an array holding one object.
std::string with_devices(json devices) {
  return json{{"adapters", {{{"devices", std::move(devices)}}}}}.dump();
}

// D-Bus object paths allow no colons, so "AA:BB:CC:DD:EE:FF" ends up as
// "/org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF".
std::string device_path(const std::string& address) {
  std::string path = "/org/bluez/hci0/dev_" + address;
  std::replace(path.begin(), path.end(), ':', '_');
  return path;
}

// The fake numbers a device's services 0010, 0020, ... and their characteristics from +1.
std::string char_path(const std::string& address, int service, int index) {
  // `service` counts from 1 and `index` from 0. For service 2, index 1 the numbers are 0x20 and
  // 0x20 + 1 + 1, giving "/service0020/char0022".
  char tail[64];
  std::snprintf(tail, sizeof tail, "/service%04x/char%04x", 0x10 * service,
                0x10 * service + 1 + index);
  return device_path(address) + tail;
}

// The form in which the fake takes notification bytes and reports writes: two lower-case digits
// for each byte, without separators.
std::string hex(std::span<const std::uint8_t> bytes) {
  std::string out;
  char pair[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    out += pair;
  }
  return out;
}

// Reads until `count` bytes came, skipping idle reads; a short result means the stream ended.
Bytes read_bytes(Device& device, std::size_t count) {
  Bytes got;
  std::uint8_t buffer[512];
  // The deadline turns a stream that stays silent into a failed comparison instead of a test that
  // hangs.
  const auto limit = Clock::now() + std::chrono::seconds(20);
  while (got.size() < count && Clock::now() < limit) {
    IoResult<std::size_t> n = device.read(buffer);
    // An error of another kind is recorded as a test failure, but the loop still goes on until the
    // bytes arrive or the deadline passes.
    if (!n) {
      EXPECT_EQ(n.error().kind, IoErrorKind::timed_out);
      continue;
    }
    if (n.value() == 0) break;
    // The last read is kept whole, so the result can be longer than `count`; comparing it with the
    // exact bytes then also catches surplus data.
    got.insert(got.end(), buffer, buffer + n.value());
  }
  return got;
}

// The first read that succeeds decides: zero bytes mean the end, while data still waiting gives
// false. Callers must therefore drain the expected bytes first. Failed reads are retried until the
// deadline, which also gives false.
bool reads_end_of_stream(Device& device) {
  std::uint8_t buffer[64];
  const auto limit = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < limit) {
    IoResult<std::size_t> n = device.read(buffer);
    if (n) return n.value() == 0;
  }
  return false;
}

TEST(BleScanOrder, ClampsTheDuration) {
  // The range is 1000 to 15000 ms with both ends allowed, and a negative request counts as too
  // short: -5 gives 1000.
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {100, 1000}, {60000, 15000}, {4000, 4000}, {-5, 1000}, {1000, 1000}, {15000, 15000}};
  for (auto [requested, expected] : cases) {
    SCOPED_TRACE(requested);
    EXPECT_EQ(ble_scan_duration(requested).count(), expected);
  }
}

TEST(BleScanOrder, StrongestFirstUnknownLastEqualsKeepTheirOrder) {
  auto r = [](const char* address, std::optional<std::int16_t> rssi) {
    return BleScanRecord{std::nullopt, address, rssi};
  };
  // B and D tie at -70, and A and E have no signal value. The expected C, B, D, A, E therefore
  // needs a stable sort, with -40 ahead of -70 and the unknown ones at the end.
  std::vector<BleScanRecord> records = {r("A", std::nullopt), r("B", -70), r("C", -40), r("D", -70),
                                        r("E", std::nullopt)};
  sort_by_signal(records);
  std::vector<std::string> order;
  for (const auto& record : records) order.push_back(record.address);
  EXPECT_EQ(order, (std::vector<std::string>{"C", "B", "D", "A", "E"}));
}

TEST(BleScan, ListsEveryPeripheralStrongestFirstAfterAtLeastASecond) {
  FakeBluez fake(
      with_devices({{{"name", "Weak"}, {"address", "11:11:11:11:11:11"}, {"rssi", -70}},
                    {{"address", "22:22:22:22:22:22"}},
                    {{"name", "Strong"}, {"address", "33:33:33:33:33:33"}, {"rssi", -40}}}));
  // The request for 100 ms is raised to the shortest scan, so only a lower bound on the elapsed
  // time is checked. The device with neither name nor signal must still be listed, with both left
  // empty.
  const auto started = Clock::now();
  Result<std::vector<BleScanRecord>> records = ble_scan(std::chrono::milliseconds(100));
  EXPECT_GE(Clock::now() - started, ble_scan_shortest);
  ASSERT_TRUE(records.ok()) << records.error().detail;
  EXPECT_EQ(records.value(), (std::vector<BleScanRecord>{
                                 {"Strong", "33:33:33:33:33:33", -40},
                                 {"Weak", "11:11:11:11:11:11", -70},
                                 {std::nullopt, "22:22:22:22:22:22", std::nullopt},
                             }));
}

TEST(BleScan, NoAdapterWhereverTheServiceIsMissing) {
  const char* scenarios[] = {R"({"adapters": []})", R"({"noBluez": true})"};
  for (const char* scenario : scenarios) {
    SCOPED_TRACE(scenario);
    FakeBluez fake(scenario);
    const Error expected{"error.ble.open", "no Bluetooth adapter"};
    EXPECT_EQ(ble_scan(ble_scan_shortest).error(), expected);
    EXPECT_EQ(open_device("BLE:uart", {}).error(), expected);
  }
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/quillon-bus", 1);
  // No fake is alive here and the bus address leads nowhere, so the connection to the bus itself
  // fails. Callers get the same error as for a bus without an adapter.
  EXPECT_EQ(ble_scan(ble_scan_shortest).error(), (Error{"error.ble.open", "no Bluetooth adapter"}));
  EXPECT_EQ(open_device("BLE:uart", {}).error(), (Error{"error.ble.open", "no Bluetooth adapter"}));
}

TEST(BleScan, ARefusingPolicySaysPermissionDenied) {
  FakeBluez fake(json{{"denyClients", true}, {"adapters", {{{"devices", json::array()}}}}}.dump());
  // Only the text up to the bracket is compared; the wording after it is left open. If the detail
  // is shorter, substr() returns what there is and the comparison fails normally.
  const std::string expected = "Permission denied: the system refused GetManagedObjects (";
  for (const Error& error :
       {ble_scan(ble_scan_shortest).error(), open_device("BLE:uart", {}).error()}) {
    EXPECT_EQ(error.code, "error.ble.open");
    EXPECT_EQ(error.detail.substr(0, expected.size()), expected) << error.detail;
  }
}

TEST(BleOpen, BlankTargetFailsAtOnce) {
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/quillon-bus", 1);
  // With an unreachable bus, a search would report "no Bluetooth adapter". Getting "empty device
  // name" shows that the target is trimmed and checked before the bus matters.
  EXPECT_EQ(open_device("BLE:   ", {}).error(), (Error{"error.ble.open", "empty device name"}));
  EXPECT_EQ(open_device("BLE:", {}).error(), (Error{"error.ble.open", "empty device name"}));
}

TEST(BleOpen, MatchesByNameContainedOrWholeAddress) {
  json first = uart_device("Thermometer", "AA:BB:CC:DD:EE:FF");
  // Each device greets with a different byte on its notifying characteristic, so the first byte
  // read tells which of the two was opened.
  first["services"][0]["characteristics"][0]["greeting"] = hex(Bytes{'a'});
  json second = uart_device("Nordic_UART", "11:22:33:44:55:66");
  second["services"][0]["characteristics"][0]["greeting"] = hex(Bytes{'b'});
  FakeBluez fake(with_devices({first, second}));
  // Names match on a part, ignoring case and surrounding blanks: "uart" and " NORDIC " both find
  // "Nordic_UART". Addresses match as a whole, also ignoring case.
  const std::pair<const char*, char> cases[] = {
      {"BLE:uart", 'b'},
      {"BLE: NORDIC ", 'b'},
      {"BLE:aa:bb:cc:dd:ee:ff", 'a'},
      {"BLE:11:22:33:44:55:66", 'b'},
      {"BLE:therm", 'a'},
  };
  for (auto [path, greeting] : cases) {
    SCOPED_TRACE(path);
    // The handle goes at the end of each round, which releases the peripheral before the next
    // target is opened.
    Result<std::unique_ptr<Device>> opened = open_device(path, {});
    ASSERT_TRUE(opened.ok()) << opened.error().detail;
    EXPECT_EQ(read_bytes(*opened.value(), 1), Bytes{static_cast<std::uint8_t>(greeting)});
  }
}

TEST(BleOpen, NothingMatchingWithinTheDeadlineIsNotFound) {
  // A partial address matches neither the address nor the name.
  FakeBluez fake(with_devices({uart_device("Sensor", "AA:BB:CC:DD:EE:FF")}));
  const auto started = Clock::now();
  // The target appears trimmed in the message. The search must use up its whole deadline before
  // giving up, because a matching device could still turn up.
  EXPECT_EQ(open_device("BLE: aa:bb:cc ", {}).error(),
            (Error{"error.ble.open", "aa:bb:cc: not found"}));
  EXPECT_GE(Clock::now() - started, ble_search_deadline);
}

TEST(BleOpen, PrefersTheUartCharacteristicsOverEarlierOnes) {
  const std::string address = "AA:BB:CC:DD:EE:FF";
  json device = uart_device("Nordic_UART", address);
  const json earlier = {
      {"uuid", "0000180f-0000-1000-8000-00805f9b34fb"},
      {"characteristics",
       {characteristic("00002a19-0000-1000-8000-00805f9b34fb", {"read", "notify"}),
        characteristic("00002a1a-0000-1000-8000-00805f9b34fb", {"write"})}}};
  // Inserting at the front makes this service 1 and moves the UART service to 2, which is why the
  // paths below use 2 for it. The earlier service can notify and be written too, so taking the
  // first match would choose wrongly.
  device["services"].insert(device["services"].begin(), earlier);
  FakeBluez fake(with_devices({device}));
  Result<std::unique_ptr<Device>> opened = open_device("BLE:uart", {});
  ASSERT_TRUE(opened.ok()) << opened.error().detail;
  Device& ble = *opened.value();

  // This one is sent first, so if the device listened to the earlier service its bytes would come
  // out ahead of the five expected below.
  EXPECT_EQ(fake.command("notify " + char_path(address, 1, 0) + " 6f74686572"), "ok");
  EXPECT_EQ(fake.command("notify " + char_path(address, 2, 0) + " 7561727401"), "ok");
  EXPECT_EQ(read_bytes(ble, 5), (Bytes{'u', 'a', 'r', 't', 1}));

  ASSERT_TRUE(ble.write_all(Bytes{'h', 'i'}).ok());
  EXPECT_EQ(fake.command("writes " + char_path(address, 2, 1)), R"([["6869", "command"]])");
  // The writable characteristic of the earlier service must have received nothing.
  EXPECT_EQ(fake.command("writes " + char_path(address, 1, 1)), "[]");
}

TEST(BleOpen, FallsBackToTheFirstNotifyingAndWritableCharacteristics) {
  const std::string address = "AA:BB:CC:DD:EE:FF";
  // Without the UART service the listed order decides. Index 1 is taken for reading, as "indicate"
  // counts like "notify", and index 2 for writing, although index 3 could do both and would even
  // accept writes without an answer.
  json device = {{"name", "Custom"},
                 {"address", address},
                 {"services",
                  {{{"uuid", "0000ffe0-0000-1000-8000-00805f9b34fb"},
                    {"characteristics",
                     {characteristic("0000ffe1-0000-1000-8000-00805f9b34fb", {"read"}),
                      characteristic("0000ffe2-0000-1000-8000-00805f9b34fb", {"indicate"}),
                      characteristic("0000ffe3-0000-1000-8000-00805f9b34fb", {"write"}),
                      characteristic("0000ffe4-0000-1000-8000-00805f9b34fb",
                                     {"notify", "write-without-response"})}}}}}};
  FakeBluez fake(with_devices({device}));
  Result<std::unique_ptr<Device>> opened = open_device("BLE:custom", {});
  ASSERT_TRUE(opened.ok()) << opened.error().detail;
  EXPECT_EQ(fake.command("notify " + char_path(address, 1, 1) + " 2a"), "ok");
  EXPECT_EQ(read_bytes(*opened.value(), 1), Bytes{'*'});
  ASSERT_TRUE(opened.value()->write_all(Bytes{7}).ok());
  // Only "write": each piece waits for the peripheral's answer.
  EXPECT_EQ(fake.command("writes " + char_path(address, 1, 2)), R"([["07", "request"]])");
}

TEST(BleOpen, MissingCharacteristicsAndServiceRefusalsFailTheOpen) {
  struct Case {
    json device;
    std::string detail;
  };
  // The first two connect before they fail, and must let go of the peripheral again.
  json notify_only = uart_device("Dev", "AA:BB:CC:DD:EE:01");
  // Index 1 is rx, so nothing writable remains; erasing index 0 below removes tx and leaves
  // nothing that notifies.
  notify_only["services"][0]["characteristics"].erase(1);
  json write_only = uart_device("Dev", "AA:BB:CC:DD:EE:02");
  write_only["services"][0]["characteristics"].erase(0);
  json refused = uart_device("Dev", "AA:BB:CC:DD:EE:03");
  // The pair is a D-Bus error name and its message. NotPermitted is reported as a permission
  // problem with the message in brackets, while the message of Failed is passed on unchanged.
  refused["connectError"] = {"org.bluez.Error.NotPermitted", "Not Permitted"};
  json failing = uart_device("Dev", "AA:BB:CC:DD:EE:04");
  failing["connectError"] = {"org.bluez.Error.Failed", "le-connection-abort-by-local"};
  const Case cases[] = {
      {notify_only, "no writable characteristic"},
      {write_only, "no notify characteristic"},
      {refused, "Permission denied: the system refused Connect (Not Permitted)"},
      {failing, "le-connection-abort-by-local"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    FakeBluez fake(with_devices({c.device}));
    Result<std::unique_ptr<Device>> opened = open_device("BLE:dev", {});
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error(), (Error{"error.ble.open", c.detail}));
    const std::string address = c.device["address"];
    // A failed open returns no handle that could disconnect later, so the open itself must have
    // left the peripheral disconnected.
    EXPECT_EQ(fake.command("connected " + device_path(address)), "false");
  }
}

TEST(BleOpen, AServiceThatNeverAnswersTimesOut) {
  FakeBluez fake(
      json{{"adapters", {{{"hang", {"StartDiscovery"}}, {"devices", json::array()}}}}}.dump());
  // A call without an answer is reported by its name and time limit, and so stays distinct from a
  // search that ran and found nothing.
  EXPECT_EQ(open_device("BLE:uart", {}).error(),
            (Error{"error.ble.open", "Timed out after 10s waiting for StartDiscovery"}));
}

TEST(BleDevice, WritesInPiecesOfAtMost244Bytes) {
  const std::string address = "AA:BB:CC:DD:EE:FF";
  FakeBluez fake(with_devices({uart_device("Nordic_UART", address)}));
  Result<std::unique_ptr<Device>> opened = open_device("BLE:uart", {});
  ASSERT_TRUE(opened.ok()) << opened.error().detail;
  Bytes data(600);
  // The values wrap at 256, and the pieces at offsets 0, 244 and 488 begin with 0, 172 and 88, so
  // a swapped or repeated piece would show.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(opened.value()->write_all(data).ok());

  const json writes = json::parse(fake.command("writes " + char_path(address, 1, 1)));
  // 600 bytes split into 244 + 244 + 112: full pieces first, the remainder last.
  ASSERT_EQ(writes.size(), 3u);
  const std::span<const std::uint8_t> all(data);
  EXPECT_EQ(writes[0], json({hex(all.subspan(0, 244)), "command"}));
  EXPECT_EQ(writes[1], json({hex(all.subspan(244, 244)), "command"}));
  EXPECT_EQ(writes[2], json({hex(all.subspan(488, 112)), "command"}));
}

TEST(BleDevice, NotificationsLargerThanTheBufferArriveWholeAcrossHandles) {
  const std::string address = "AA:BB:CC:DD:EE:FF";
  FakeBluez fake(with_devices({uart_device("Nordic_UART", address)}));
  Result<std::unique_ptr<Device>> opened = open_device("BLE:uart", {});
  ASSERT_TRUE(opened.ok()) << opened.error().detail;
  // All reading below goes through the clone while the first handle stays open, so data must reach
  // a handle other than the one that opened the device.
  IoResult<std::unique_ptr<Device>> clone = opened.value()->try_clone();
  ASSERT_TRUE(clone.ok());

  Bytes sent;
  for (int n = 0; n < 20; ++n) {
    Bytes piece(244);
    // The factor 31 gives each of the 20 notifications a different first byte, so lost or
    // reordered ones are noticed.
    for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<std::uint8_t>(n * 31 + i);
    EXPECT_EQ(fake.command("notify " + char_path(address, 1, 0) + " " + hex(piece)), "ok");
    sent.insert(sent.end(), piece.begin(), piece.end());
  }
  // Reads of 100 bytes at most hand each notification out in pieces, in order.
  Bytes got;
  // Smaller than a notification on purpose: 244 bytes need at least three reads, and what does not
  // fit must be kept for the next one. All 4880 bytes are sent before the first read.
  std::uint8_t buffer[100];
  while (got.size() < sent.size()) {
    IoResult<std::size_t> n = clone.value()->read(buffer);
    if (!n) continue;
    // Zero would mean the end of the stream; stopping here keeps the loop from spinning on it.
    ASSERT_GT(n.value(), 0u);
    got.insert(got.end(), buffer, buffer + n.value());
  }
  EXPECT_EQ(got, sent);
}

TEST(BleDevice, ALostPeripheralEndsTheStream) {
  // Either the device object vanishes from the service, or it stays and only the connection drops.
  // Both must look the same to a reader.
  const char* losses[] = {"remove", "disconnect"};
  for (const char* loss : losses) {
    SCOPED_TRACE(loss);
    const std::string address = "AA:BB:CC:DD:EE:FF";
    FakeBluez fake(with_devices({uart_device("Nordic_UART", address)}));
    Result<std::unique_ptr<Device>> opened = open_device("BLE:uart", {});
    ASSERT_TRUE(opened.ok()) << opened.error().detail;
    EXPECT_EQ(fake.command("notify " + char_path(address, 1, 0) + " 6c617374"), "ok");
    EXPECT_EQ(fake.command(std::string(loss) + " " + device_path(address)), "ok");
    // What came before the loss is still read, then the end.
    EXPECT_EQ(read_bytes(*opened.value(), 4), (Bytes{'l', 'a', 's', 't'}));
    EXPECT_TRUE(reads_end_of_stream(*opened.value()));
    // A write now fails with the service's own words.
    IoStatus write = opened.value()->write_all(Bytes{1});
    ASSERT_FALSE(write.ok());
    EXPECT_EQ(write.error().kind, IoErrorKind::other);
    EXPECT_FALSE(write.error().text.empty());
    // The exact text is fixed only for a dropped connection; for a removed device it just has to
    // be non-empty.
    if (std::string(loss) == "disconnect") {
      EXPECT_EQ(write.error().text, "Not connected");
    }
  }
}

TEST(BleDevice, ClosingTheLastHandleDisconnectsThePeripheral) {
  const std::string address = "AA:BB:CC:DD:EE:FF";
  FakeBluez fake(with_devices({uart_device("Nordic_UART", address)}));
  Result<std::unique_ptr<Device>> opened = open_device("BLE:uart", {});
  ASSERT_TRUE(opened.ok()) << opened.error().detail;
  IoResult<std::unique_ptr<Device>> clone = opened.value()->try_clone();
  ASSERT_TRUE(clone.ok());
  EXPECT_EQ(fake.command("connected " + device_path(address)), "true");
  // One handle is left, so the peripheral must stay connected; only dropping the clone disconnects
  // it. The state is asked for without waiting, so the disconnect must have taken effect by the
  // time reset() returns.
  opened.value().reset();
  EXPECT_EQ(fake.command("connected " + device_path(address)), "true");
  clone.value().reset();
  EXPECT_EQ(fake.command("connected " + device_path(address)), "false");
}

}  // namespace
}  // namespace quillon::driver

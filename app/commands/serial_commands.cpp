/*
 * Translates the page's serial commands into calls on one Session and turns the results back into
 * JSON. The two ArgCodec specialisations decode the nested config and rule records, so the
 * registrations can ask for them with a plain get. Each command with arguments first builds a
 * typed value, which its handler then passes to the Session; a Status comes back as null or as its
 * error.
 */
#include "commands/serial_commands.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quillon/serial-driver/port_list.hpp"

namespace quillon::shell {

using driver::Parity;
using driver::SerialConfig;

// Has to stand before register_serial_commands asks for a SerialConfig: C++ requires a
// specialisation to be declared before the use that would instantiate the general template.
template <>
struct ArgCodec<SerialConfig> {
  static SerialConfig decode(const nlohmann::json& v) {
    return decode_record(v, "SerialConfig", [](const ArgObject& r) {
      SerialConfig c;
      c.baud_rate = r.get<std::uint32_t>("baudRate");
      c.data_bits = r.get<std::uint8_t>("dataBits");
      c.stop_bits = r.get<std::uint8_t>("stopBits");
      c.parity = r.get_variant<Parity>(
          "parity", {{"none", Parity::none}, {"odd", Parity::odd}, {"even", Parity::even}});
      c.rtscts = r.get<bool>("rtscts");
      c.xonxoff = r.get<bool>("xonxoff");
      return c;
    });
  }
};

// The record is a tagged union: "kind" is read first and decides which other fields are read. A
// "fixed" rule, for instance, reads only "length", and a "delimiter" rule only "head" and "tail".
template <>
struct ArgCodec<session::FrameRule> {
  enum class Kind { timeout, delimiter, fixed, length };

  static session::FrameRule decode(const nlohmann::json& v) {
    return decode_record(v, "FrameRule", [](const ArgObject& r) -> session::FrameRule {
      const Kind kind = r.get_variant<Kind>("kind", {{"timeout", Kind::timeout},
                                                     {"delimiter", Kind::delimiter},
                                                     {"fixed", Kind::fixed},
                                                     {"length", Kind::length}});
      using Bytes = std::vector<std::uint8_t>;
      switch (kind) {
        case Kind::timeout:
          // Carries no number of its own; the timeout travels beside the rule as "timeoutMs" in
          // FramingArgs.
          return session::TimeoutRule{};
        case Kind::delimiter:
          return session::DelimiterRule{r.get<Bytes>("head"), r.get<Bytes>("tail")};
        case Kind::fixed:
          return session::FixedRule{r.get<std::uint32_t>("length")};
        case Kind::length:
          // "adjust" is the one signed field here, so a value such as -2 can be decoded; the
          // offset and width are unsigned.
          return session::LengthRule{r.get<std::uint32_t>("offset"), r.get<std::uint8_t>("width"),
                                     r.get<bool>("bigEndian"), r.get<std::int32_t>("adjust")};
      }
      // No listed kind gets here, as each case returns; the line gives the function a value on the
      // path after the switch.
      return session::TimeoutRule{};
    });
  }
};

}  // namespace quillon::shell

namespace quillon::app {

using nlohmann::json;
using shell::ArgObject;
using shell::CommandResult;
using shell::Runs;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct OpenArgs {
  std::string path;
  driver::SerialConfig config;
};

// The decoder fills this by position, so the order of the fields must match the order of the get
// calls in "serial_auto_start".
struct AutoStartArgs {
  Bytes data;
  std::uint64_t interval_ms = 0;
  std::uint64_t id = 0;
};

struct FramingArgs {
  std::uint64_t timeout_ms = 0;
  session::FrameRule rule;
  std::uint64_t generation = 0;
};

// Missing text becomes an explicit null, so each port record carries the same keys however little
// the driver found out.
json optional_text(const std::optional<std::string>& text) {
  return text ? json(*text) : json(nullptr);
}
json optional_flag(const std::optional<bool>& flag) { return flag ? json(*flag) : json(nullptr); }

// A Status has no value on success, so the page gets null for "done" and the error otherwise.
CommandResult null_or(const Status& status) {
  if (!status) return status.error();
  return json(nullptr);
}

CommandResult list() {
  Result<std::vector<driver::PortInfo>> ports = driver::list_ports();
  if (!ports) return ports.error();
  // Set up as an array so that finding no ports answers []; a default json value would answer
  // null. A failed listing has already returned its error above.
  json out = json::array();
  for (const driver::PortInfo& p : ports.value()) {
    out.push_back({{"path", p.path},
                   {"manufacturer", optional_text(p.manufacturer)},
                   {"friendlyName", optional_text(p.friendly_name)},
                   {"vendorId", optional_text(p.vendor_id)},
                   {"productId", optional_text(p.product_id)}});
  }
  return out;
}

// Has no error path: a line without a reading goes out as null, which keeps it distinct from
// false.
CommandResult modem_status(session::Session& session) {
  const driver::ModemStatus s = session.modem_status();
  return json{{"cts", optional_flag(s.cts)},
              {"dsr", optional_flag(s.dsr)},
              {"ri", optional_flag(s.ri)},
              {"dcd", optional_flag(s.dcd)}};
}

}  // namespace

void register_serial_commands(shell::CommandRegistry& registry, session::Session& session) {
  session::Session* s = &session;

  registry.add("serial_list", Runs::pool, []() -> CommandResult { return list(); });

  registry.add<OpenArgs>(
      "serial_open", Runs::pool,
      [](const ArgObject& a) {
        return OpenArgs{a.get<std::string>("path"), a.get<driver::SerialConfig>("config")};
      },
      [s](const OpenArgs& a) { return null_or(s->open(a.path, a.config)); });

  // close() is called without a result to check, so the answer is null once it returns.
  registry.add("serial_close", Runs::pool, [s]() -> CommandResult {
    s->close();
    return json(nullptr);
  });

  registry.add<Bytes>(
      "serial_write", Runs::pool, [](const ArgObject& a) { return a.get<Bytes>("data"); },
      [s](const Bytes& data) { return null_or(s->write(data)); });

  registry.add("serial_get", Runs::pool, [s]() { return modem_status(*s); });

  // Each line is optional on its own. A request with only "dtr": true gives {true, nullopt,
  // nullopt}, leaving set_lines to tell an unnamed line from one set to false.
  registry.add<driver::LineSettings>(
      "serial_set", Runs::pool,
      [](const ArgObject& a) {
        return driver::LineSettings{a.get_optional<bool>("dtr"), a.get_optional<bool>("rts"),
                                    a.get_optional<bool>("brk")};
      },
      [s](const driver::LineSettings& lines) { return null_or(s->set_lines(lines)); });

  // The handler takes its arguments by non-const reference so that the bytes can be moved into the
  // Session instead of copied.
  registry.add<AutoStartArgs>(
      "serial_auto_start", Runs::pool,
      [](const ArgObject& a) {
        return AutoStartArgs{a.get<Bytes>("data"), a.get<std::uint64_t>("intervalMs"),
                             a.get<std::uint64_t>("id")};
      },
      [s](AutoStartArgs& a) {
        return null_or(s->start_auto_send(std::move(a.data), a.interval_ms, a.id));
      });

  registry.add("serial_auto_stop", Runs::pool, [s]() -> CommandResult {
    s->stop_auto_send();
    return json(nullptr);
  });

  // Timeout, rule and generation go to the Session in a single call, so a change of framing is one
  // request and not three.
  registry.add<FramingArgs>(
      "serial_configure_framing", Runs::direct,
      [](const ArgObject& a) {
        return FramingArgs{a.get<std::uint64_t>("timeoutMs"), a.get<session::FrameRule>("rule"),
                           a.get<std::uint64_t>("generation")};
      },
      [s](FramingArgs& a) {
        return null_or(s->configure_framing(a.timeout_ms, std::move(a.rule), a.generation));
      });
}

}  // namespace quillon::app

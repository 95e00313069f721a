/*
 * Maps each protocol to its text key and back; parsing tries the printed key of each protocol, so
 * both directions share one set of strings.
 */
#include "quillon/serial-waveform/protocol.hpp"

namespace quillon::wave {

std::string_view protocol_key(Protocol protocol) {
  switch (protocol) {
    case Protocol::auto_detect:
      return "auto";
    case Protocol::firewater:
      return "firewater";
    case Protocol::json:
      return "json";
    case Protocol::justfloat:
      return "justfloat";
  }
  return "auto";
}

std::optional<Protocol> parse_protocol(std::string_view key) {
  for (Protocol p :
       {Protocol::auto_detect, Protocol::firewater, Protocol::json, Protocol::justfloat}) {
    if (protocol_key(p) == key) return p;
  }
  // Matching is exact and case-sensitive: "JSON" ends up here.
  return std::nullopt;
}

}  // namespace quillon::wave

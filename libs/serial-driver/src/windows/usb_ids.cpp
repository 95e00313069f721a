/*
 * Pulls the USB vendor and product ids out of a hardware id, and trims the port name off a
 * friendly name, by plain text search.
 */
#include "usb_ids.hpp"

#include <algorithm>
#include <cctype>

#include "quillon/serial-driver/port_list.hpp"

namespace quillon::driver {

namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

// The four characters after `key` when they are hexadecimal digits.
std::optional<std::string> id_after(const std::string& text, std::string_view key) {
  const auto at = text.find(key);
  if (at == std::string::npos) return std::nullopt;
  // substr stops at the end of the text, so an id cut off after "VID_1A" gives two characters and
  // is refused below.
  const std::string_view digits = std::string_view(text).substr(at + key.size(), 4);
  if (digits.size() != 4) return std::nullopt;
  return usb_id_text(digits);
}

}  // namespace

std::optional<UsbIds> usb_ids_from_hardware_id(std::string_view hardware_id) {
  const std::string text = upper(hardware_id);
  auto vendor = id_after(text, "VID_");
  auto product = id_after(text, "PID_");
  if (!vendor || !product) return std::nullopt;
  return UsbIds{std::move(*vendor), std::move(*product)};
}

std::string without_port_suffix(std::string_view friendly_name, std::string_view port) {
  const std::string suffix = "(" + std::string(port) + ")";
  std::string_view name = friendly_name;
  // For COM3 the suffix is "(COM3)"; it is removed only from the very end, and the blanks before
  // it go too. An empty port would otherwise strip a literal "()".
  if (!port.empty() && name.size() >= suffix.size() &&
      name.substr(name.size() - suffix.size()) == suffix) {
    name.remove_suffix(suffix.size());
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  }
  return std::string(name);
}

}  // namespace quillon::driver

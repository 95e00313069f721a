// Text to number conversion for waveform values.
//
// `number_text_value` is the rule shared by FireWater pieces and JSON strings: surrounding white
// space is ignored, an empty text is 0, "0x"/"0b"/"0o" prefixed unsigned integers, "Infinity"
// with an optional sign, and decimal numbers are numbers; anything else is NaN.
// `decimal_value` reads a plain decimal number (optional sign, fraction and exponent), correctly
// rounded to double, overflowing to infinity; JSON numbers use it too.
// Texts are UTF-8. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quillon::wave {

double number_text_value(std::string_view text);

// nullopt when the text is not exactly a decimal number ("+1", ".5" and "5." are).
std::optional<double> decimal_value(std::string_view text);

// Reads the JSON number at the start of `text` (RFC 8259 grammar). Returns the number of bytes
// it spans, 0 when there is none, and its value in `value`.
std::size_t scan_json_number(std::string_view text, double& value);

// Removes leading and trailing Unicode white space (White_Space property).
std::string_view trim_white_space(std::string_view text);

}  // namespace quillon::wave

// Shortest round-trip decimal texts without exponent notation: the digits are the fewest that
// read back as the same float (or double), written out in positional form ("0.1", "3",
// "0.0000001", "1000000000000000000000000000000"). Used by the CSV export and error details.
//
// `append_decimal` takes finite values only; `decimal_text` spells the others "Infinity",
// "-Infinity" and "NaN". Pure functions; any thread.
#pragma once

#include <string>

namespace quillon::wave {

void append_decimal(std::string& out, float value);
void append_decimal(std::string& out, double value);

std::string decimal_text(double value);

}  // namespace quillon::wave

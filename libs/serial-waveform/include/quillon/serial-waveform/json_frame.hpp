// The JSON frame rules: which member of a decoded object holds the values ("v", "values", "ch"
// as array or object), how "ch" keys are ordered, and how any JSON value becomes a number.
//
// Pure functions over a parsed tape; any thread, with its own tape and frame.
#pragma once

#include <cstddef>
#include <string>

#include "quillon/serial-waveform/decoded_frame.hpp"
#include "quillon/serial-waveform/json_tape.hpp"

namespace quillon::wave {

// Fills `frame` from the object at node 0 of `tape`. False when the object yields no frame
// (no matching member, or a value that is not a number).
bool frame_from_object(const JsonTape& tape, DecodedFrame& frame);

// null 0, true 1, false 0, numbers as written, strings by the number-text rule, arrays by the
// number-text rule over their elements joined with ",", objects NaN.
double json_value_number(const JsonTape& tape, std::size_t index, std::string& scratch);

// True for "0" and decimal texts without sign or leading zero up to 4294967294.
bool is_array_index_key(std::string_view key, std::uint32_t& value);

}  // namespace quillon::wave

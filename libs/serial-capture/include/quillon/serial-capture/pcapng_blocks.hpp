// The pcapng blocks a capture file is made of, encoded little-endian.
//
// A file is one section header, one interface description and one enhanced packet block per
// record. The interface uses the link type USER0 (147): the packet payload is exactly the bytes
// read from or written to the device, nothing wrapped around them. The direction is in the packet
// flags (inbound: received from the device, outbound: sent to it); timestamps are microseconds
// since the Unix epoch. The interface's name is the device path, its description the line
// settings. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "quillon/serial-capture/capture_record.hpp"

namespace quillon::capture {

inline constexpr std::uint32_t section_header_type = 0x0A0D0D0A;
inline constexpr std::uint32_t interface_block_type = 1;
inline constexpr std::uint32_t enhanced_packet_type = 6;
inline constexpr std::uint32_t byte_order_magic = 0x1A2B3C4D;
inline constexpr std::uint16_t link_type_user0 = 147;
inline constexpr std::uint32_t flag_inbound = 1;
inline constexpr std::uint32_t flag_outbound = 2;
// Larger writes are split into packets of this size so every reader accepts them.
inline constexpr std::size_t max_packet_bytes = 65536;

std::vector<std::uint8_t> encode_section_header(std::string_view application);
std::vector<std::uint8_t> encode_interface(const CaptureHeader& header);
// Appends one packet block for `data` (at most max_packet_bytes) to `out`.
void append_packet(std::vector<std::uint8_t>& out, Direction direction, std::int64_t time_us,
                   std::span<const std::uint8_t> data);

}  // namespace quillon::capture

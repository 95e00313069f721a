// One-byte checksums appended to a send; none of them covers the line ending.

export const CHECKSUM_KINDS = ["sum", "xor", "crc8"] as const;
export type ChecksumKind = (typeof CHECKSUM_KINDS)[number];

function crc8(bytes: ArrayLike<number>): number {
  let crc = 0;
  for (let i = 0; i < bytes.length; i++) {
    crc ^= bytes[i] & 0xff;
    for (let bit = 0; bit < 8; bit++)
      crc = crc & 0x80 ? ((crc << 1) ^ 0x07) & 0xff : (crc << 1) & 0xff;
  }
  return crc;
}

/** ADD8 ("sum"), XOR or CRC-8 (polynomial 0x07, initial 0, MSB first); 0 for any other kind. */
export function computeChecksum(
  bytes: ArrayLike<number>,
  kind: string,
): number {
  switch (kind) {
    case "sum": {
      let sum = 0;
      for (let i = 0; i < bytes.length; i++) sum = (sum + bytes[i]) & 0xff;
      return sum;
    }
    case "xor": {
      let x = 0;
      for (let i = 0; i < bytes.length; i++) x ^= bytes[i] & 0xff;
      return x;
    }
    case "crc8":
      return crc8(bytes);
    default:
      return 0;
  }
}

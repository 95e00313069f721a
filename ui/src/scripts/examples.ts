// The example scripts a user can add, and the code a new script starts with.

const HEAD = `// frame(buf)：buf 为尚未成帧的字节（Uint8Array）
// 返回 n > 0：前 n 字节为一帧；0：等待更多数据；-n：丢弃开头 n 字节
`;

export const NEW_SCRIPT_CODE = `${HEAD}function frame(buf) {
    return 0;
}
`;

export interface ExampleScript {
  id: string;
  nameKey: string;
  code: string;
  sample: string;
}

const CRLF = `${HEAD}function frame(buf) {
    for (let i = 1; i < buf.length; i++) {
        if (buf[i - 1] === 0x0d && buf[i] === 0x0a) return i + 1;
    }
    return 0;
}
`;

const HEAD_LENGTH = `${HEAD}// AA 55 | 长度 N | N 字节数据 | 校验和 (长度与数据之和的低 8 位)
function frame(buf) {
    const start = buf.indexOf(0xaa);
    if (start < 0) return -buf.length;
    if (start > 0) return -start;
    if (buf.length < 3) return 0;
    if (buf[1] !== 0x55) return -1;
    const n = buf[2];
    const total = 3 + n + 1;
    if (buf.length < total) return 0;
    let sum = 0;
    for (let i = 2; i < 3 + n; i++) sum += buf[i];
    if ((sum & 0xff) !== buf[3 + n]) return -1;
    return total;
}
`;

const FIXED_HEAD = `${HEAD}// AA 开头，每帧 10 字节
const LENGTH = 10;

function frame(buf) {
    const start = buf.indexOf(0xaa);
    if (start < 0) return -buf.length;
    if (start > 0) return -start;
    return buf.length >= LENGTH ? LENGTH : 0;
}
`;

const MODBUS = `${HEAD}// Modbus RTU 从站应答，末尾两字节为 CRC-16（低字节在前）
function crc16(buf, n) {
    let crc = 0xffff;
    for (let i = 0; i < n; i++) {
        crc ^= buf[i];
        for (let b = 0; b < 8; b++) crc = crc & 1 ? (crc >>> 1) ^ 0xa001 : crc >>> 1;
    }
    return crc;
}

function replyLength(buf) {
    const fn = buf[1];
    if (fn & 0x80) return 5;
    if (fn >= 1 && fn <= 4) return buf.length < 3 ? 0 : 3 + buf[2] + 2;
    if (fn === 5 || fn === 6 || fn === 15 || fn === 16) return 8;
    return 0; // 未知功能码：等待超时断帧
}

function frame(buf) {
    if (buf.length < 2) return 0;
    const len = replyLength(buf);
    if (len === 0 || buf.length < len) return 0;
    const crc = crc16(buf, len - 2);
    if (buf[len - 2] !== (crc & 0xff) || buf[len - 1] !== crc >> 8) return -1;
    return len;
}
`;

const JUSTFLOAT = `${HEAD}// JustFloat：每帧以 00 00 80 7F 结尾，帧尾位于 4 字节边界
function isTail(buf, i) {
    return buf[i] === 0x00 && buf[i + 1] === 0x00 && buf[i + 2] === 0x80 && buf[i + 3] === 0x7f;
}

function frame(buf) {
    const misaligned = {};
    for (let i = 0; i + 4 <= buf.length; i++) {
        if (!isTail(buf, i)) continue;
        const off = i % 4;
        if (off === 0) return i + 4;
        if (misaligned[off]) return -off; // 两次错位：丢弃字节以重新对齐
        misaligned[off] = true;
    }
    return 0;
}
`;

export const EXAMPLES: readonly ExampleScript[] = [
  {
    id: "crlf",
    nameKey: "script.example.crlf",
    code: CRLF,
    sample: "41 3D 31 0D 0A 42 3D 32 0D 0A 43",
  },
  {
    id: "headLength",
    nameKey: "script.example.headLength",
    code: HEAD_LENGTH,
    sample: "01 AA 55 02 11 22 35 AA 55 01 7F 80 AA 55 02 11 22 33",
  },
  {
    id: "fixedHead",
    nameKey: "script.example.fixedHead",
    code: FIXED_HEAD,
    sample: "00 AA 01 02 03 04 05 06 07 08 09 AA 11 12",
  },
  {
    id: "modbus",
    nameKey: "script.example.modbus",
    code: MODBUS,
    sample: "01 03 04 00 0A 00 14 DA 3E 01 06 00 01 00 03 98 0B",
  },
  {
    id: "justfloat",
    nameKey: "script.example.justfloat",
    code: JUSTFLOAT,
    sample: "00 00 80 3F 00 00 00 40 00 00 80 7F 00 00 40 40 00 00 80 7F",
  },
];

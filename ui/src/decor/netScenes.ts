// The network panel's looping pictures as positions over time: a TCP handshake, three UDP
// datagrams of which the last is lost, and a radar sweep while Bluetooth scans.

export const HANDSHAKE_MS = 5000;
export const DATAGRAM_MS = 2400;
export const RADAR_TURN_MS = 2000;

const PACKET_MS = 1000;
const ESTABLISHED_FROM = 3 * PACKET_MS;
const ESTABLISHED_FADE_FROM = 4600;

export interface HandshakePacket {
  label: "SYN" | "SYN·ACK" | "ACK";
  /** 0 at the sender, 1 at the receiver. */
  progress: number;
  fromHost: boolean;
}

export interface HandshakeFrame {
  packet: HandshakePacket | null;
  /** Opacity of the "ESTABLISHED" banner, 0 while the handshake runs. */
  established: number;
}

const PACKETS: readonly HandshakePacket["label"][] = ["SYN", "SYN·ACK", "ACK"];

const phase = (t: number, period: number) => ((t % period) + period) % period;

export function handshakeFrame(t: number): HandshakeFrame {
  const at = phase(t, HANDSHAKE_MS);
  if (at < ESTABLISHED_FROM) {
    const index = Math.floor(at / PACKET_MS);
    return {
      packet: {
        label: PACKETS[index],
        progress: (at - index * PACKET_MS) / PACKET_MS,
        fromHost: index !== 1,
      },
      established: 0,
    };
  }
  const established =
    at < ESTABLISHED_FADE_FROM
      ? 1
      : 1 -
        (at - ESTABLISHED_FADE_FROM) / (HANDSHAKE_MS - ESTABLISHED_FADE_FROM);
  return { packet: null, established };
}

export interface Datagram {
  /** 0 at the sender, 1 at the receiver. */
  x: number;
  /** How far it has fallen below the line, 0..1. */
  drop: number;
  alpha: number;
}

const DATAGRAM_GAP_MS = 400;
const DATAGRAM_TRAVEL_MS = 1200;
const LOST_AT = 0.55;

/** The datagrams in flight at `t`; the third leaves the line past the middle and fades. */
export function datagramFrame(t: number): Datagram[] {
  const at = phase(t, DATAGRAM_MS);
  const out: Datagram[] = [];
  for (let i = 0; i < 3; i++) {
    const p = (at - i * DATAGRAM_GAP_MS) / DATAGRAM_TRAVEL_MS;
    if (p < 0 || p > 1) continue;
    if (i < 2 || p <= LOST_AT) {
      out.push({ x: p, drop: 0, alpha: 1 });
      continue;
    }
    const fall = (p - LOST_AT) / (1 - LOST_AT);
    out.push({ x: LOST_AT + (p - LOST_AT) * 0.4, drop: fall, alpha: 1 - fall });
  }
  return out;
}

/** The sweep's angle in radians, clockwise from twelve o'clock. */
export function radarAngle(t: number): number {
  return (phase(t, RADAR_TURN_MS) / RADAR_TURN_MS) * 2 * Math.PI;
}

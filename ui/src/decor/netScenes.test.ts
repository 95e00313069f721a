import { describe, expect, it } from "vitest";
import {
  DATAGRAM_MS,
  datagramFrame,
  HANDSHAKE_MS,
  handshakeFrame,
  radarAngle,
} from "./netScenes";

describe("handshake picture", () => {
  it.each([
    [0, "SYN", true, 0],
    [500, "SYN", true, 0.5],
    [1250, "SYN·ACK", false, 0.25],
    [2900, "ACK", true, 0.9],
    [HANDSHAKE_MS + 500, "SYN", true, 0.5],
  ])("at %i ms carries %s", (t, label, fromHost, progress) => {
    const frame = handshakeFrame(t);
    expect(frame.packet?.label).toBe(label);
    expect(frame.packet?.fromHost).toBe(fromHost);
    expect(frame.packet?.progress).toBeCloseTo(progress);
    expect(frame.established).toBe(0);
  });

  it("shows ESTABLISHED after the three packets and fades it before the loop restarts", () => {
    expect(handshakeFrame(3200)).toEqual({ packet: null, established: 1 });
    expect(handshakeFrame(4800).established).toBeCloseTo(0.5);
    expect(handshakeFrame(4999).established).toBeLessThan(0.01);
  });
});

describe("datagram picture", () => {
  it("delivers two datagrams and drops the third past the middle", () => {
    const late = datagramFrame(1500);
    expect(late).toHaveLength(2);
    const lost = late[late.length - 1];
    expect(lost.drop).toBeGreaterThan(0);
    expect(lost.alpha).toBeLessThan(1);
    const early = datagramFrame(900);
    expect(early.map((d) => d.drop)).toEqual([0, 0, 0]);
    expect(datagramFrame(DATAGRAM_MS + 900)).toEqual(early);
  });
});

describe("radar", () => {
  it("turns once every two seconds", () => {
    expect(radarAngle(0)).toBe(0);
    expect(radarAngle(500)).toBeCloseTo(Math.PI / 2);
    expect(radarAngle(2500)).toBeCloseTo(Math.PI / 2);
  });
});

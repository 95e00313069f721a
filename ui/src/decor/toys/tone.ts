// Short square-wave notes for the piano; the audio context is made on the first key press only.

let context: AudioContext | null = null;

export function playSquare(hz: number, ms: number): void {
  try {
    context ??= new AudioContext();
    const osc = context.createOscillator();
    const gain = context.createGain();
    osc.type = "square";
    osc.frequency.value = hz;
    gain.gain.value = 0.06;
    osc.connect(gain).connect(context.destination);
    const end = context.currentTime + ms / 1000;
    gain.gain.setTargetAtTime(0, end - 0.03, 0.01);
    osc.start();
    osc.stop(end);
  } catch (e) {
    // A web view without audio output still shows the key going down.
    console.warn("[decor] tone failed:", e);
  }
}

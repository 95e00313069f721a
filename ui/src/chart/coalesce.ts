// Runs rounds of work one at a time; calls during a round ask for exactly one more round.

export interface Coalesced {
  /** Resolves when no further round is due. */
  run(): Promise<void>;
  /** Asks for another round from inside a round. */
  again(): void;
}

export function coalesced(round: () => Promise<void>): Coalesced {
  let running: Promise<void> | null = null;
  let more = false;
  return {
    run(): Promise<void> {
      if (running) {
        more = true;
        return running;
      }
      running = (async () => {
        try {
          do {
            more = false;
            await round();
          } while (more);
        } finally {
          running = null;
        }
      })();
      return running;
    },
    again(): void {
      more = true;
    },
  };
}

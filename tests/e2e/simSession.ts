// The usual start of a describe block: a device simulator, then the program with its window up.
import { App, type StartOptions } from "./harness";
import { Simulator } from "./sim";

export const APP_READY = "app_ready: main.show ok";

/**
 * Starts the simulator with its options written as one line ("--device pty --stream text"),
 * then the program, and waits for the program's window. What started is stopped again when
 * a step fails.
 */
export async function startWithSimulator(
  simOptions: string,
  appOptions?: StartOptions,
): Promise<{ app: App; sim: Simulator }> {
  const sim = await Simulator.start(simOptions.split(" ").filter(Boolean));
  let app: App | undefined;
  try {
    app = await App.start(appOptions);
    await app.waitForLog(APP_READY);
    return { app, sim };
  } catch (e) {
    await stopWithSimulator(app, sim);
    throw e;
  }
}

/** Stops what `startWithSimulator` started; either may be missing after a failed start. */
export async function stopWithSimulator(
  app: App | undefined,
  sim: Simulator | undefined,
): Promise<void> {
  sim?.stop();
  await app?.stop();
}

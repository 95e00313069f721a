// Runs tasks one after another in call order; a failed task does not stop the ones behind it.

export type TaskRunner = <T>(task: () => Promise<T>) => Promise<T>;

export function createTaskQueue(): TaskRunner {
  let tail: Promise<unknown> = Promise.resolve();
  return <T>(task: () => Promise<T>): Promise<T> => {
    const result = tail.then(task);
    tail = result.then(
      () => undefined,
      () => undefined,
    );
    return result;
  };
}

/** The one queue for open, close, write, auto-send start and line setting. */
export const serialQueue: TaskRunner = createTaskQueue();

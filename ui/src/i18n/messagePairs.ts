/** Catalog entries as [Chinese, English]; a null Chinese text marks a key that only English has. */
export type MessagePairs = Readonly<
  Record<string, readonly [string | null, string]>
>;

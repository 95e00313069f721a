// What the stream table shows: the list of the current mode, its filter scan, the column
// names and the texts of each cell.

import {
  computed,
  onScopeDispose,
  ref,
  shallowRef,
  triggerRef,
  watch,
} from "vue";
import { useWaveformStore } from "../chart/waveformStore";
import { formatValue } from "../chart/format";
import { createDecoder } from "../terminal/receive/encodings";
import { usePreferencesStore } from "../settings/preferences";
import { useTranslate } from "../i18n/useTranslate";
import {
  buildHighlighter,
  buildTester,
  type Highlighter,
  type Range,
} from "../filters/matchers";
import { StreamFilterScan } from "./filterScan";
import {
  contentCell,
  dirText,
  PROTOCOL_LABELS,
  searchTextOfFrame,
  searchTextOfRow,
  timeText,
  type FrameRow,
  type RawRow,
} from "./rowText";
import { useStreamStore } from "./streamStore";

export const STREAM_FILTER_MS = 200;

export interface Segment {
  text: string;
  hit: boolean;
}

/** The text cut into plain and highlighted pieces. */
export function segments(text: string, ranges: readonly Range[]): Segment[] {
  const out: Segment[] = [];
  let at = 0;
  for (const [s, e] of ranges) {
    if (s > at) out.push({ text: text.slice(at, s), hit: false });
    out.push({ text: text.slice(s, e), hit: true });
    at = e;
  }
  if (at < text.length || out.length === 0)
    out.push({ text: text.slice(at), hit: false });
  return out;
}

const decoders = new Map<string, TextDecoder>();
export function decoderFor(encoding: string): TextDecoder {
  let d = decoders.get(encoding);
  if (!d) {
    d = createDecoder(encoding) ?? createDecoder("utf-8")!;
    decoders.set(encoding, d);
  }
  return d;
}

/** Column names: a JSON key by its waveform channel or itself, else the channel's name, else CHn. */
export function columnNames(
  count: number,
  keys: readonly (string | undefined)[],
  channels: readonly { name: string; protocolKey?: string }[],
): string[] {
  const out: string[] = [];
  for (let c = 0; c < count; c++) {
    const key = keys[c];
    if (key !== undefined)
      out.push(channels.find((ch) => ch.protocolKey === key)?.name ?? key);
    else out.push(channels[c]?.name ?? `CH${c + 1}`);
  }
  return out;
}

export function useStreamView() {
  const stream = useStreamStore();
  const wave = useWaveformStore();
  const prefs = usePreferencesStore();
  // Headers and the summary re-label themselves on a language switch.
  const { tr: translate } = useTranslate();
  const applied = ref(stream.query);
  const scanTick = ref(0);
  const scanning = ref(false);
  let timer: ReturnType<typeof setTimeout> | null = null;

  watch(
    () => stream.query,
    (q) => {
      if (timer !== null) clearTimeout(timer);
      timer = null;
      if (q === "") applied.value = "";
      else
        timer = setTimeout(() => {
          timer = null;
          applied.value = q;
        }, STREAM_FILTER_MS);
    },
  );

  const decimals = computed(() => prefs.values.readoutDecimals);
  const decoder = computed(() => decoderFor(stream.encoding));
  const invalid = computed(() => {
    if (!stream.regex || stream.query.trim() === "") return false;
    try {
      new RegExp(stream.query);
      return false;
    } catch {
      return true;
    }
  });
  const tester = computed(() => {
    const t = buildTester(applied.value, stream.regex, stream.caseSens);
    if (!t) return null;
    return stream.invert ? (s: string) => !t(s) : t;
  });
  const highlighter = computed<Highlighter | null>(() =>
    stream.invert
      ? null
      : buildHighlighter(applied.value, stream.regex, stream.caseSens),
  );
  const filtering = computed(() => tester.value !== null);

  const scan = new StreamFilterScan<RawRow | FrameRow>(() => {
    scanning.value = scan.scanning;
    scanTick.value++;
  });
  onScopeDispose(() => {
    scan.cancel();
    if (timer !== null) clearTimeout(timer);
  });

  const list = computed<readonly (RawRow | FrameRow)[]>(() => {
    void stream.version;
    return stream.parse ? stream.frames : stream.rows;
  });

  function rowSearchText(row: RawRow | FrameRow): string {
    return "data" in row
      ? searchTextOfRow(row, stream.hex, decoder.value)
      : searchTextOfFrame(row, decimals.value);
  }

  watch(
    [
      () => stream.version,
      () => stream.parse,
      applied,
      () => stream.regex,
      () => stream.caseSens,
      () => stream.invert,
      () => stream.hex,
      () => stream.encoding,
      decimals,
    ],
    () => {
      const key = JSON.stringify([
        applied.value,
        stream.regex,
        stream.caseSens,
        stream.invert,
        stream.hex,
        stream.encoding,
        decimals.value,
        stream.parse,
      ]);
      scan.update({
        list: stream.parse ? stream.frames : stream.rows,
        key,
        test: tester.value,
        text: rowSearchText,
      });
    },
    { immediate: true },
  );

  const shown = shallowRef<readonly (RawRow | FrameRow)[]>([]);
  /** Counts changes of `shown`, whose array may change in place. */
  const shownRev = ref(0);
  watch(
    [list, scanTick, filtering, () => stream.version],
    () => {
      // The same arrays change in place, so the ref is told by hand.
      shown.value = filtering.value ? scan.hits : list.value;
      triggerRef(shown);
      shownRev.value++;
    },
    { immediate: true },
  );

  const names = computed(() =>
    columnNames(stream.channels, stream.channelKeys, wave.summary.channels),
  );

  const header = computed<string[]>(() =>
    stream.parse
      ? [
          translate("stream.column.#"),
          translate("stream.column.time"),
          translate("stream.column.protocol"),
          translate("stream.column.len"),
          ...names.value,
        ]
      : [
          translate("stream.column.#"),
          translate("stream.column.time"),
          translate("stream.column.dir"),
          translate("stream.column.len"),
          translate("stream.column.content"),
        ],
  );

  const summary = computed(() => {
    void scanTick.value;
    const total = list.value.length;
    if (!filtering.value) return translate("stream.summary", undefined, total);
    const text = translate(
      "stream.summary.filtered",
      undefined,
      shown.value.length,
      total,
    );
    return scanning.value ? `${text} …` : text;
  });

  /** The cells of a row as the table shows them. */
  function cells(row: RawRow | FrameRow): string[] {
    if ("data" in row)
      return [
        String(row.idx),
        timeText(row.at),
        dirText(row.type),
        String(row.data.length),
        contentCell(row, stream.hex, decoder.value),
      ];
    const out = [
      String(row.idx),
      timeText(row.at),
      PROTOCOL_LABELS[row.protocol],
      String(row.size),
    ];
    for (let c = 0; c < stream.channels; c++)
      out.push(formatValue(row.values[c], decimals.value));
    return out;
  }

  /** The highlighted pieces of a cell; the index and length cells are never highlighted. */
  function cellSegments(text: string, column: number): Segment[] {
    const h = highlighter.value;
    if (!h || column === 0 || column === 3) return [{ text, hit: false }];
    return segments(text, h(text));
  }

  return {
    stream,
    shown,
    shownRev,
    list,
    header,
    summary,
    filtering,
    invalid,
    decoder,
    cells,
    cellSegments,
  };
}

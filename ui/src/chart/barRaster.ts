// Fills the column bars of traces into a pixel buffer in script. The software canvas spends about
// a microsecond per antialiased fillRect, and a whole-buffer frame asks for tens of thousands of
// bars that mostly cover each other. Here each device column of a trace is resolved once into a
// few runs of rows with one coverage each. A bar covers a pixel by the area it overlaps, and the
// bars of one trace compound like separate source-over fills of that colour, so the result
// matches drawing them one by one.

export interface PixelBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** True where a Uint32 over ImageData bytes reads them as R | G << 8 | B << 16 | A << 24. */
export const LITTLE_ENDIAN =
  new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;

/** "#rrggbb" as an opaque pixel in ImageData byte order (little-endian), or null. */
export function pixelOf(color: string): number | null {
  const m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(color);
  if (!m) return null;
  const [r, g, b] = [m[1], m[2], m[3]].map((h) => parseInt(h, 16));
  return (0xff000000 | (b << 16) | (g << 8) | r) >>> 0;
}

/**
 * Whether one trace's bars (flat x, y, width, height in CSS pixels) are drawn faster through the
 * layer than by one fill each; `clip` is the plot in CSS pixels. In the software canvas a fill
 * costs about as much per pixel as the layer does per pixel of the box the bars span (copy,
 * upload, composite), so the layer wins once the bars cover that box more than once over:
 * dense traces whose bars overlap column after column. Sparse steps stay with fills.
 */
export function layerPays(
  bars: ArrayLike<number>,
  clip: { left: number; top: number; width: number; height: number },
): boolean {
  let x0 = Infinity;
  let x1 = -Infinity;
  let y0 = Infinity;
  let y1 = -Infinity;
  let covered = 0;
  for (let i = 0; i + 3 < bars.length; i += 4) {
    x0 = Math.min(x0, bars[i]);
    x1 = Math.max(x1, bars[i] + bars[i + 2]);
    y0 = Math.min(y0, bars[i + 1]);
    y1 = Math.max(y1, bars[i + 1] + bars[i + 3]);
    covered += bars[i + 2] * bars[i + 3];
  }
  const w = Math.min(x1, clip.left + clip.width) - Math.max(x0, clip.left);
  const h = Math.min(y1, clip.top + clip.height) - Math.max(y0, clip.top);
  return w > 0 && h > 0 && covered > w * h;
}

/** Source-over of `pixel` at alpha a8 (1..255) onto `dst`, both RGBA and not premultiplied. */
function blend(dst: number, pixel: number, a8: number): number {
  const da = dst >>> 24;
  if (a8 >= 255) return pixel;
  if (da === 0) return ((pixel & 0xffffff) | (a8 << 24)) >>> 0;
  const as = a8 / 255;
  const keep = (da / 255) * (1 - as);
  const ao = as + keep;
  const inv = 1 / ao;
  const r = Math.round(((pixel & 0xff) * as + (dst & 0xff) * keep) * inv);
  const g = Math.round(
    (((pixel >>> 8) & 0xff) * as + ((dst >>> 8) & 0xff) * keep) * inv,
  );
  const b = Math.round(
    (((pixel >>> 16) & 0xff) * as + ((dst >>> 16) & 0xff) * keep) * inv,
  );
  return (r | (g << 8) | (b << 16) | (Math.round(ao * 255) << 24)) >>> 0;
}

export class BarLayer {
  /**
   * Column-major, so a run of rows is one native fill: pixel (x, y) at x * height + y; RGBA
   * bytes, not premultiplied.
   */
  readonly pixels: Uint32Array;
  // One entry per bar and device column it touches, in bar order, then sorted by column.
  private itemCol = new Int32Array(256);
  private itemTop = new Float64Array(256);
  private itemBottom = new Float64Array(256);
  private itemCover = new Float64Array(256);
  private sortedTop = new Float64Array(256);
  private sortedBottom = new Float64Array(256);
  private sortedCover = new Float64Array(256);
  private readonly columnStart: Int32Array;
  // Per column: the rows where some item's coverage starts or stops changing.
  private edges = new Float64Array(64);
  private box = { x0: 0, x1: 0, y0: 0, y1: 0 };

  constructor(
    readonly width: number,
    readonly height: number,
  ) {
    this.pixels = new Uint32Array(width * height);
    this.columnStart = new Int32Array(width + 1);
    this.resetBox();
  }

  /** The part changed since the last `clear`, or null. */
  get dirty(): PixelBox | null {
    const { x0, x1, y0, y1 } = this.box;
    if (x1 <= x0 || y1 <= y0) return null;
    return { x: x0, y: y0, width: x1 - x0, height: y1 - y0 };
  }

  /**
   * Adds one trace's bars (flat x, y, width, height quadruples in CSS pixels) in an opaque
   * `pixel`. `scale` maps CSS to device pixels; (originX, originY) is the layer's top left in
   * device pixels. Whatever falls outside the layer is cut off. Give all bars of a trace in one
   * call: separate calls blend like separate traces.
   */
  addBars(
    bars: ArrayLike<number>,
    pixel: number,
    scale: number,
    originX: number,
    originY: number,
  ): void {
    const clean = this.dirty === null;
    const n = this.collect(bars, scale, originX, originY);
    if (n === 0) return;
    this.sortByColumn(n);
    const starts = this.columnStart;
    for (let c = 0; c < this.width; c++)
      if (starts[c + 1] > starts[c])
        this.resolveColumn(c, starts[c], starts[c + 1], pixel, clean);
  }

  /** Makes the changed part transparent again. */
  clear(): void {
    const { x0, x1, y0, y1 } = this.box;
    if (y1 > y0)
      for (let x = x0; x < x1; x++)
        this.pixels.fill(0, x * this.height + y0, x * this.height + y1);
    this.resetBox();
  }

  private resetBox(): void {
    this.box = { x0: this.width, x1: 0, y0: this.height, y1: 0 };
  }

  private grow(need: number): void {
    if (need <= this.itemCol.length) return;
    const size = Math.max(need, this.itemCol.length * 2);
    const wider = <T extends Int32Array | Float64Array>(a: T): T => {
      const b = new (a.constructor as new (n: number) => T)(size);
      b.set(a);
      return b;
    };
    this.itemCol = wider(this.itemCol);
    this.itemTop = wider(this.itemTop);
    this.itemBottom = wider(this.itemBottom);
    this.itemCover = wider(this.itemCover);
    this.sortedTop = new Float64Array(size);
    this.sortedBottom = new Float64Array(size);
    this.sortedCover = new Float64Array(size);
  }

  /** Cuts the bars into per-column items (clipped, in device pixels); returns their number. */
  private collect(
    bars: ArrayLike<number>,
    scale: number,
    originX: number,
    originY: number,
  ): number {
    const { width: w, height: h, box } = this;
    const starts = this.columnStart;
    starts.fill(0);
    let n = 0;
    for (let i = 0; i + 3 < bars.length; i += 4) {
      const left = Math.max(0, bars[i] * scale - originX);
      const right = Math.min(w, (bars[i] + bars[i + 2]) * scale - originX);
      const top = Math.max(0, bars[i + 1] * scale - originY);
      const bottom = Math.min(h, (bars[i + 1] + bars[i + 3]) * scale - originY);
      // Also false for NaN.
      if (!(right > left && bottom > top)) continue;
      const first = Math.floor(left);
      const last = Math.ceil(right);
      this.grow(n + last - first);
      for (let c = first; c < last; c++) {
        const cover = Math.min(right, c + 1) - Math.max(left, c);
        if (cover <= 0) continue;
        this.itemCol[n] = c;
        this.itemTop[n] = top;
        this.itemBottom[n] = bottom;
        this.itemCover[n] = cover;
        starts[c + 1]++;
        n++;
      }
      if (first < box.x0) box.x0 = first;
      if (last > box.x1) box.x1 = last;
      const rowTop = Math.floor(top);
      const rowBottom = Math.ceil(bottom);
      if (rowTop < box.y0) box.y0 = rowTop;
      if (rowBottom > box.y1) box.y1 = rowBottom;
    }
    return n;
  }

  /** Counting sort of the items by column, keeping bar order inside a column. */
  private sortByColumn(n: number): void {
    const starts = this.columnStart;
    for (let c = 0; c < this.width; c++) starts[c + 1] += starts[c];
    const next = starts.slice(0, this.width);
    for (let i = 0; i < n; i++) {
      const at = next[this.itemCol[i]]++;
      this.sortedTop[at] = this.itemTop[i];
      this.sortedBottom[at] = this.itemBottom[i];
      this.sortedCover[at] = this.itemCover[i];
    }
  }

  /**
   * Writes one column of a trace. Between consecutive edges every item covers every row whole
   * or not at all (a row an item covers in part is an interval of its own), so one coverage
   * holds for the whole run.
   */
  private resolveColumn(
    c: number,
    from: number,
    to: number,
    pixel: number,
    clean: boolean,
  ): void {
    const {
      sortedTop: tops,
      sortedBottom: bottoms,
      sortedCover: covers,
    } = this;
    if (4 * (to - from) > this.edges.length)
      this.edges = new Float64Array(8 * (to - from));
    const edges = this.edges;
    let m = 0;
    for (let i = from; i < to; i++) {
      edges[m++] = Math.floor(tops[i]);
      edges[m++] = Math.ceil(tops[i]);
      edges[m++] = Math.floor(bottoms[i]);
      edges[m++] = Math.ceil(bottoms[i]);
    }
    for (let i = 1; i < m; i++) {
      const v = edges[i];
      let j = i - 1;
      while (j >= 0 && edges[j] > v) {
        edges[j + 1] = edges[j];
        j--;
      }
      edges[j + 1] = v;
    }
    const base = c * this.height;
    const rgb = (pixel & 0xffffff) >>> 0;
    // Neighbouring intervals of one coverage are written as one run.
    let runFrom = 0;
    let runTo = 0;
    let runAlpha = 0;
    for (let e = 0; e + 1 < m; e++) {
      const a = edges[e];
      const b = edges[e + 1];
      if (b <= a) continue;
      let through = 1;
      for (let i = from; i < to; i++) {
        const part = Math.min(bottoms[i], a + 1) - Math.max(tops[i], a);
        if (part > 0) through *= 1 - covers[i] * part;
      }
      const a8 = Math.round((1 - through) * 255);
      if (a8 === runAlpha && a === runTo) {
        runTo = b;
        continue;
      }
      if (runAlpha > 0)
        this.writeRun(
          base + runFrom,
          base + runTo,
          pixel,
          rgb,
          runAlpha,
          clean,
        );
      runFrom = a;
      runTo = b;
      runAlpha = a8;
    }
    if (runAlpha > 0)
      this.writeRun(base + runFrom, base + runTo, pixel, rgb, runAlpha, clean);
  }

  private writeRun(
    from: number,
    to: number,
    pixel: number,
    rgb: number,
    a8: number,
    clean: boolean,
  ): void {
    const pixels = this.pixels;
    if (!clean) {
      for (let p = from; p < to; p++) pixels[p] = blend(pixels[p], pixel, a8);
      return;
    }
    const v = a8 >= 255 ? pixel : (rgb | (a8 << 24)) >>> 0;
    // A native fill only pays past a few pixels; soft edges are one or two.
    if (to - from > 16) pixels.fill(v, from, to);
    else for (let p = from; p < to; p++) pixels[p] = v;
  }
}

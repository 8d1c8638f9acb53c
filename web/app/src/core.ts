// The core compiled for wasm32-wasi, loaded as a reactor: the four WASI
// calls it imports are supplied here (the browser has no WASI of its own),
// and its C interface is wrapped in typed calls. Runs in a Web Worker, in
// the page and under node alike.

type Exports = {
  memory: WebAssembly.Memory;
  _initialize(): void;
  uc_alloc(size: number): number;
  uc_free(pointer: number): void;
  uc_out_ptr(): number;
  uc_out_len(): number;
  uc_layout(): number;
  uc_reset(): void;
  uc_enter(control: number, text: number, event: number): number;
  uc_calculate(): number;
  uc_reverse(): number;
  uc_import(bytes: number, length: number): number;
  uc_advise(series: number, freeRp: number, chemistry: number, count: number): number;
  uc_pick_texts(divider: number): number;
  uc_document(
    format: number,
    series: number,
    freeRp: number,
    chemistry: number,
    tolerance: number,
    file: number,
    date: number,
  ): number;
  uc_report_file(
    bytes: number,
    length: number,
    file: number,
    format: number,
    series: number,
    freeRp: number,
    chemistry: number,
    tolerancePercent: number,
  ): number;
};

const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;

function wasiImports(memory: () => WebAssembly.Memory) {
  const decoder = new TextDecoder();
  const pending: Record<number, string> = { 1: '', 2: '' };
  return {
    clock_time_get(_id: number, _precision: bigint, at: number): number {
      const view = new DataView(memory().buffer);
      view.setBigUint64(at, BigInt(Math.round(Date.now() * 1e6)), true);
      return ERRNO_SUCCESS;
    },
    // Standard output and error go to the console, a line at a time; the
    // core writes there only on a fault.
    fd_write(fd: number, iovs: number, count: number, written: number): number {
      if (fd !== 1 && fd !== 2) return ERRNO_BADF;
      const view = new DataView(memory().buffer);
      let total = 0;
      for (let i = 0; i < count; i++) {
        const base = view.getUint32(iovs + i * 8, true);
        const length = view.getUint32(iovs + i * 8 + 4, true);
        pending[fd] += decoder.decode(new Uint8Array(memory().buffer, base, length));
        total += length;
      }
      const lines = pending[fd].split('\n');
      pending[fd] = lines.pop() ?? '';
      for (const line of lines) (fd === 1 ? console.log : console.error)(line);
      view.setUint32(written, total, true);
      return ERRNO_SUCCESS;
    },
    fd_close(): number {
      return ERRNO_SUCCESS;
    },
    fd_seek(): number {
      return ERRNO_BADF;
    },
  };
}

export const SERIES = ['table', 'e12', 'e24', 'e48', 'e96', 'e192'] as const;
export const CHEMISTRIES = ['agm', 'gel', 'flooded'] as const;
export type SeriesName = (typeof SERIES)[number];
export type ChemistryName = (typeof CHEMISTRIES)[number];

export enum DocumentKind {
  Text = 0,
  Json = 1,
  Csv = 2,
  Bom = 3,
  Design = 4,
  Parameters = 5,
}

export type Update = { display: string; text: string };
export type Outcome = { refusal: string | null; updates: Update[] };
export type Answer = { status: number; text: string };

export class Core {
  private readonly x: Exports;
  private readonly encoder = new TextEncoder();
  // A CSV's byte-order mark is part of the document: keep it.
  private readonly decoder = new TextDecoder('utf-8', { ignoreBOM: true });

  private constructor(instance: WebAssembly.Instance) {
    this.x = instance.exports as unknown as Exports;
    this.x._initialize();
  }

  static async load(source: BufferSource | WebAssembly.Module): Promise<Core> {
    let memory: WebAssembly.Memory | undefined;
    const imports = { wasi_snapshot_preview1: wasiImports(() => memory!) };
    const module =
      source instanceof WebAssembly.Module ? source : await WebAssembly.compile(source);
    const instance = await WebAssembly.instantiate(module, imports);
    memory = instance.exports.memory as WebAssembly.Memory;
    return new Core(instance);
  }

  // Runs `call` with each string copied in, zero-terminated, and frees them after.
  private withStrings(texts: string[], call: (pointers: number[], lengths: number[]) => number): Answer {
    const pointers: number[] = [];
    const lengths: number[] = [];
    for (const text of texts) {
      const bytes = this.encoder.encode(text);
      const p = this.x.uc_alloc(bytes.length + 1);
      const target = new Uint8Array(this.x.memory.buffer, p, bytes.length + 1);
      target.set(bytes);
      target[bytes.length] = 0;
      pointers.push(p);
      lengths.push(bytes.length);
    }
    try {
      const status = call(pointers, lengths);
      return { status, text: this.out() };
    } finally {
      for (const p of pointers) this.x.uc_free(p);
    }
  }

  private out(): string {
    const bytes = new Uint8Array(this.x.memory.buffer, this.x.uc_out_ptr(), this.x.uc_out_len());
    return this.decoder.decode(bytes);
  }

  private json<T>(status: number): T {
    void status;
    return JSON.parse(this.out()) as T;
  }

  layout(): Layout {
    return this.json<Layout>(this.x.uc_layout());
  }

  reset(): void {
    this.x.uc_reset();
  }

  enter(control: string, text: string, event: 0 | 1 | 2): { refused: boolean; updates: Update[] } | null {
    const a = this.withStrings([control, text], (p) => this.x.uc_enter(p[0], p[1], event));
    return JSON.parse(a.text);
  }

  calculate(): Outcome {
    return this.json<Outcome>(this.x.uc_calculate());
  }

  reverse(): Outcome {
    return this.json<Outcome>(this.x.uc_reverse());
  }

  import(text: string): Imported {
    const a = this.withStrings([text], (p, n) => this.x.uc_import(p[0], n[0]));
    return JSON.parse(a.text) as Imported;
  }

  advise(series: SeriesName, freeRp: boolean, chemistry: ChemistryName, count: number): AdviceTable {
    return this.json<AdviceTable>(
      this.x.uc_advise(SERIES.indexOf(series), freeRp ? 1 : 0, CHEMISTRIES.indexOf(chemistry), count),
    );
  }

  pickTexts(divider: number): Update[] | null {
    return this.json<Update[] | null>(this.x.uc_pick_texts(divider));
  }

  document(kind: DocumentKind, s: DesignSettings, file: string, date: string): Answer {
    return this.withStrings([file, date], (p) =>
      this.x.uc_document(
        kind,
        SERIES.indexOf(s.series),
        s.freeRp ? 1 : 0,
        CHEMISTRIES.indexOf(s.chemistry),
        s.tolerance,
        p[0],
        p[1],
      ),
    );
  }

  // The command line's report of a file's text (no name: as read from
  // standard input); an option left out takes
  // the design file's setting, else the default.
  reportFile(text: string, kind: DocumentKind, options: ReportOptions): Answer {
    return this.withStrings([text, options.file ?? '-'], (p, n) =>
      this.x.uc_report_file(
        p[0],
        n[0],
        p[1],
        kind,
        options.series === undefined ? -1 : SERIES.indexOf(options.series),
        options.freeRp === undefined ? -1 : options.freeRp ? 1 : 0,
        options.chemistry === undefined ? -1 : CHEMISTRIES.indexOf(options.chemistry),
        options.tolerance === undefined ? -1 : options.tolerance * 100,
      ),
    );
  }
}

export type DesignSettings = {
  series: SeriesName;
  freeRp: boolean;
  chemistry: ChemistryName;
  tolerance: number; // fraction
};

export type ReportOptions = Partial<DesignSettings> & { file?: string };

export type Control = {
  name: string;
  kind: string;
  parent: string;
  x: number;
  y: number;
  width: number;
  height: number;
  caption: string;
  accessible: string;
};

export type StageState = { enabled: boolean; back: '' | 'opaque' | 'clear' };

export type Layout = {
  title: string;
  width: number;
  height: number;
  version: string;
  controls: Control[];
  stages: Record<string, { init: StageState; final: StageState }>;
  finalTabOrder: string[];
  lists: Record<string, string[]>;
  series: { name: SeriesName; label: string }[];
  chemistries: { name: ChemistryName; label: string }[];
  rpSpread: number;
};

export type Imported =
  | { refusal: string }
  | { refusal: null; updates: Update[]; settings?: DesignSettings; chosen?: string[] };

export type AdviceTable = {
  dividers: string[][];
  positive: boolean;
  gain: string[] | null;
  overcharge: string[] | null;
  pair: string[] | null;
  spread: string;
};

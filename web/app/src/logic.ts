// The page's own logic, apart from the document: what the window's rules
// come to in the browser (which event an edit is, where each pick goes, how
// a download is named), and the charts' numbers. Tested with Vitest.

export type Level = 'ok' | 'hint' | 'warning' | 'error';

// Worst first, as the findings are listed.
export const LEVELS: { level: Level; label: string }[] = [
  { level: 'error', label: '错误' },
  { level: 'warning', label: '警告' },
  { level: 'hint', label: '提示' },
  { level: 'ok', label: '通过' },
];

export type Finding = { id: string; level: Level; text: string };

export function byLevel(checks: Finding[]): Map<Level, Finding[]> {
  const groups = new Map<Level, Finding[]>();
  for (const { level } of LEVELS) groups.set(level, []);
  for (const f of checks) groups.get(f.level)?.push(f);
  return groups;
}

// The window's entry events: 0 an edit that ended (or a paste), 1 a key of
// an edit still going on, 2 an item picked from a list.
export function entryEvent(inputType: string | undefined, isList: boolean): 0 | 1 | 2 {
  if (inputType === undefined || inputType === '' || inputType === 'insertReplacementText') {
    return isList ? 2 : 0;
  }
  if (inputType === 'insertFromPaste' || inputType === 'insertFromDrop') return 0;
  return 1;
}

// The report's tolerance list, as the desktop offers it.
export const TOLERANCES: { label: string; value: number }[] = [
  { label: '0.05%', value: 0.0005 },
  { label: '0.1%', value: 0.001 },
  { label: '0.25%', value: 0.0025 },
  { label: '0.5%', value: 0.005 },
  { label: '1%', value: 0.01 },
  { label: '2%', value: 0.02 },
  { label: '5%', value: 0.05 },
];

export type Download = 'parameters' | 'design' | 'json' | 'csv' | 'text' | 'bom';

// A file's name for each download, from the design's name (without any
// suffix of ours), and its MIME type.
export function downloadName(base: string, kind: Download): string {
  const stem = stemOf(base) || 'uc3909';
  const suffix: Record<Download, string> = {
    parameters: '.txt',
    design: '.uc3909.json',
    json: '.json',
    csv: '.csv',
    text: '.report.txt',
    bom: '.bom.csv',
  };
  return stem + suffix[kind];
}

export function mimeOf(kind: Download): string {
  if (kind === 'json' || kind === 'design') return 'application/json';
  if (kind === 'csv' || kind === 'bom') return 'text/csv;charset=utf-8';
  return 'text/plain;charset=utf-8';
}

export function stemOf(name: string): string {
  const base = name.replace(/^.*[\\/]/, '');
  for (const s of ['.uc3909.json', '.bom.csv', '.report.txt', '.json', '.csv', '.txt']) {
    if (base.toLowerCase().endsWith(s)) return base.slice(0, base.length - s.length);
  }
  return base;
}

// The day as the report writes it, in the browser's own time zone.
export function today(now: Date = new Date()): string {
  const two = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

// ---- chart axes -----------------------------------------------------------

export type Axis = { min: number; max: number; step: number; ticks: number[] };

// A round step (1, 2 or 5 times a power of ten) giving about `count`
// intervals over [low, high], and the axis widened to whole steps so that
// every value lies inside it.
export function niceAxis(low: number, high: number, count = 5): Axis {
  if (!(high > low)) {
    const pad = Math.abs(low) > 0 ? Math.abs(low) * 0.1 : 1;
    low -= pad;
    high += pad;
  }
  const raw = (high - low) / count;
  const power = Math.pow(10, Math.floor(Math.log10(raw)));
  const ratio = raw / power;
  const step = (ratio <= 1 ? 1 : ratio <= 2 ? 2 : ratio <= 5 ? 5 : 10) * power;
  const min = Math.floor(low / step + 1e-9) * step;
  const max = Math.ceil(high / step - 1e-9) * step;
  const ticks: number[] = [];
  for (let i = 0; min + i * step <= max + step * 1e-9; i++) {
    ticks.push(Number((min + i * step).toPrecision(12)));
  }
  return { min, max, step, ticks };
}

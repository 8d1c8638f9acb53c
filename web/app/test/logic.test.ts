import { describe, expect, it } from 'vitest';
import { byLevel, downloadName, entryEvent, niceAxis, stemOf, today } from '../src/logic';

describe('entry events', () => {
  // prettier-ignore
  const cases: [string, string | undefined, boolean, 0 | 1 | 2][] = [
    ['a key typed in a field',            'insertText',            false, 1],
    ['a key typed in a list',             'insertText',            true,  1],
    ['a deletion is still typing',        'deleteContentBackward', false, 1],
    ['a paste ends the edit',             'insertFromPaste',       true,  0],
    ['an item chosen from a datalist',    'insertReplacementText', true,  2],
    ['a datalist pick without inputType', undefined,               true,  2],
    ['a change of a field from code',     undefined,               false, 0],
  ];
  it.each(cases)('%s', (_name, inputType, isList, want) => {
    expect(entryEvent(inputType, isList)).toBe(want);
  });
});

describe('download names', () => {
  // prettier-ignore
  const cases: [string, string, Parameters<typeof downloadName>[1], string][] = [
    ['a design file keeps its stem',      'battery.uc3909.json', 'json',       'battery.json'],
    ['the twelve lines from a design',    'battery.uc3909.json', 'parameters', 'battery.txt'],
    ['the BOM of a twelve-line file',     'c:\\work\\12v.txt',   'bom',        '12v.bom.csv'],
    ['a text report is told from input',  '12v.txt',             'text',       '12v.report.txt'],
    ['an unsaved design gets a name',     '',                    'design',     'uc3909.uc3909.json'],
    ['a dotted name keeps its dots',      'v1.2.design',         'csv',        'v1.2.design.csv'],
  ];
  it.each(cases)('%s', (_name, base, kind, want) => {
    expect(downloadName(base, kind)).toBe(want);
  });

  it('reads the stem case-blind, only our suffixes', () => {
    expect(stemOf('A.UC3909.JSON')).toBe('A');
    expect(stemOf('notes.md')).toBe('notes.md');
  });
});

describe('chart axes', () => {
  it('takes a round step and covers every value', () => {
    // 5.54 V over five intervals is 1.108 V each: the next round step is 2.
    expect(niceAxis(9.96, 15.5)).toEqual({ min: 8, max: 16, step: 2, ticks: [8, 10, 12, 14, 16] });
    expect(niceAxis(0.0388, 2.37).step).toBe(0.5);
    expect(niceAxis(0.0388, 2.37).ticks).toEqual([0, 0.5, 1, 1.5, 2, 2.5]);
  });

  it('widens an axis of one value instead of dividing by zero', () => {
    const a = niceAxis(12, 12);
    expect(a.min).toBeLessThan(12);
    expect(a.max).toBeGreaterThan(12);
    expect(niceAxis(0, 0).max).toBeGreaterThan(0);
  });

  it('keeps ticks free of binary fractions', () => {
    // 0.6 / 5 = 0.12: a step of 0.2 from 0, whose multiples are not exact in binary.
    expect(niceAxis(0.1, 0.7).ticks).toEqual([0, 0.2, 0.4, 0.6, 0.8]);
  });
});

describe('findings', () => {
  it('groups worst first and keeps each group in the report order', () => {
    const groups = byLevel([
      { id: 'a', level: 'ok', text: '1' },
      { id: 'b', level: 'error', text: '2' },
      { id: 'c', level: 'ok', text: '3' },
      { id: 'd', level: 'hint', text: '4' },
    ]);
    expect([...groups.keys()]).toEqual(['error', 'warning', 'hint', 'ok']);
    expect(groups.get('ok')!.map((f) => f.id)).toEqual(['a', 'c']);
    expect(groups.get('warning')).toEqual([]);
  });
});

it('writes the local day with two-digit month and day', () => {
  expect(today(new Date(2027, 0, 5, 23, 59))).toBe('2027-01-05');
});

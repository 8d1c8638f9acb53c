// The core through its glue under node, as the worker drives it.
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { Core, DocumentKind } from '../src/core';

let core: Core;
beforeAll(async () => {
  core = await Core.load(readFileSync(new URL('../src/uc3909_core.wasm', import.meta.url)));
});

const shown = (updates: { display: string; text: string }[]) =>
  Object.fromEntries(updates.map((u) => [u.display, u.text]));

describe('the window road', () => {
  it('calculates the worked example and refuses what the window refuses', () => {
    core.reset();
    expect(core.calculate().refusal).not.toBeNull();
    for (const [control, text] of [
      ['VBatParaCom', '12'],
      ['AHBatParaCom', '12'],
      ['RSETVal', '11.5'],
      ['RSVal', '0.1'],
      ['RPVal', '10'],
      ['ROVC1Val', '10'],
    ]) {
      expect(core.enter(control, text, 0)).not.toBeNull();
    }
    const done = core.calculate();
    expect(done.refusal).toBeNull();
    expect(shown(done.updates)).toMatchObject({ RS1Val: '50.5', RS4Val: '132.3', ROVC2Val: '225.0' });
  });

  it('shows a set-point live as the battery is typed', () => {
    core.reset();
    const entered = core.enter('VBatParaCom', '24', 1);
    expect(shown(entered!.updates)).toMatchObject({ VchInitVal: '20.4' });
    expect(core.enter('NoSuchControl', '1', 0)).toBeNull();
  });

  it('imports all or nothing, with the reason in Chinese', () => {
    core.reset();
    const refused = core.import('85\n125\nx\n');
    expect(refused.refusal).toMatch(/第 ?3 ?行/);
    const ok = core.import('85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n12\r\n12\r\n10\r\n11.5\r\n0.1\r\n10\r\n');
    expect(ok.refusal).toBeNull();
    expect(core.calculate().refusal).toBeNull();
  });

  it('advises, and its picks back-calculate to a whole report', () => {
    const table = core.advise('e24', false, 'agm', 5);
    expect(table.dividers.length).toBeGreaterThan(0);
    expect(table.dividers[0]).toHaveLength(10);
    const picks = core.pickTexts(0)!;
    expect(picks.map((p) => p.display)).toEqual([
      'RS1FinalVal', 'RS2FinalVal', 'RS3FinalVal', 'RS4FinalVal', 'RG1FinalVal', 'RG2FinalVal', 'ROVC2FinaVal',
    ]);
    expect(core.pickTexts(99)).toBeNull();
    for (const p of picks) core.enter(p.display, p.text, 2);
    expect(core.reverse().refusal).toBeNull();
    const settings = { series: 'e24', freeRp: false, chemistry: 'agm', tolerance: 0.01 } as const;
    const json = JSON.parse(core.document(DocumentKind.Json, settings, 'x.txt', '2027-01-01').text);
    expect(json.settings).toMatchObject({ series: 'e24', file: 'x.txt', date: '2027-01-01' });
    expect(json.chosen.RS1).toBe(Number(picks[0].text));
    const bom = core.document(DocumentKind.Bom, settings, '', '').text;
    expect(bom.charCodeAt(0)).toBe(0xfeff);
    const design = JSON.parse(core.document(DocumentKind.Design, settings, '', '').text);
    expect(design.settings).toEqual({ series: 'e24', rp: 'held', chemistry: 'agm', tolerance: 0.01 });
  });
});

describe('the command line report', () => {
  const file = '85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n12\r\n12\r\n10\r\n11.5\r\n0.1\r\n10\r\n';

  it('names the file and takes the options', () => {
    const a = core.reportFile(file, DocumentKind.Json, { file: 'a.txt', series: 'e96', freeRp: true, tolerance: 0.005 });
    expect(a.status).toBe(0);
    const json = JSON.parse(a.text);
    expect(json.settings).toMatchObject({ series: 'e96', rp: 'free', file: 'a.txt' });
    expect(json.settings.tolerances.resistor).toBe(0.005);
  });

  it('reads a nameless text as standard input, and refuses with exit 2', () => {
    const a = core.reportFile('1\n2\n', DocumentKind.Json, {});
    expect(a.status).toBe(2);
    expect(a.text).toMatch(/^无法导入 标准输入：/);
  });
});

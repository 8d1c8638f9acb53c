// The designer in a browser: the desktop window's controls laid out from
// its own table (through the core), driven through the same entry router,
// calculation and back-calculation, with the assistant, the report and the
// files beside it. Every call on the core goes to the worker.
import { connect } from './client';
import { chargeChart, temperatureChart } from './charts';
import { DocumentKind, type DesignSettings, type Layout, type ReportOptions, type Update } from './core';
import { byLevel, downloadName, entryEvent, LEVELS, mimeOf, stemOf, TOLERANCES, today, type Download, type Finding } from './logic';
import './style.css';

const core = connect(new Worker(new URL('./worker.ts', import.meta.url), { type: 'module' }));

const settings: DesignSettings = { series: 'table', freeRp: false, chemistry: 'agm', tolerance: 0.01 };
let stage: 'init' | 'final' = 'init';
let layout: Layout;
let fileName = '';
let savedInputs = ''; // the twelve-line text last saved or imported
let reversed = false;

const $ = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;

function show(updates: Update[]) {
  for (const u of updates) {
    const e = document.getElementById(u.display);
    if (!e) continue;
    if (e instanceof HTMLInputElement) e.value = u.text;
    else e.textContent = u.text;
  }
}

// The window's warning box.
function warn(text: string, detail = ''): Promise<void> {
  const dialog = $<HTMLDialogElement>('Warning');
  $('WarningText').textContent = text;
  $('WarningDetail').textContent = detail;
  dialog.showModal();
  return new Promise((resolve) => dialog.addEventListener('close', () => resolve(), { once: true }));
}

function setStage(next: 'init' | 'final') {
  stage = next;
  for (const [name, row] of Object.entries(layout.stages)) {
    const s = row[next];
    const e = document.getElementById(name);
    if (!e) continue;
    if (e instanceof HTMLInputElement || e instanceof HTMLButtonElement) e.disabled = !s.enabled;
    e.classList.toggle('opaque', s.back === 'opaque');
    e.classList.toggle('disabled', !s.enabled);
  }
  // In the final stage Tab visits the picks in the order a user makes
  // them, then 反推; the initial stage keeps the reading order.
  layout.finalTabOrder.forEach((name, i) => {
    const e = document.getElementById(name);
    if (!e) return;
    if (next === 'final') e.tabIndex = i + 1;
    else e.removeAttribute('tabindex');
  });
  if (next === 'init') reversed = false;
  toolsEnabled();
}

function picksPositive(): boolean {
  return ['RS1FinalVal', 'RS2FinalVal', 'RS3FinalVal', 'RS4FinalVal', 'RG1FinalVal', 'RG2FinalVal', 'ROVC2FinaVal'].every(
    (id) => Number($<HTMLInputElement>(id).value) > 0,
  );
}

function toolsEnabled() {
  const final = stage === 'final';
  $<HTMLButtonElement>('Advise').disabled = !final;
  const report = final && picksPositive();
  for (const id of ['Report', 'SaveDesign', 'DownloadJson', 'DownloadCsv', 'DownloadText', 'DownloadBom']) {
    $<HTMLButtonElement>(id).disabled = !report;
  }
  $<HTMLButtonElement>('SaveFinal').disabled = !(final && reversed);
}

// ---- the window -------------------------------------------------------------

function build(l: Layout) {
  const client = $('Client');
  client.style.width = `${l.width}px`;
  client.style.height = `${l.height}px`;
  const lists = document.createDocumentFragment();
  for (const c of l.controls) {
    let e: HTMLElement;
    switch (c.kind) {
      case 'picture':
        e = document.createElement('div');
        break;
      case 'banner':
        e = document.createElement('h1');
        e.textContent = c.caption;
        break;
      case 'frame':
        e = document.createElement('fieldset');
        e.append(Object.assign(document.createElement('legend'), { textContent: c.caption }));
        break;
      case 'entry':
      case 'list': {
        const input = document.createElement('input');
        input.value = c.caption;
        input.autocomplete = 'off';
        input.setAttribute('aria-label', c.accessible);
        if (c.kind === 'list' && l.lists[c.name]) {
          const list = document.createElement('datalist');
          list.id = `${c.name}Items`;
          for (const item of l.lists[c.name]) list.append(new Option(item, item));
          lists.append(list);
          input.setAttribute('list', list.id);
        }
        input.addEventListener('input', (ev) => {
          void enter(c.name, input.value, entryEvent((ev as InputEvent).inputType, c.kind === 'list'));
        });
        input.addEventListener('change', () => void enter(c.name, input.value, 0));
        e = input;
        break;
      }
      case 'redButton':
      case 'highlightButton':
        e = document.createElement('button');
        e.textContent = c.caption;
        break;
      default:
        e = document.createElement('span');
        e.textContent = c.caption.trim() === '' ? '' : c.caption;
        if (c.accessible) e.setAttribute('aria-label', c.accessible);
    }
    e.id = c.name;
    e.classList.add('c', `k-${c.kind}`);
    Object.assign(e.style, { left: `${c.x}px`, top: `${c.y}px`, width: `${c.width}px`, height: `${c.height}px` });
    (c.parent ? $(c.parent) : client).append(e);
  }
  client.append(lists);
  // The window's load step writes these two units itself.
  $('UNIT(3)').textContent = 'AH';
  $('UNIT(2)').textContent = 'V';
  $('Calculate').addEventListener('click', () => void calculate());
  $('Adjust').addEventListener('click', () => setStage('init'));
  $('Reverse').addEventListener('click', () => void reverse());
  $('ImportInit').addEventListener('click', () => $<HTMLInputElement>('ImportFile').click());
  $('SaveFinal').addEventListener('click', () => void download('parameters'));
}

async function enter(control: string, text: string, event: 0 | 1 | 2) {
  const entered = await core.enter(control, text, event);
  if (!entered) return;
  // The field keeps its text as typed while the edit goes on.
  show(event === 1 ? entered.updates.filter((u) => u.display !== control) : entered.updates);
  toolsEnabled();
}

async function calculate(): Promise<boolean> {
  const outcome = await core.calculate();
  if (outcome.refusal) {
    await warn(outcome.refusal);
    return false;
  }
  show(outcome.updates);
  setStage('final');
  return true;
}

async function reverse(): Promise<boolean> {
  const outcome = await core.reverse();
  if (outcome.refusal) {
    await warn(outcome.refusal);
    return false;
  }
  show(outcome.updates);
  reversed = true;
  toolsEnabled();
  return true;
}

// "导入" or "打开完整设计": all or nothing; a design file then goes on as a
// user would, through 计算, the picks and 反推, and takes its settings.
async function openFile(file: File) {
  const text = await file.text();
  if (stage === 'final') setStage('init');
  const imported = await core.import(text);
  if (imported.refusal !== null) {
    await warn('注意：无法导入该文件', imported.refusal);
    return;
  }
  fileName = file.name;
  show(imported.updates);
  savedInputs = (await core.document(DocumentKind.Parameters, settings, '', '')).text;
  if (imported.settings) Object.assign(settings, imported.settings);
  syncSettings();
  if (!('chosen' in imported) || !imported.chosen) {
    if (!imported.settings) return;
    if (!(await calculate())) return;
    const advice = await core.advise(settings.series, settings.freeRp, settings.chemistry, 1);
    void advice;
    const picks = await core.pickTexts(0);
    if (picks) await putPicks(picks);
    return;
  }
  if (!(await calculate())) return;
  const names = ['RS1FinalVal', 'RS2FinalVal', 'RS3FinalVal', 'RS4FinalVal', 'RG1FinalVal', 'RG2FinalVal', 'ROVC2FinaVal'];
  await putPicks(names.map((display, i) => ({ display, text: imported.chosen![i] })));
}

async function putPicks(picks: Update[]) {
  for (const p of picks) {
    $<HTMLInputElement>(p.display).value = p.text;
    await enter(p.display, p.text, 0);
  }
  await reverse();
}

// ---- settings, shared by the assistant and the report -------------------------

function syncSettings() {
  for (const id of ['AdviceSeries']) $<HTMLSelectElement>(id).value = settings.series;
  for (const id of ['AdviceChemistry', 'ReportChemistry']) $<HTMLSelectElement>(id).value = settings.chemistry;
  $<HTMLInputElement>('AdviceKeepRP').checked = !settings.freeRp;
  $<HTMLSelectElement>('ReportTolerance').value = String(settings.tolerance);
}

function fillSelects() {
  const series = $<HTMLSelectElement>('AdviceSeries');
  for (const s of layout.series) series.append(new Option(s.label, s.name));
  for (const id of ['AdviceChemistry', 'ReportChemistry']) {
    const list = $<HTMLSelectElement>(id);
    for (const c of layout.chemistries) list.append(new Option(c.label, c.name));
  }
  const tolerance = $<HTMLSelectElement>('ReportTolerance');
  for (const t of TOLERANCES) tolerance.append(new Option(t.label, String(t.value)));
  $('AdviceKeepRPText').textContent = `保持RS3//RS4接近输入值 (±${Number((layout.rpSpread * 100).toPrecision(3))}%)`;
  syncSettings();
  series.addEventListener('change', () => {
    settings.series = series.value as DesignSettings['series'];
    void advise();
  });
  $('AdviceChemistry').addEventListener('change', () => {
    settings.chemistry = $<HTMLSelectElement>('AdviceChemistry').value as DesignSettings['chemistry'];
    syncSettings();
    void advise();
  });
  $('AdviceKeepRP').addEventListener('change', () => {
    settings.freeRp = !$<HTMLInputElement>('AdviceKeepRP').checked;
    void advise();
  });
  $('ReportChemistry').addEventListener('change', () => {
    settings.chemistry = $<HTMLSelectElement>('ReportChemistry').value as DesignSettings['chemistry'];
    syncSettings();
    void report();
  });
  tolerance.addEventListener('change', () => {
    settings.tolerance = Number(tolerance.value);
    void report();
  });
}

// ---- the assistant -------------------------------------------------------------

let selectedDivider = 0;

async function advise() {
  $('AdvicePanel').hidden = false;
  const table = $<HTMLTableSectionElement>('AdviceRows');
  table.textContent = '计算中…';
  const a = await core.advise(settings.series, settings.freeRp, settings.chemistry, 5);
  table.textContent = '';
  a.dividers.forEach((row, i) => {
    const tr = document.createElement('tr');
    tr.tabIndex = 0;
    for (const cell of row) tr.append(Object.assign(document.createElement('td'), { textContent: cell }));
    tr.addEventListener('click', () => selectDivider(i));
    tr.addEventListener('keydown', (ev) => {
      if (ev.key === 'Enter' || ev.key === ' ') selectDivider(i);
    });
    table.append(tr);
  });
  const label = layout.series.find((s) => s.name === settings.series)?.label ?? '';
  let reason = '';
  if (a.dividers.length === 0) {
    if (!a.positive) reason = '没有推荐：要求的Vch、Voc和Vf都须大于零。';
    else if (!settings.freeRp) {
      reason = `没有推荐：${label}系列中没有RS3//RS4在输入值±${a.spread}以内的组合。可取消“保持RS3//RS4接近输入值”，或改用更细的系列（如E96）。`;
    } else reason = `没有推荐：${label}系列中没有可用的组合，请改用更细的系列（如E96）。`;
  }
  $('AdviceReason').textContent = reason;
  const g = a.gain;
  $('AdviceGain').textContent = g
    ? `增益电阻：RG1 ${g[0]} kΩ，RG2 ${g[1]} kΩ → Itc ${g[2]} mA（${g[3]}），Ibulk ${g[4]} A（${g[5]}）`
    : '增益电阻：无推荐（需要RSET、RS、Itc和Ibulk）';
  const o = a.overcharge;
  let over = o ? `过充电阻：ROVC2 ${o[0]} kΩ → Ioct ${o[1]} A（${o[2]}）` : '过充电阻：无推荐（需要ROVC1、RS和Ioct）';
  if (a.pair) over += `\n若改ROVC1：ROVC1 ${a.pair[0]} kΩ，ROVC2 ${a.pair[1]} kΩ → Ioct ${a.pair[2]} A（${a.pair[3]}）`;
  $('AdviceOvercharge').textContent = over;
  selectDivider(0);
}

function selectDivider(i: number) {
  selectedDivider = i;
  const rows = $('AdviceRows').children;
  for (let r = 0; r < rows.length; r++) rows[r].classList.toggle('selected', r === i);
  $<HTMLButtonElement>('AdviceApply').disabled = rows.length === 0;
}

async function apply() {
  const picks = await core.pickTexts(selectedDivider);
  if (!picks) return;
  $('AdvicePanel').hidden = true;
  await putPicks(picks);
}

// ---- the report ----------------------------------------------------------------

function designName(): string {
  return fileName;
}

async function report() {
  const panel = $('ReportPanel');
  panel.hidden = false;
  const current = (await core.document(DocumentKind.Parameters, settings, '', '')).text;
  const name = fileName && current === savedInputs ? fileName : '';
  const json = await core.document(DocumentKind.Json, settings, name, today());
  if (json.status !== 0) {
    await warn(json.text);
    return;
  }
  const r = JSON.parse(json.text);
  const text = await core.document(DocumentKind.Text, settings, name, today());
  $('ReportView').textContent = text.text;
  const findings = $('ReportFindings');
  findings.textContent = '';
  const groups = byLevel(r.checks as Finding[]);
  for (const { level, label } of LEVELS) {
    const list = groups.get(level)!;
    if (list.length === 0) continue;
    const section = document.createElement('section');
    section.className = `level-${level}`;
    section.append(Object.assign(document.createElement('h3'), { textContent: `${label}（${list.length}）` }));
    const ul = document.createElement('ul');
    for (const f of list) ul.append(Object.assign(document.createElement('li'), { textContent: f.text }));
    section.append(ul);
    findings.append(section);
  }
  $('ReportTitle').textContent = `${layout.title} 设计报告　${name || '未保存的设计'}　${today()}　版本 ${layout.version}`;
  $('ChargeChartBox').replaceChildren(chargeChart(r));
  $('TemperatureChartBox').replaceChildren(temperatureChart(r));
}

// ---- files -------------------------------------------------------------------

async function download(kind: Download) {
  const current = (await core.document(DocumentKind.Parameters, settings, '', '')).text;
  const name = fileName && current === savedInputs ? stemOf(fileName) : '';
  const kinds: Record<Download, DocumentKind> = {
    parameters: DocumentKind.Parameters,
    design: DocumentKind.Design,
    json: DocumentKind.Json,
    csv: DocumentKind.Csv,
    text: DocumentKind.Text,
    bom: DocumentKind.Bom,
  };
  const made = await core.document(kinds[kind], settings, name ? designName() : '', today());
  if (made.status !== 0) {
    await warn(made.text || '注意：无法保存该文件');
    return;
  }
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([made.text], { type: mimeOf(kind) }));
  a.download = downloadName(name || fileName || 'uc3909', kind);
  document.body.append(a);
  a.click();
  a.remove();
  if (kind === 'parameters' || kind === 'design') {
    savedInputs = current;
    fileName = a.download;
  }
}

// ---- start -------------------------------------------------------------------

async function start() {
  layout = await core.layout();
  document.title = layout.title;
  build(layout);
  fillSelects();
  setStage('init');
  $('ImportFile').addEventListener('change', () => {
    const f = $<HTMLInputElement>('ImportFile').files?.[0];
    $<HTMLInputElement>('ImportFile').value = '';
    if (f) void openFile(f);
  });
  $('OpenDesign').addEventListener('click', () => $<HTMLInputElement>('ImportFile').click());
  $('Advise').addEventListener('click', () => void advise());
  $('AdviceApply').addEventListener('click', () => void apply());
  $('AdviceClose').addEventListener('click', () => ($('AdvicePanel').hidden = true));
  $('Report').addEventListener('click', () => void report());
  $('ReportClose').addEventListener('click', () => ($('ReportPanel').hidden = true));
  $('ReportPrint').addEventListener('click', () => window.print());
  $('SaveDesign').addEventListener('click', () => void download('design'));
  $('DownloadJson').addEventListener('click', () => void download('json'));
  $('DownloadCsv').addEventListener('click', () => void download('csv'));
  $('DownloadText').addEventListener('click', () => void download('text'));
  $('DownloadBom').addEventListener('click', () => void download('bom'));
  $('WarningOk').addEventListener('click', () => $<HTMLDialogElement>('Warning').close());
}

const ready = start();

declare global {
  interface Window {
    uc3909: { ready: Promise<void>; report(fileText: string, options?: ReportOptions): Promise<string> };
  }
}

window.uc3909 = {
  ready,
  async report(fileText: string, options: ReportOptions = {}) {
    const a = await core.reportFile(fileText, DocumentKind.Json, options);
    if (a.status !== 0) throw new Error(a.text);
    return a.text;
  },
};

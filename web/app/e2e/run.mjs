// The page end to end in Chromium: the worked example driven by id, the
// assistant's 采用, a download of each kind, the print view's pages, the
// report JSON against the native command line's on every design of
// designs.mjs, and the budgets (ready time, longest main-thread task, a
// full report against native). Exits non-zero on the first fault; prints
// the figures.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import process from 'node:process';
import { launch, serve } from './browser.mjs';
import { DESIGNS, REFUSED } from './designs.mjs';
import { CALCULATED, calculateWorkedExample, REVERSED, reverseWorkedExample, texts } from './road.mjs';

const site = new URL('../../../build/web/site', import.meta.url).pathname;
const native = process.env.UC3909_NATIVE_DESIGN ?? new URL('../../../build/dev/app/uc3909-design', import.meta.url).pathname;
// The speed is compared with an optimised build of the command line without
// Qt (the same bytes, and no toolkit's start-up in the figure).
const fast = process.env.UC3909_NATIVE_FAST ?? new URL('../../../build/release/cli/uc3909', import.meta.url).pathname;
const work = mkdtempSync(join(process.env.TMPDIR ?? tmpdir(), 'uc3909-web-'));
const figures = {};

// Every task of the page's thread over 50 ms, from the first byte on.
const WATCH_TASKS = () => {
  window.__longest = 0;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__longest = Math.max(window.__longest, e.duration);
  }).observe({ type: 'longtask', buffered: true });
};

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const withoutDate = (json) => json.replace(/^ {4}"date": ".*",?\n/m, '');

async function openPage(browser) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 }, acceptDownloads: true });
  await context.addInitScript(WATCH_TASKS);
  const page = await context.newPage();
  page.on('pageerror', (e) => {
    throw e;
  });
  return { context, page };
}

// A browser of its own each time, with an empty profile: nothing cached,
// nothing compiled.
async function coldReady(url) {
  const browser = await launch();
  try {
    const { page } = await openPage(browser);
    await page.goto(url);
    return await page.evaluate(async () => {
      await window.uc3909.ready;
      return performance.now();
    });
  } finally {
    await browser.close();
  }
}

// A design file and a twelve-line file opened as a user would; a refused
// one changes nothing and says why in Chinese.
async function open(browser, url) {
  const { context, page } = await openPage(browser);
  await page.goto(url);
  await page.evaluate(() => window.uc3909.ready);
  const design = join(work, 'open.uc3909.json');
  writeFileSync(design, JSON.stringify({
    format: 'uc3909-design', version: 1,
    inputs: { perVch: 85, perVoc: 125, perVf: 117, perItc: 0.4, perIoct: 2, perIbulk: 20, pVRALV: 12, pVRALAH: 12, pROVC1: 10, pRSET: 11.5, pRS: 0.1, pRP: 10 },
    chosen: { RS1: 51, RS2: 4.7, RS3: 11, RS4: 120, RG1: 2, RG2: 5.1, ROVC2: 220 },
    settings: { series: 'e48', rp: 'free', chemistry: 'gel', tolerance: 0.005 },
  }));
  await page.setInputFiles('#ImportFile', design);
  await page.waitForFunction(() => document.getElementById('RHFinalVal').textContent.trim() !== '');
  assert.deepEqual(await texts(page, Object.keys(REVERSED)), REVERSED, 'the design file opened through 反推');
  assert.equal(await page.inputValue('#AdviceSeries'), 'e48', 'its settings taken');
  assert.equal(await page.inputValue('#ReportTolerance'), '0.005');
  assert.equal(await page.isChecked('#AdviceKeepRP'), false);

  await page.click('#Adjust');
  const bad = join(work, 'bad.txt');
  writeFileSync(bad, '85\r\n125\r\nx\r\n');
  await page.setInputFiles('#ImportFile', bad);
  await page.waitForSelector('#Warning[open]');
  assert.equal(await page.textContent('#WarningText'), '注意：无法导入该文件');
  assert.match(await page.textContent('#WarningDetail'), /3/, 'the reason names the line');
  await page.click('#WarningOk');
  assert.equal(await page.inputValue('#VBatParaCom'), '12', 'a refused file changes nothing');
  await context.close();
  console.log('open a design file and a refused file: ok');
}

async function road(page) {
  await calculateWorkedExample(page);
  assert.deepEqual(await texts(page, Object.keys(CALCULATED)), CALCULATED, 'the labels after 计算');
  assert.equal(await page.isDisabled('#Calculate'), true, '计算 is off in the final stage');
  await reverseWorkedExample(page);
  assert.deepEqual(await texts(page, Object.keys(REVERSED)), REVERSED, 'the labels after 反推');
  console.log('road by id: ok');
}

async function assistant(page) {
  await page.click('#Advise');
  await page.waitForSelector('#AdviceRows tr');
  const first = await page.$$eval('#AdviceRows tr:first-child td', (tds) => tds.map((t) => t.textContent));
  await page.selectOption('#AdviceSeries', 'e24');
  await page.waitForFunction(() => document.querySelector('#AdviceRows tr') !== null);
  const e24 = await page.$$eval('#AdviceRows tr:first-child td', (tds) => tds.map((t) => t.textContent));
  await page.click('#AdviceApply');
  await page.waitForFunction((rs1) => document.getElementById('RS1FinalVal').value === rs1, e24[0]);
  const picks = await page.$$eval(['RS1FinalVal', 'RS2FinalVal', 'RS3FinalVal', 'RS4FinalVal'].map((id) => `#${id}`).join(','), (es) =>
    es.map((e) => e.value),
  );
  assert.deepEqual(picks, e24.slice(0, 4), '采用 puts the selected divider into the final lists');
  assert.ok(first.length === 10, 'the ranked table has its ten columns');
  await page.waitForFunction(() => document.getElementById('VchFinalVal').textContent.trim() !== '');
  assert.equal(await page.isEnabled('#SaveFinal'), true, '采用 back-calculates, so 保存 is on');
  console.log('assistant 采用: ok');
}

async function downloads(page) {
  const kinds = [
    ['SaveFinal', /\.txt$/, (t) => assert.equal(t.split('\r\n').length, 13, 'twelve CR LF lines')],
    ['SaveDesign', /\.uc3909\.json$/, (t) => assert.equal(JSON.parse(t).format, 'uc3909-design')],
    ['DownloadJson', /\.json$/, (t) => assert.ok(JSON.parse(t).checks.length > 0)],
    ['DownloadCsv', /\.csv$/, (t) => assert.ok(t.startsWith('\ufeffsection,name,value,unit,level,text\r\n'))],
    ['DownloadText', /\.txt$/, (t) => assert.ok(t.includes('RS1'))],
    ['DownloadBom', /\.bom\.csv$/, (t) => assert.ok(t.startsWith('\ufeff') && t.includes('RS1'))],
  ];
  for (const [id, name, check] of kinds) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click(`#${id}`)]);
    assert.match(download.suggestedFilename(), name, id);
    const path = join(work, `${id}-${download.suggestedFilename()}`);
    await download.saveAs(path);
    check(readFileSync(path, 'utf8'));
  }
  console.log('downloads of each kind: ok');
}

async function print(page) {
  await page.click('#Report');
  await page.waitForSelector('#ChargeChart');
  await page.waitForSelector('#TemperatureChart');
  const pdf = join(work, 'print.pdf');
  await page.pdf({ path: pdf, format: 'A4', preferCSSPageSize: true });
  const info = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' });
  const pages = Number(/^Pages:\s+(\d+)/m.exec(info)[1]);
  assert.match(info, /Page size:.*\(A4\)/, 'A4 pages');
  const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
  if (process.env.UC3909_KEEP_PDF) writeFileSync(process.env.UC3909_KEEP_PDF, text);
  // pdftotext drops the spaces between the Chinese characters.
  for (let n = 1; n <= pages; n++) {
    assert.match(text, new RegExp(`第\\s*${n}\\s*页\\s*共\\s*${pages}\\s*页`), `page ${n} says 第 ${n} 页 共 ${pages} 页`);
  }
  const title = text.indexOf('设计报告');
  const findings = text.search(/通过（\d+）|警告（\d+）|错误（\d+）|提示（\d+）/);
  const body = text.indexOf('物料清单');
  assert.ok(title >= 0 && title < findings && findings < body, 'the title block, then the findings, then the body');
  figures.printPages = pages;
  console.log(`print view: ${pages} A4 pages, numbered`);
}

function nativeReport(file, args, program = native) {
  const started = process.hrtime.bigint();
  const r = spawnSync(program, ['--report', file, '--format', 'json', ...args], { encoding: 'utf8' });
  return { ...r, ms: Number(process.hrtime.bigint() - started) / 1e6 };
}

async function pageReport(page, text, options) {
  return page.evaluate(
    async ([t, o]) => {
      const started = performance.now();
      try {
        const json = await window.uc3909.report(t, o);
        return { json, ms: performance.now() - started };
      } catch (e) {
        return { error: e.message, ms: performance.now() - started };
      }
    },
    [text, options],
  );
}

async function equality(page) {
  for (const [name, text, options, args] of DESIGNS) {
    const file = join(work, name);
    writeFileSync(file, text);
    const want = nativeReport(file, args);
    assert.equal(want.status, 0, `${name}: ${want.stderr}`);
    const got = await pageReport(page, text, { ...options, file: name });
    assert.equal(got.error, undefined, `${name}: ${got.error}`);
    assert.equal(withoutDate(got.json), withoutDate(want.stdout), `${name}: the JSON differs`);
  }
  for (const [name, text, options, args] of REFUSED) {
    const file = join(work, name);
    writeFileSync(file, text);
    const want = nativeReport(file, args);
    assert.ok(want.status === 2 || want.status === 3, `${name} is refused natively`);
    const got = await pageReport(page, text, { ...options, file: file });
    assert.equal(`uc3909-design: ${got.error}\n`, want.stderr, `${name}: the refusal differs`);
  }
  figures.designs = DESIGNS.length;
  figures.refusals = REFUSED.length;
  console.log(`report JSON equal to the native command line's on ${DESIGNS.length} designs and ${REFUSED.length} refusals`);
}

// A whole report (the 100,000-draw yield among it), native process against
// the page, the median of several runs each, side by side.
async function speed(page) {
  const speedProgram = existsSync(fast) ? fast : native;
  figures.nativeForSpeed = speedProgram;
  // The process's own start, taken off the native figure: the page's
  // figure has none.
  const startMs = [];
  for (let i = 0; i < 9; i++) {
    const started = process.hrtime.bigint();
    spawnSync(speedProgram, ['--version']);
    startMs.push(Number(process.hrtime.bigint() - started) / 1e6);
  }
  const start = median(startMs);
  figures.nativeStartMs = start;
  const ratios = [];
  for (const [name, text, options, args] of [DESIGNS[0], DESIGNS[2], DESIGNS[8]]) {
    const file = join(work, name);
    const nativeMs = [];
    const pageMs = [];
    for (let i = 0; i < 9; i++) {
      nativeMs.push(nativeReport(file, args, speedProgram).ms - start);
      pageMs.push((await pageReport(page, text, { ...options, file: name })).ms);
    }
    ratios.push({ name, native: median(nativeMs), page: median(pageMs), ratio: median(pageMs) / median(nativeMs) });
  }
  figures.report = ratios;
  console.log(`native start-up ${start.toFixed(1)} ms, taken off each native figure`);
  for (const r of ratios) {
    console.log(`full report ${r.name}: native ${r.native.toFixed(1)} ms, page ${r.page.toFixed(1)} ms, ${r.ratio.toFixed(2)}×`);
  }
  budget(ratios.every((r) => r.ratio <= 2.5), 'a full report within 2.5× native');
}

// The times are measurements, told against their budgets, never a failure:
// on a loaded machine a wall-clock figure says more of the machine than of
// the page. The sizes are the page's own and do fail.
function budget(met, what) {
  console.log(`${met ? 'within' : 'OVER'} budget: ${what}`);
  figures.budgets = { ...(figures.budgets ?? {}), [what]: met };
}

// The core and the scripts as a browser fetches them, each gzipped.
function sizes() {
  let raw = 0;
  let gzipped = 0;
  const files = readdirSync(join(site, 'assets')).filter((f) => /\.(wasm|js)$/.test(f));
  for (const f of files) {
    const bytes = readFileSync(join(site, 'assets', f));
    raw += bytes.length;
    gzipped += gzipSync(bytes, { level: 9 }).length;
  }
  figures.rawBytes = raw;
  figures.gzipBytes = gzipped;
  console.log(`core and scripts: ${raw} bytes, ${gzipped} gzipped (${files.join(', ')})`);
  assert.ok(gzipped <= 250_000, 'the core and scripts within 250 KB gzipped');
}

sizes();
const server = await serve(site);
const browser = await launch();
try {
  const ready = [];
  for (let i = 0; i < 5; i++) ready.push(await coldReady(server.url));
  figures.readyMs = median(ready);
  console.log(`ready after ${ready.map((m) => m.toFixed(0)).join(', ')} ms (median ${figures.readyMs.toFixed(0)})`);
  budget(figures.readyMs <= 300, 'ready within 300 ms of navigation');

  await open(browser, server.url);
  const { page } = await openPage(browser);
  await page.goto(server.url);
  await page.evaluate(() => window.uc3909.ready);
  await road(page);
  await assistant(page);
  await downloads(page);
  await print(page);
  await equality(page);
  await speed(page);
  figures.longestTaskMs = await page.evaluate(() => window.__longest);
  console.log(`longest main-thread task over 50 ms: ${figures.longestTaskMs ? figures.longestTaskMs.toFixed(0) + ' ms' : 'none'}`);
  budget(figures.longestTaskMs <= 50, 'no main-thread task over 50 ms');
  writeFileSync(new URL('../../../build/web/figures.json', import.meta.url), JSON.stringify(figures, null, 2) + '\n');
} finally {
  await browser.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}

// The report's two charts as SVG: the charge cycle's levels (battery voltage
// and charge current, each achieved level with its worst-case band and the
// request marked on the axis) and the set-points over temperature.
import { niceAxis } from './logic';

type Band = { low: number; nominal: number; high: number };
type ReportJson = {
  inputs: Record<string, number>;
  achieved: Record<string, number>;
  worst_case: Record<string, Band>;
  temperature: { celsius: number; Vch: number; Voc: number; Vf: number }[];
};

const NS = 'http://www.w3.org/2000/svg';
const COLOURS: Record<string, string> = {
  Vch: '#1f5fa8',
  Voc: '#b03020',
  Vf: '#2d8a3e',
  Itc: '#7a4fb0',
  Ioct: '#b07a10',
  Ibulk: '#207a8a',
};

function el(name: string, attrs: Record<string, string | number>, text?: string): SVGElement {
  const e = document.createElementNS(NS, name);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, String(v));
  if (text !== undefined) e.textContent = text;
  return e;
}

// What was asked for, in the panel's unit (A for the currents).
export function requested(inputs: Record<string, number>): Record<string, number> {
  const v = inputs.pVRALV;
  const ah = inputs.pVRALAH;
  return {
    Vch: (v * inputs.perVch) / 100,
    Voc: (v * inputs.perVoc) / 100,
    Vf: (v * inputs.perVf) / 100,
    Itc: (ah * inputs.perItc) / 100,
    Ioct: (ah * inputs.perIoct) / 100,
    Ibulk: (ah * inputs.perIbulk) / 100,
  };
}

function panel(
  svg: SVGElement,
  top: number,
  height: number,
  title: string,
  unit: string,
  names: string[],
  r: ReportJson,
  scale: Record<string, number>,
) {
  const left = 60;
  const width = 520;
  const asked = requested(r.inputs);
  const values = names.flatMap((n) => {
    const b = r.worst_case[n];
    const s = scale[n] ?? 1;
    return [b.low * s, b.high * s, asked[n]].filter((x) => x > 0);
  });
  const axis = niceAxis(Math.min(...values), Math.max(...values));
  const y = (v: number) => top + height - ((v - axis.min) / (axis.max - axis.min)) * height;
  svg.append(el('text', { x: left, y: top - 8, class: 'chart-title' }, title));
  svg.append(el('rect', { x: left, y: top, width, height, class: 'chart-box' }));
  for (const t of axis.ticks) {
    svg.append(el('line', { x1: left - 4, x2: left, y1: y(t), y2: y(t), class: 'chart-tick' }));
    svg.append(el('text', { x: left - 6, y: y(t) + 4, class: 'chart-axis' }, String(t)));
  }
  names.forEach((n, i) => {
    const b = r.worst_case[n];
    const s = scale[n] ?? 1;
    const colour = COLOURS[n];
    const x0 = left + (i * width) / names.length;
    const x1 = x0 + width / names.length;
    svg.append(
      el('rect', {
        x: x0,
        y: y(b.high * s),
        width: x1 - x0,
        height: Math.max(1, y(b.low * s) - y(b.high * s)),
        fill: colour,
        'fill-opacity': 0.18,
      }),
    );
    svg.append(
      el('line', { x1: x0, x2: x1, y1: y(b.nominal * s), y2: y(b.nominal * s), stroke: colour, 'stroke-dasharray': '4 3', 'stroke-width': 2 }),
    );
    const label = `${n} ${Number((b.nominal * s).toPrecision(4))} ${unit}`;
    svg.append(el('text', { x: x0 + 6, y: y(b.nominal * s) - 5, fill: colour, class: 'chart-label' }, label));
    if (asked[n] > 0) {
      const ya = y(asked[n]);
      // Inside the panel, clear of the tick labels.
      svg.append(el('path', { d: `M${left},${ya - 5} L${left + 10},${ya} L${left},${ya + 5} Z`, fill: colour }));
    }
  });
}

export function chargeChart(r: ReportJson): SVGElement {
  const svg = el('svg', { viewBox: '0 0 600 430', id: 'ChargeChart', role: 'img', 'aria-label': '充电过程示意图' });
  panel(svg, 30, 150, '电池电压 (V)', 'V', ['Vch', 'Voc', 'Vf'], r, {});
  // Itc is reported in mA; the panel is in A.
  panel(svg, 230, 150, '充电电流 (A)', 'A', ['Ibulk', 'Ioct', 'Itc'], r, { Itc: 0.001 });
  svg.append(el('text', { x: 580, y: 400, class: 'chart-axis' }, '时间 →'));
  svg.append(el('text', { x: 300, y: 422, class: 'chart-legend' }, '▶ 要求值　┈ 实际值　▒ 最坏情况范围'));
  return svg;
}

export function temperatureChart(r: ReportJson): SVGElement {
  const svg = el('svg', { viewBox: '0 0 600 300', id: 'TemperatureChart', role: 'img', 'aria-label': '设定电压随温度变化图' });
  const left = 60;
  const top = 30;
  const width = 520;
  const height = 220;
  const rows = r.temperature;
  const names = ['Vch', 'Voc', 'Vf'] as const;
  const volts = rows.flatMap((t) => names.map((n) => t[n]));
  const va = niceAxis(Math.min(...volts), Math.max(...volts));
  const ca = niceAxis(rows[0].celsius, rows[rows.length - 1].celsius, 6);
  const x = (c: number) => left + ((c - ca.min) / (ca.max - ca.min)) * width;
  const y = (v: number) => top + height - ((v - va.min) / (va.max - va.min)) * height;
  svg.append(el('text', { x: left, y: top - 8, class: 'chart-title' }, '设定电压 (V) 随温度'));
  svg.append(el('rect', { x: left, y: top, width, height, class: 'chart-box' }));
  for (const t of va.ticks) svg.append(el('text', { x: left - 6, y: y(t) + 4, class: 'chart-axis' }, String(t)));
  for (const c of ca.ticks) {
    svg.append(el('text', { x: x(c), y: top + height + 16, class: 'chart-axis chart-axis-x' }, String(c)));
  }
  const asked = requested(r.inputs);
  for (const n of names) {
    const d = rows.map((t, i) => `${i === 0 ? 'M' : 'L'}${x(t.celsius).toFixed(1)},${y(t[n]).toFixed(1)}`).join(' ');
    svg.append(el('path', { d, stroke: COLOURS[n], fill: 'none', 'stroke-width': 2 }));
    const last = rows[rows.length - 1];
    svg.append(el('text', { x: x(last.celsius) - 30, y: y(last[n]) - 6, fill: COLOURS[n], class: 'chart-label' }, n));
    if (asked[n] > 0 && asked[n] >= va.min && asked[n] <= va.max) {
      svg.append(el('circle', { cx: x(25), cy: y(asked[n]), r: 4, stroke: COLOURS[n], fill: 'none' }));
    }
  }
  svg.append(el('text', { x: 300, y: 292, class: 'chart-legend' }, '温度 (°C)　○ 要求值 (25 °C)'));
  return svg;
}

// Designs for the comparison with the native command line: twelve-line files
// and design files across battery voltages, series, chemistries,
// tolerances, RS3//RS4 held and free.

function lines(v) {
  return v.map((x) => `${x}\r\n`).join('');
}

function twelve({ per = [85, 125, 117, 0.4, 2, 20], volts, ah, rovc1 = 10, rset = 11.5, rs = 0.1, rp = 10 }) {
  return lines([...per, volts, ah, rovc1, rset, rs, rp]);
}

function designFile(inputs, settings, chosen) {
  const keys = ['perVch', 'perVoc', 'perVf', 'perItc', 'perIoct', 'perIbulk', 'pVRALV', 'pVRALAH', 'pROVC1', 'pRSET', 'pRS', 'pRP'];
  const values = [...(inputs.per ?? [85, 125, 117, 0.4, 2, 20]), inputs.volts, inputs.ah, inputs.rovc1 ?? 10, inputs.rset ?? 11.5, inputs.rs ?? 0.1, inputs.rp ?? 10];
  const file = { format: 'uc3909-design', version: 1, inputs: Object.fromEntries(keys.map((k, i) => [k, values[i]])) };
  if (chosen) file.chosen = chosen;
  if (settings) file.settings = settings;
  return JSON.stringify(file, null, 1) + '\n';
}

// [name, file text, options for the page, arguments for the command line]
export const DESIGNS = [
  ['12v-default.txt', twelve({ volts: 12, ah: 12 }), {}, []],
  ['12v-e24.txt', twelve({ volts: 12, ah: 12 }), { series: 'e24' }, ['--series', 'e24']],
  ['12v-e96-free.txt', twelve({ volts: 12, ah: 12 }), { series: 'e96', freeRp: true }, ['--series', 'e96', '--free-rp']],
  ['6v-e12-flooded.txt', twelve({ volts: 6, ah: 1 }), { series: 'e12', chemistry: 'flooded' }, ['--series', 'e12', '--chemistry', 'flooded']],
  ['6v-e48-free-2.txt', twelve({ volts: 6, ah: 4 }), { series: 'e48', freeRp: true, chemistry: 'flooded', tolerance: 0.02 }, ['--series', 'e48', '--free-rp', '--chemistry', 'flooded', '--tolerance', '2']],
  ['24v-e24-gel-5.txt', twelve({ volts: 24, ah: 40 }), { series: 'e24', chemistry: 'gel', tolerance: 0.05 }, ['--series', 'e24', '--chemistry', 'gel', '--tolerance', '5']],
  ['24v-table-0.1.txt', twelve({ volts: 24, ah: 20, rs: 0.05 }), { tolerance: 0.001 }, ['--tolerance', '0.1']],
  ['36v-e192-0.5.txt', twelve({ volts: 36, ah: 100, rs: 0.02 }), { series: 'e192', tolerance: 0.005 }, ['--series', 'e192', '--tolerance', '0.5']],
  ['48v-e96-free-0.1.txt', twelve({ volts: 48, ah: 200, rs: 0.01 }), { series: 'e96', freeRp: true, tolerance: 0.001 }, ['--series', 'e96', '--free-rp', '--tolerance', '0.1']],
  ['48v-e96-gel.txt', twelve({ volts: 48, ah: 200, rs: 0.01, rp: 20 }), { series: 'e96', chemistry: 'gel' }, ['--series', 'e96', '--chemistry', 'gel']],
  ['12v-percent.txt', twelve({ per: [80, 122, 115, 0.5, 3, 25], volts: 12, ah: 7 }), { series: 'e48' }, ['--series', 'e48']],
  ['12v-0.05.txt', twelve({ volts: 12, ah: 65, rset: 10, rs: 0.05 }), { tolerance: 0.0005 }, ['--tolerance', '0.05']],
  ['12v-0.25-gel.txt', twelve({ volts: 12, ah: 24, rp: 22 }), { chemistry: 'gel', tolerance: 0.0025 }, ['--chemistry', 'gel', '--tolerance', '0.25']],
  ['24v-e12-free-flooded.txt', twelve({ volts: 24, ah: 100, rs: 0.02, rovc1: 15 }), { series: 'e12', freeRp: true, chemistry: 'flooded' }, ['--series', 'e12', '--free-rp', '--chemistry', 'flooded']],
  ['2v-cell.txt', twelve({ volts: 2, ah: 2 }), {}, []],
  ['12v-crlf-bom.txt', '\ufeff' + twelve({ volts: 12, ah: 12 }), { series: 'e24' }, ['--series', 'e24']],
  ['plain.uc3909.json', designFile({ volts: 12, ah: 12 }), {}, []],
  ['chosen.uc3909.json', designFile({ volts: 12, ah: 12 }, null, { RS1: 51, RS2: 4.7, RS3: 11, RS4: 120, RG1: 2, RG2: 5.1, ROVC2: 220 }), {}, []],
  ['settings.uc3909.json', designFile({ volts: 24, ah: 40 }, { series: 'e96', rp: 'free', chemistry: 'gel', tolerance: 0.005 }), {}, []],
  ['override.uc3909.json', designFile({ volts: 24, ah: 40 }, { series: 'e96', rp: 'free', chemistry: 'gel', tolerance: 0.005 }), { series: 'e24', chemistry: 'flooded', tolerance: 0.02 }, ['--series', 'e24', '--chemistry', 'flooded', '--tolerance', '2']],
  ['48v-chosen-e48.uc3909.json', designFile({ volts: 48, ah: 100, rs: 0.01 }, { series: 'e48', rp: 'held', chemistry: 'agm', tolerance: 0.01 }, { RS1: 200, RS2: 4.7, RS3: 11, RS4: 120, RG1: 2, RG2: 5.1, ROVC2: 220 }), {}, []],
  ['36v-e192-free.txt', twelve({ volts: 36, ah: 50, rs: 0.02, rp: 33 }), { series: 'e192', freeRp: true }, ['--series', 'e192', '--free-rp']],
];

// Refusals: the page rejects with the command line's message.
export const REFUSED = [
  ['bad-line.txt', lines([85, 125, 'x', 0.4, 2, 20, 12, 12, 10, 11.5, 0.1, 10]), {}, []],
  ['short.txt', lines([85, 125, 117]), {}, []],
  ['bad-key.uc3909.json', '{"format": "uc3909-design", "version": 1, "inputs": {"perVch": "a"}}\n', {}, []],
  ['zero-battery.txt', twelve({ volts: 0, ah: 12 }), {}, []],
];

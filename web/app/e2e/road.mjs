// The worked example driven by the window's own control names: a 12 V,
// 12 Ah battery with the default percentages, RSET 11.5 kΩ, RS 0.1 Ω,
// RS3//RS4 10 kΩ, ROVC1 10 kΩ; 计算; then the picks RS1 51, RS2 4.7, RS3 11,
// RS4 120, RG1 2, RG2 5.1, ROVC2 220 and 反推.

export const INPUTS = [
  ['VBatParaCom', '12'],
  ['AHBatParaCom', '12'],
  ['RSETVal', '11.5'],
  ['RSVal', '0.1'],
  ['RPVal', '10'],
  ['ROVC1Val', '10'],
];

export const PICKS = [
  ['RS1FinalVal', '51'],
  ['RS2FinalVal', '4.7'],
  ['RS3FinalVal', '11'],
  ['RS4FinalVal', '120'],
  ['RG1FinalVal', '2'],
  ['RG2FinalVal', '5.1'],
  ['ROVC2FinaVal', '220'],
];

// What the labels show after 计算 and after 反推, by hand from the design
// formulas (the desktop's worked example).
export const CALCULATED = {
  RS1Val: '50.5',
  RS2Val: '4.7',
  RS3Val: '10.8',
  RS4Val: '132.3',
  RHVal: '55.2',
  RG1Val: '2.4',
  RG2Val: '5.4',
  ROVC2Val: '225.0',
};

export const REVERSED = {
  RHFinalVal: '55.7',
  RPFinalVal: '10.1',
  VchFinalVal: '10.2',
  VocFinalVal: '15.0',
  VfFinalVal: '13.9',
  ItcFinalVal: '40.0',
  IbulkFinalVal: '2.1',
  IoctFinalVal: '0.2',
  VchFinalPer: '85',
  VfFinalPer: '116',
  VocFinalPer: '125',
  IoctFinalPer: '2',
  ItcFinalPer: '0.3',
  IbulkFinalPer: '18',
};

export async function type(page, id, text) {
  await page.fill(`#${id}`, text);
  await page.dispatchEvent(`#${id}`, 'change');
}

export async function texts(page, ids) {
  return page.evaluate((list) => Object.fromEntries(list.map((id) => [id, document.getElementById(id).textContent])), ids);
}

export async function calculateWorkedExample(page) {
  for (const [id, text] of INPUTS) await type(page, id, text);
  await page.click('#Calculate');
  await page.waitForFunction(() => document.getElementById('RS1Val').textContent !== '');
}

export async function reverseWorkedExample(page) {
  for (const [id, text] of PICKS) await type(page, id, text);
  await page.click('#Reverse');
  await page.waitForFunction(() => document.getElementById('RHFinalVal').textContent.trim() !== '');
}

export async function driveWorkedExample(page) {
  await calculateWorkedExample(page);
  await reverseWorkedExample(page);
}

// A picture of the page at 1280×1000: node e2e/shot.mjs OUT.png [worked]
import process from 'node:process';
import { launch, serve } from './browser.mjs';

const [out, worked] = process.argv.slice(2);
const server = await serve(new URL('../../../build/web/site', import.meta.url).pathname);
const browser = await launch();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
  await page.goto(server.url);
  await page.evaluate(() => window.uc3909.ready);
  if (worked) {
    const { driveWorkedExample } = await import('./road.mjs');
    await driveWorkedExample(page);
    await page.click('#Report');
    await page.waitForSelector('#ChargeChart');
  }
  await page.screenshot({ path: out, fullPage: false });
} finally {
  await browser.close();
  server.close();
}

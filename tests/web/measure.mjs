// The browser build's figures, in headless chromium on this machine:
//   node tests/web/measure.mjs URL [--idle]
// - navigation to the first frame shown, on a first visit (nothing cached)
//   and on a later one (the service worker's cache), best and median of five;
// - while idle on the office, the page's CPU per second (scripts, layout,
//   painting: the main thread's task time) over five seconds;
// - memory: the WASM heap and the JS heap.
// --idle measures only the idle office (and the memory), without the visits.

import { chromium } from 'playwright-core';

const url = process.argv[2];
const idleOnly = process.argv.includes('--idle');
if (!url) {
  console.error('usage: node tests/web/measure.mjs URL [--idle]');
  process.exit(2);
}
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const firstFrame = (page) =>
  page.waitForFunction(() => window.matchmaker && window.matchmaker.firstFrameMs, null, { timeout: 30000 })
    .then((h) => h.jsonValue());
const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return `best ${sorted[0].toFixed(0)} ms, median ${sorted[Math.floor(sorted.length / 2)].toFixed(0)} ms`;
};

async function tap(page, label) {
  for (let i = 0; i < 80; i++) {
    const b = (await page.evaluate(() => window.matchmaker.buttons())).find((x) => x.label === label);
    if (b) {
      await page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
      await sleep(300);
      return;
    }
    await sleep(100);
  }
  throw new Error(`no button '${label}'`);
}

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  const first = [], later = [];
  for (let run = 0; run < (idleOnly ? 0 : 5); run++) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    await page.goto(url);
    first.push(await firstFrame(page));
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
    });
    await page.reload();
    later.push(await firstFrame(page));
    await context.close();
  }
  if (!idleOnly) {
    console.log(`first frame, first visit: ${stats(first)}`);
    console.log(`first frame, later visit: ${stats(later)}`);
  }

  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(url);
  await firstFrame(page);
  await tap(page, 'Start');
  await tap(page, 'OK');
  await sleep(1500);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await metric();
  await sleep(5000);
  const after = await metric();
  const seconds = after.Timestamp - before.Timestamp;
  const busy = (after.TaskDuration - before.TaskDuration) / seconds;
  const script = (after.ScriptDuration - before.ScriptDuration) / seconds;
  console.log(`idle on the office: main thread busy ${(busy * 1000).toFixed(1)} ms per second ` +
              `(${(busy * 100).toFixed(2)}% of a core), of it script ${(script * 1000).toFixed(1)} ms`);
  const heap = await page.evaluate(() => wasmMemory.buffer.byteLength);
  console.log(`memory: WASM heap ${(heap / 1048576).toFixed(1)} MB, JS heap ${(after.JSHeapUsedSize / 1048576).toFixed(1)} MB ` +
              `(of ${(after.JSHeapTotalSize / 1048576).toFixed(1)} MB allocated); together ` +
              `${((heap + after.JSHeapTotalSize) / 1048576).toFixed(1)} MB`);
  await context.close();
} finally {
  await browser.close();
}

// The browser build's figures, in headless chromium on this machine:
//   node tests/web/measure.mjs URL
//   node tests/web/measure.mjs --idle URL
//   node tests/web/measure.mjs --slow-phone SITE_DIR
// The second serves the site itself (scripts/serve-site, which logs every
// answer) and measures a phone on a slow link: fast 3G (1.6 Mbit/s down,
// 750 kbit/s up, 150 ms a request) with the CPU throttled 4x, through the
// DevTools protocol. It gives the first frame of a first visit (nothing
// cached) and of a later one (the service worker's copy), best and median
// of three, and the bytes a first visit moved against the site's size as
// sent (each file once, compressed where the server compresses it).
//
// --idle gives only the figures of a game left idle on the office (the music
// playing): the main thread's work a second and the frames it stepped, from
// 1.5 s after the office came up (MM_IDLE_AFTER_MS sets how long after).
//
// Without either:
// - navigation to the first frame shown, on a first visit (nothing cached)
//   and on a later one (the service worker's cache), best and median of five;
// - while idle on the office, the page's CPU per second (scripts, layout,
//   painting: the main thread's task time) over five seconds;
// - memory: the WASM heap and the JS heap.

import { chromium } from 'playwright-core';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { freePort, serve, sleep } from './support.mjs';

const slowPhone = process.argv[2] === '--slow-phone';
const idleOnly = process.argv[2] === '--idle';
const url = process.argv[slowPhone || idleOnly ? 3 : 2];
if (!url) {
  console.error('usage: node tests/web/measure.mjs URL\n       node tests/web/measure.mjs --idle URL\n' +
                '       node tests/web/measure.mjs --slow-phone SITE_DIR');
  process.exit(2);
}
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const firstFrame = (page, timeout = 30000) =>
  page.waitForFunction(() => window.matchmaker && window.matchmaker.firstFrameMs, null, { timeout, polling: 100 })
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

async function measureSlowPhone(browser, siteDir) {
  const port = await freePort();
  const logFile = join(mkdtempSync(join(tmpdir(), 'mm-measure-')), 'served.log');
  const server = await serve(siteDir, port, { logFile });
  try {
    const answers = () => (existsSync(logFile) ? readFileSync(logFile, 'utf8') : '').trim().split('\n')
      .filter(Boolean).map((line) => {
        const [path, status, encoding, bytes] = line.split(' ');
        return { path, status: Number(status), encoding, bytes: Number(bytes) };
      });
    const first = [], later = [], moved = [];
    let site = 0;
    for (let run = 0; run < 3; run++) {
      const context = await browser.newContext(phone);
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      // Chromium's own "Fast 3G" figures, which DevTools names so.
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      const before = answers().length;
      await page.goto(`http://127.0.0.1:${port}/`);
      first.push(await firstFrame(page, 120000));
      // The offline copy filled (or given up) before the bytes are counted.
      await page.evaluate(async () => {
        if (!('serviceWorker' in navigator)) return;
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller)
          await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
      });
      await sleep(1000);
      const visit = answers().slice(before);
      const largest = {};
      for (const a of visit) largest[a.path] = Math.max(largest[a.path] || 0, a.bytes);
      site = Math.max(site, Object.values(largest).reduce((sum, n) => sum + n, 0));
      moved.push(visit.reduce((sum, a) => sum + a.bytes, 0));
      await page.reload();
      later.push(await firstFrame(page, 60000));
      await context.close();
    }
    const worst = Math.max(...moved);
    console.log(`slow phone (fast 3G: 1.6 Mbit/s, 150 ms a request; CPU 4x slower):`);
    console.log(`  first frame, first visit: ${stats(first)} (goal: under 6000 ms)`);
    console.log(`  first frame, later visit: ${stats(later)} (goal: under 1000 ms)`);
    console.log(`  a first visit moved ${(worst / 1048576).toFixed(2)} MiB at most, the site as sent is ` +
                `${(site / 1048576).toFixed(2)} MiB: ${(worst / site).toFixed(3)}x (goal: at most 1.05x)`);
  } finally {
    server.kill();
  }
}

// Five seconds on the office with nothing touched, after the game settled.
async function measureIdle(browser) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(url);
  await firstFrame(page);
  await tap(page, 'Start');
  await tap(page, 'OK');
  await sleep(Number(process.env.MM_IDLE_AFTER_MS || 1500));  // e.g. 60000: the music decoded whole
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const frames = () => page.evaluate(() => window.matchmaker.frames().stepped);
  const over = async (ms) => {
    const before = await metric(), steppedBefore = await frames();
    await sleep(ms);
    const after = await metric(), stepped = await frames() - steppedBefore;
    const seconds = after.Timestamp - before.Timestamp;
    return { after, busy: (after.TaskDuration - before.TaskDuration) / seconds,
             script: (after.ScriptDuration - before.ScriptDuration) / seconds, frames: stepped / seconds };
  };
  const idle = await over(5000);
  const after = idle.after;
  console.log(`idle on the office: main thread busy ${(idle.busy * 1000).toFixed(1)} ms per second ` +
              `(${(idle.busy * 100).toFixed(2)}% of a core; goal: under 3 ms), of it script ${(idle.script * 1000).toFixed(1)} ms; ` +
              `${idle.frames.toFixed(1)} frames stepped a second`);
  // The same with the sound output paused: what the game itself costs,
  // against what pulling and decoding the music does.
  await page.evaluate(() => Module.mmPage.audio && Module.mmPage.audio.suspend());
  const silent = await over(5000);
  console.log(`  with the sound output paused: ${(silent.busy * 1000).toFixed(1)} ms per second, ` +
              `${silent.frames.toFixed(1)} frames stepped a second`);
  const heap = await page.evaluate(() => wasmMemory.buffer.byteLength);
  console.log(`memory: WASM heap ${(heap / 1048576).toFixed(1)} MB, JS heap ${(after.JSHeapUsedSize / 1048576).toFixed(1)} MB ` +
              `(of ${(after.JSHeapTotalSize / 1048576).toFixed(1)} MB allocated); together ` +
              `${((heap + after.JSHeapTotalSize) / 1048576).toFixed(1)} MB`);
  await context.close();
}

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
if (slowPhone) {
  try {
    await measureSlowPhone(browser, url);
  } finally {
    await browser.close();
  }
  process.exit(0);
}
if (idleOnly) {
  try {
    await measureIdle(browser);
  } finally {
    await browser.close();
  }
  process.exit(0);
}
try {
  const first = [], later = [];
  for (let run = 0; run < 5; run++) {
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
  console.log(`first frame, first visit: ${stats(first)}`);
  console.log(`first frame, later visit: ${stats(later)}`);

  await measureIdle(browser);
} finally {
  await browser.close();
}

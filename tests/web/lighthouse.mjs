// Lighthouse's accessibility audit of the browser build, on the title and
// at three places inside a game (the office, a partner list, a match's
// result card), each required to score 100. The page is steered there
// through the screen reader's mirror, as a reader's click would, and each
// place is audited as it stands (Lighthouse's snapshot mode), so the mirror
// and the live region are audited along with the page.
//
//   node tests/web/lighthouse.mjs SITE_DIR
//
// Lighthouse drives Debian's chromium through the puppeteer-core it brings.
// Exit status 0 when every place scores 100.

import puppeteer from 'puppeteer-core';
import { snapshot } from 'lighthouse';
import { freePort, serve, settledInPage } from './support.mjs';

const [siteDir] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: node tests/web/lighthouse.mjs SITE_DIR');
  process.exit(2);
}
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// The screen has settled (see settledInPage).
async function settle(page) {
  await page.evaluate(() => { window.mmQuietSince = null; });
  await page.waitForFunction(settledInPage, { polling: 'raf', timeout: 10000 }, 3);
}

// A mirror button's name is its label and, in brackets, what else it shows.
async function press(page, label, nth = 0) {
  const find = (l, i) => [...document.querySelectorAll('#mirror button')]
    .filter((b) => b.textContent === l || b.textContent.startsWith(l + ' ('))[i];
  try {
    await page.waitForFunction(find, { timeout: 10000 }, label, nth);
  } catch {
    const there = await page.evaluate(() => [...document.querySelectorAll('#mirror button')].map((b) => b.textContent));
    throw new Error(`no button '${label}' (#${nth}) in the mirror; there: ${there.join(', ') || 'none'}`);
  }
  const before = await page.evaluate(() => document.getElementById('mirror').textContent);
  await page.evaluate((l, i, f) => new Function('l', 'i', `return (${f})(l, i)`)(l, i).click(), label, nth, find.toString());
  // What the press brought up, once the mirror shows it and the screen has settled.
  await page.waitForFunction((b) => document.getElementById('mirror').textContent !== b, { timeout: 10000 }, before);
  await settle(page);
}

// The clients' buttons of a list, in the mirror's reading order.
async function pressItem(page, nth) {
  const chrome = /^(Back|Menu|Close|OK|Interview|Find clients|Arrange match)( \(.*)?$/;
  const name = await page.evaluate((i, c) => [...document.querySelectorAll('#mirror button')]
    .map((b) => b.textContent).filter((t) => !new RegExp(c).test(t))[i], nth, chrome.source);
  if (!name) throw new Error(`no client #${nth} in the mirror`);
  await press(page, name);
}

async function audit(page, place) {
  // The page keeps the phone it was steered on; Lighthouse clears the
  // emulation when it is done, which would leave the game sideways, waiting
  // for the phone held upright, so the phone is put back.
  const flags = { onlyCategories: ['accessibility'], logLevel: 'error', screenEmulation: { disabled: true } };
  const result = await snapshot(page, { flags });
  await page.setViewport(phone);
  await settle(page);
  const { lhr } = result;
  const score = Math.round(lhr.categories.accessibility.score * 100);
  const failing = lhr.categories.accessibility.auditRefs
    .map((ref) => lhr.audits[ref.id])
    .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode === 'binary');
  const why = failing.map((a) => `  ${a.id}: ${a.title}\n` + ((a.details && a.details.items) || []).slice(0, 5)
    .map((item) => `    ${item.node ? `${item.node.snippet} ${item.node.explanation || ''}` : JSON.stringify(item)}`)
    .join('\n')).join('\n');
  return { place, score, why };
}

const port = await freePort();
const server = await serve(siteDir, port);
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'], headless: true });
const results = [];
try {
  const page = await browser.newPage();
  await page.setViewport(phone);
  await page.goto(`http://127.0.0.1:${port}/?draws=7`);
  await page.waitForFunction(() => window.matchmaker && window.matchmaker.firstFrameMs !== null, { timeout: 30000 });
  await page.waitForFunction(() => document.querySelector('#mirror h2, #mirror button'), { timeout: 10000 });
  results.push(await audit(page, 'the title'));
  await press(page, 'Start');
  await press(page, 'OK');
  results.push(await audit(page, 'the office'));
  await press(page, 'Laptop');
  await pressItem(page, 1);
  await press(page, 'Arrange match');
  results.push(await audit(page, 'a partner list'));
  // The chosen client's card comes first, then the partners offered.
  await pressItem(page, 1);
  await press(page, 'Arrange match');
  await page.waitForFunction(() => /Summary/.test(document.getElementById('announce').textContent), { timeout: 10000 });
  results.push(await audit(page, "a match's result card"));
} finally {
  await browser.close();
  server.kill();
}
let failures = 0;
for (const r of results) {
  if (r.score === 100) console.log(`PASS accessibility ${r.score} on ${r.place}`);
  else {
    failures++;
    console.log(`FAIL accessibility ${r.score} on ${r.place} (needs 100)\n${r.why}`);
  }
}
console.log(failures ? `${failures} of ${results.length} places below 100` : `all ${results.length} places score 100`);
process.exit(failures ? 1 : 0);

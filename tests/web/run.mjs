// The browser build's tests: Debian's chromium, driven by playwright-core, in
// a phone's context (390x844 CSS pixels, device scale 3, mobile, touch),
// against the site served from a folder as any static server would.
//
//   node tests/web/run.mjs SITE_DIR GOLDEN_TITLE_PNG
//
// Every tap is a real touch at a position the page's test hook
// (window.matchmaker) reports; nothing bypasses the game's input path.
// Exit status 0 when every test passes.

import { chromium } from 'playwright-core';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';
import { freePort, serve as serveDir, settledInPage, sleep, stop } from './support.mjs';

const [siteDir, goldenTitle] = process.argv.slice(2);
if (!siteDir || !goldenTitle) {
  console.error('usage: node tests/web/run.mjs SITE_DIR GOLDEN_TITLE_PNG');
  process.exit(2);
}

// The same screen laid out for a 9:19.5 phone, beside it in tall/.
const goldenTallTitle = join(dirname(goldenTitle), 'tall', basename(goldenTitle));

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// ---------------------------------------------------------------- serving
const serve = (port, logFile, dir = siteDir) => serveDir(dir, port, { logFile });

// ------------------------------------------------------------ the page
// A page in a fresh phone context, with every console error and uncaught
// exception kept.
async function openPhone(browser, { before, serviceWorkers = 'allow', viewport = phone.viewport } = {}) {
  const context = await browser.newContext({ ...phone, viewport, serviceWorkers });
  if (before) await context.addInitScript(before);
  const page = await context.newPage();
  const problems = [];
  const log = [];
  page.on('console', (m) => {
    log.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`uncaught exception: ${e.message}`));
  page.on('requestfailed', (r) => log.push(`request failed: ${r.url()} ${r.failure() && r.failure().errorText}`));
  page.on('crash', () => problems.push('the page crashed'));
  return { context, page, problems, log };
}

// Runs body with a page in a fresh phone context, then fails on any console
// error or uncaught exception the page had (unless told they are expected).
async function withPhone(browser, options, body) {
  const run = await openPhone(browser, options);
  try {
    await body(run);
    // A page offline may see the browser's own look for a new worker fail.
    if (options.offline) run.problems = run.problems.filter((p) => !/Failed to load resource: net::ERR_FAILED/.test(p) ||
                                                                   !run.log.some((l) => /request failed: .*\/sw\.js /.test(l)));
    if (!options.problemsExpected && run.problems.length) throw new Error(run.problems.join('\n') + '\n' + run.log.filter((l) => l.startsWith('request failed')).join('\n'));
  } finally {
    await run.context.close();
  }
}

async function start(page, url) {
  await page.goto(url);
  await ready(page);
}

// The page's first frame is on screen.
async function ready(page) {
  await page.waitForFunction(() => window.matchmaker && window.matchmaker.firstFrameMs !== null, null,
                             { timeout: 30000 });
  await page.evaluate(() => window.matchmaker.ready);
}

const screen = (page) => page.evaluate(() => window.matchmaker.screen());
const buttons = (page) => page.evaluate(() => window.matchmaker.buttons());
const frames = (page) => page.evaluate(() => window.matchmaker.frames());

// Every wait of these tests is for a state: check is asked again until it
// holds (its value is returned), or the failure is thrown.
async function until(check, failure, timeout = 5000) {
  const end = Date.now() + timeout;
  for (;;) {
    const held = await check();
    if (held) return held;
    if (Date.now() > end) throw new Error(typeof failure === 'function' ? await failure() : failure);
    await sleep(50);
  }
}

// The engine has stepped `count` more frames: whatever was queued before
// (a touch, a key, a click in the mirror) has been taken in. A game that
// ended or a page that went away meanwhile took it with it.
// A game gone to sleep has taken in all there was (it sleeps only with
// nothing queued, and anything queued wakes it).
async function framesPass(page, count = 2) {
  const seen = () => frames(page).then((f) => f, () => undefined);
  const from = await seen();
  if (!from || from.stepped === undefined) return;
  await until(async () => {
    const now = await seen();
    return !now || now.stepped === undefined || now.resting || now.stepped >= from.stepped + count;
  }, `the game stepped fewer than ${count} frames`, 10000);
}

// The page's own animation frames: time passing for the page whether the
// game steps or not (to show that something did not happen meanwhile).
const pageFramesPass = (page, count) => page.evaluate((count) => new Promise((resolve) => {
  const next = (left) => (left ? requestAnimationFrame(() => next(left - 1)) : resolve());
  next(count);
}), count);

// The screen has settled: the last few frames the engine stepped drew
// nothing new (the page's mirror is brought up to date on such a frame).
async function settle(page, { quiet = 3, timeout = 10000 } = {}) {
  await page.evaluate(() => { window.mmQuietSince = null; });
  await page.waitForFunction(settledInPage, quiet, { polling: 'raf', timeout });
}

// Waits for a reachable button the predicate picks on a settled screen,
// taps its centre with a real touch and waits until the game has taken the
// touch in. Throws naming what was there.
async function tap(page, what, { timeout = 8000 } = {}) {
  const pick = typeof what === 'string' ? (b) => b.label === what : what;
  let seen = [];
  const button = await until(async () => {
    await settle(page);
    seen = await buttons(page);
    return seen.find((b, i, all) => pick(b, i, all));
  }, () => `no button ${typeof what === 'string' ? `'${what}'` : what.toString()} to tap; ` +
           `reachable: ${seen.map((b) => b.label).join(', ') || 'none'}`, timeout);
  await page.touchscreen.tap(button.x + button.width / 2, button.y + button.height / 2);
  await framesPass(page);
  return button;
}

// The i-th of the reachable buttons the predicate picks, in reading order.
const nth = (i, pick) => {
  const chooser = (b, index, all) => all.filter(pick)[i] === b;
  chooser.toString = () => `#${i} of ${pick}`;
  return chooser;
};

async function tapIfThere(page, label, timeout = 1500) {
  try {
    await tap(page, label, { timeout });
    return true;
  } catch {
    return false;
  }
}

async function waitForText(page, text, timeout = 8000) {
  let shown = '';
  return until(async () => (shown = await screen(page)).includes(text) && shown,
               () => `'${text}' never showed; the screen:\n${shown}`, timeout);
}

const waitForGone = (page, text, timeout = 8000) =>
  until(async () => !(await screen(page)).includes(text), `'${text}' is still shown`, timeout);

const savedFiles = (page) => page.evaluate(() =>
  FS.readdir('/save').filter((n) => n.endsWith('.dat')).sort()
    .map((n) => ({ name: n, bytes: Array.from(FS.readFile('/save/' + n)).join(',') })));

// The bytes IndexedDB keeps for a path, as the next visit reads them
// (comma-joined), or null.
const stored = (page, path) => page.evaluate((path) => new Promise((resolve, reject) => {
  const open = indexedDB.open('/save');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const read = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(path);
    read.onsuccess = () => {
      open.result.close();
      resolve(read.result && read.result.contents ? Array.from(read.result.contents).join(',') : null);
    };
    read.onerror = () => reject(read.error);
  };
}), path);

// Puts a record in IndexedDB as another tab of the game would.
const storeAsAnotherTab = (page, path, bytes) => page.evaluate(({ path, bytes }) => new Promise((resolve, reject) => {
  const open = indexedDB.open('/save');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const write = open.result.transaction('FILE_DATA', 'readwrite');
    write.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: new Uint8Array(bytes) }, path);
    write.oncomplete = () => { open.result.close(); resolve(); };
    write.onerror = () => reject(write.error);
  };
}), { path, bytes });

// The ways a player presses a button: by touch (the default), by the
// keyboard (byKeys) and through the screen reader's mirror (byReader), each
// a press that throws when there is nothing to press and one that answers
// whether there was.
const byTouch = { press: tap, pressIfThere: tapIfThere };

// A day spent searching for clients, every result card closed.
async function playADay(page, by = byTouch) {
  await by.press(page, 'Phone');
  await by.press(page, 'Find clients');
  await by.press(page, 'Search');
  if (by.searched) await by.searched(page);
  while (await by.pressIfThere(page, 'OK')) {}
}

const gameOver = async (page) => (await screen(page)).includes('Game Over') ||
                                 (await buttons(page)).some((b) => b.label === 'Back to title');

// Searches day after day until the game is over.
async function playToTheEnd(page, by = byTouch) {
  for (let day = 0; day < 60 && !(await gameOver(page)); day++) await playADay(page, by);
  await until(async () => (await buttons(page)).some((b) => b.label === 'Back to title'),
              async () => `the game is not over after 60 days:\n${await screen(page)}`, 8000);
}

// ------------------------------------------------------------ the tests
const tests = [];
const test = (name, body) => tests.push({ name, body });

test('a whole game by taps, from the title to the end screen and back, with no console error', async ({ browser, url }) => {
  await withPhone(browser, {}, async ({ page }) => {
    await start(page, url);
    await waitForText(page, 'Matchmaker');
    await tap(page, 'Start');
    // The briefing.
    await tap(page, 'OK');
    // An interview: the phone's contacts, then the first client.
    await tap(page, 'Phone');
    await tap(page, 'Interview');
    await tap(page, nth(0, (b) => b.path.includes('/phoneInterview/contacts/')));
    await waitForText(page, 'Summary');
    while (await tapIfThere(page, 'OK')) {}
    // A match on the laptop: at this seed the second client and the first
    // partner offered like each other.
    await tap(page, 'Laptop');
    await tap(page, nth(1, (b) => b.path.includes('/clientList/')));
    await tap(page, 'Arrange match');
    await tap(page, nth(0, (b) => b.path.includes('/partners/')));
    // The confirmation sheet asks before the day is spent.
    await tap(page, (b) => b.path.endsWith('/confirmMatchButton'));
    await waitForText(page, 'Summary');
    while (await tapIfThere(page, 'OK')) {}
    await tapIfThere(page, 'Back', 800);
    await playToTheEnd(page);
    await tap(page, 'Back to title');
    await waitForText(page, 'Start');
  });
});

// Keyboard play: Tab until the focus ring is on the button the predicate
// picks (waiting for one to be in reach), then Enter.
async function press(page, what, { timeout = 8000 } = {}) {
  const pick = typeof what === 'string' ? (b) => b.label === what : what;
  let seen = [];
  const pressed = await until(async () => {
    await settle(page);
    seen = await buttons(page);
    if (!seen.some((b, i, all) => pick(b, i, all))) return null;
    for (let i = 0; i <= seen.length + 2; i++) {
      const now = await buttons(page);
      const focused = now.find((b) => b.focused);
      if (focused && now.some((b, j, all) => b === focused && pick(b, j, all))) {
        await page.keyboard.press('Enter');
        await framesPass(page);
        return focused;
      }
      await page.keyboard.press('Tab');
      await framesPass(page, 1);
    }
    return null;
  }, () => `no button ${typeof what === 'string' ? `'${what}'` : what.toString()} to reach by Tab; ` +
           `reachable: ${seen.map((b) => (b.focused ? '*' : '') + b.label).join(', ') || 'none'}`, timeout);
  return pressed;
}

async function pressIfThere(page, label, timeout = 1500) {
  try {
    await press(page, label, { timeout });
    return true;
  } catch {
    return false;
  }
}
const byKeys = { press, pressIfThere };

test('a whole game by the keyboard alone, from the title to the end screen and back', async ({ browser, url }) => {
  await withPhone(browser, {}, async ({ page }) => {
    await start(page, url);
    await waitForText(page, 'Matchmaker');
    await press(page, 'Start');
    await press(page, 'OK');
    await press(page, 'Phone');
    await press(page, 'Interview');
    await press(page, nth(0, (b) => b.path.includes('/phoneInterview/contacts/')));
    await waitForText(page, 'Summary');
    while (await pressIfThere(page, 'OK')) {}
    await press(page, 'Laptop');
    await press(page, nth(1, (b) => b.path.includes('/clientList/')));
    await press(page, 'Arrange match');
    await press(page, nth(0, (b) => b.path.includes('/partners/')));
    await press(page, (b) => b.path.endsWith('/confirmMatchButton'));
    await waitForText(page, 'Summary');
    while (await pressIfThere(page, 'OK')) {}
    // Escape goes back, as on the desktop.
    await page.keyboard.press('Escape');
    await framesPass(page);
    await playToTheEnd(page, byKeys);
    await press(page, 'Back to title');
    await waitForText(page, 'Start');
  });
});

// The mirror for screen readers, used as one uses it: buttons found by
// their role and name in the accessibility tree and clicked as assistive
// technology does (a click event, no coordinates).
const mirrorButtons = (page) => page.getByRole('main').getByRole('button');
const mirrorText = (page) => page.evaluate(() => { const m = document.getElementById('mirror'); return m ? m.textContent : ''; });
async function activate(page, name, { timeout = 8000 } = {}) {
  // A button's name is its label and, in brackets, what else it shows.
  const label = (text) => new RegExp('^' + text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&') + '( \\(.*)?$');
  const button = typeof name === 'string' ? page.getByRole('button', { name: label(name) }) : name;
  try {
    await button.first().waitFor({ state: 'attached', timeout });
  } catch {
    const seen = await mirrorButtons(page).allTextContents();
    throw new Error(`no button ${name} in the mirror; there: ${seen.join(', ') || 'none'}`);
  }
  await button.first().dispatchEvent('click');
  // What the press brought up, once the mirror has settled on it.
  await framesPass(page);
  await settle(page);
}
async function activateIfThere(page, name, timeout = 1500) {
  try {
    await activate(page, name, { timeout });
    return true;
  } catch {
    return false;
  }
}
const announced = (page) => page.locator('#announce').textContent();
// Each search's result is read from the live region.
const byReader = { press: activate, pressIfThere: activateIfThere,
                   searched: (page) => until(async () => (await announced(page)).length > 0, 'a search announced nothing') };
// The i-th of the buttons that are not the screens' own chrome (a list's
// clients or contacts), in the mirror's reading order.
const nthItem = (page, i) => mirrorButtons(page).filter({ hasNotText: /^(Back|Menu|Close|OK|Interview|Find clients|Arrange match)( \(.*)?$/ }).nth(i);

test('a whole game through the accessibility tree alone, each result read from the live region', async ({ browser, url }) => {
  await withPhone(browser, {}, async ({ page }) => {
    await start(page, url);
    await page.getByRole('heading', { name: 'Matchmaker' }).waitFor({ state: 'attached', timeout: 8000 });
    await activate(page, 'Start');
    await activate(page, 'OK');
    await activate(page, 'Phone');
    await activate(page, 'Interview');
    await activate(page, nthItem(page, 0));
    await until(async () => /Summary/.test(await announced(page)),
                async () => `the interview's result was not announced: '${await announced(page)}'`);
    while (await activateIfThere(page, 'OK')) {}
    await activate(page, 'Laptop');
    await activate(page, nthItem(page, 1));
    await activate(page, 'Arrange match');
    // The chosen client's card comes first, then the partners offered.
    await activate(page, nthItem(page, 1));
    const before = await announced(page);
    await activate(page, 'Arrange match');  // the confirmation's
    await until(async () => (await announced(page)) !== before && /Summary/.test(await announced(page)),
                async () => `the match's result was not announced: '${await announced(page)}'`);
    while (await activateIfThere(page, 'OK')) {}
    await activateIfThere(page, 'Back', 800);
    await playToTheEnd(page, byReader);
    await activate(page, 'Back to title');
    await page.getByRole('button', { name: /^Start/ }).waitFor({ state: 'attached', timeout: 8000 });
    // The page lets a reader zoom in; only the canvas keeps the gestures.
    const viewport = await page.locator('meta[name=viewport]').getAttribute('content');
    if (/user-scalable=no|maximum-scale=1/.test(viewport)) throw new Error(`the page forbids zoom: ${viewport}`);
  });
});

// The desktop deals these four for 31 Dec 2026 (matchmaker --daily 2026-12-31).
const kDealtOn20261231 = ['Bjorn Patel', 'Rohan Virtanen', 'Mohammed Jansen', 'Kai Nagy'];

test('a link starts the game it names, its result is shared through the clipboard, and a kept game is watched', async ({ browser, url }) => {
  await withPhone(browser, {}, async ({ page, context }) => {
    const origin = new URL(url).origin;
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
    // An earlier day's game, as a friend's link names it: dealt as on the
    // desktop, and played as practice.
    await start(page, `${url}&daily=2026-12-31`);
    await waitForText(page, 'day 1');
    while (await tapIfThere(page, 'OK')) {}
    await tap(page, 'Phone');
    await tap(page, 'Interview');
    const contacts = await waitForText(page, kDealtOn20261231[0]);
    for (const name of kDealtOn20261231)
      if (!contacts.includes(name)) throw new Error(`the link's game does not deal ${name}:\n${contacts}`);
    await tap(page, nth(0, (b) => b.path.includes('/phoneInterview/contacts/')));
    while (await tapIfThere(page, 'OK')) {}
    await playToTheEnd(page);
    const ending = await screen(page);
    // Shared: no share sheet in a desktop chromium, so the clipboard, told.
    await tap(page, 'Share');
    await waitForText(page, 'Copied');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    if (!/^Matchmaker, 31 Dec 2026 \(practice\): \d heart/.test(copied) || !/, day \d+$/.test(copied))
      throw new Error(`the clipboard holds '${copied}'`);
    // The game is kept: the Records' Watch plays it again to the same end.
    await tap(page, 'Back to title');
    await tap(page, 'Records');
    for (let turn = 0; turn < 20 && !(await buttons(page)).some((b) => b.label === 'Watch'); turn++) {
      await page.mouse.move(195, 400);
      await page.mouse.wheel(0, 600);
      await framesPass(page);
    }
    await tap(page, 'Watch');
    await until(async () => (await buttons(page)).some((b) => b.label === 'Back to title'),
                async () => `the watched game never ended:\n${await screen(page)}`, 90000);
    const watched = await screen(page);
    const results = (text) => text.split('\n').filter((l) => /dayText|reputationText|successfulMatchText|ratingText/.test(l));
    if (results(watched).join('\n') !== results(ending).join('\n'))
      throw new Error(`the watched game ended otherwise:\n${results(watched).join('\n')}\nagainst\n${results(ending).join('\n')}`);
  });
});

test('the files the game saved are there after a reload', async ({ browser, url }) => {
  await withPhone(browser, {}, async ({ page }) => {
    await start(page, url);
    // A day of play: the game keeps the game in progress and the profile.
    await tap(page, 'Start');
    await tap(page, 'OK');
    await playADay(page);
    // Kept once IndexedDB holds what the game wrote.
    await until(async () => (await stored(page, '/save/savedgame.dat')) ===
                              ((await savedFiles(page)).find((f) => f.name === 'savedgame.dat') || {}).bytes,
                'the day was not stored');
    const before = await savedFiles(page);
    if (before.length === 0) throw new Error('the game saved no file in /save');
    await page.reload();
    await ready(page);
    const after = await savedFiles(page);
    for (const file of before) {
      const kept = after.find((f) => f.name === file.name);
      if (!kept) throw new Error(`${file.name} is gone after the reload (there: ${after.map((f) => f.name)})`);
    }
    // A file another tab stored since this one loaded is never deleted by
    // this one's saves.
    await storeAsAnotherTab(page, '/save/other-tab.dat', [1, 2, 3]);
    await tap(page, (b) => b.path.endsWith('continueButton'));
    await playADay(page);
    await until(async () => (await stored(page, '/save/savedgame.dat')) ===
                              (await savedFiles(page)).find((f) => f.name === 'savedgame.dat').bytes,
                'the day after the reload was not stored');
    if ((await stored(page, '/save/other-tab.dat')) !== '1,2,3') throw new Error("this tab's save deleted another tab's file");
  });
});

// A quota too small for anything: every write's transaction aborts, as
// the browser aborts one over its quota (chromium's quota override does
// not reach IndexedDB in a headless context, so the page's IndexedDB is
// made to abort while window.fullQuota is set).
const fullQuota = () => {
  window.fullQuota = true;
  for (const name of ['put', 'add', 'delete']) {
    const real = IDBObjectStore.prototype[name];
    IDBObjectStore.prototype[name] = function (...args) {
      const request = real.apply(this, args);
      if (window.fullQuota && this.transaction.mode === 'readwrite') this.transaction.abort();
      return request;
    };
  }
};

test('a second tab is told the game is open elsewhere, and Play here moves the game over with nothing lost', async ({ browser, url }) => {
  await withPhone(browser, {}, async ({ page: first, context }) => {
    await start(first, url);
    await tap(first, 'Start');
    await tap(first, 'OK');
    await playADay(first);
    const elsewhere = (page) => page.evaluate(() => {
      const card = document.getElementById('elsewhere');
      return card && !card.hidden ? card.textContent.replace(/\s+/g, ' ').trim() : null;
    });
    // A second tab on the same site: told, and not started.
    const second = await context.newPage();
    await second.goto(url);
    await until(async () => (await elsewhere(second)) !== null, 'the second tab was not told the game is open elsewhere');
    const told = await elsewhere(second);
    if (!told.includes('The game is open in another tab or window')) throw new Error(`the second tab says '${told}'`);
    if (await second.evaluate(() => !!(window.matchmaker && window.matchmaker.firstFrameMs)))
      throw new Error('the second tab started the game beside the first');
    // The first plays on meanwhile.
    await playADay(first);
    const lastDay = (await savedFiles(first)).find((f) => f.name === 'savedgame.dat').bytes;
    // Play here: the first saves and steps aside, the second starts on its files.
    await second.click('#playHereButton');
    await ready(second);
    await until(async () => (await elsewhere(first)) !== null, 'the first tab did not step aside');
    const kept = (await savedFiles(second)).find((f) => f.name === 'savedgame.dat');
    if (!kept || kept.bytes !== lastDay) throw new Error("the second tab did not start on the first tab's last save");
    const stepped = (await frames(first)).stepped;
    await pageFramesPass(second, 20);
    if ((await frames(first)).stepped !== stepped)
      throw new Error('the tab that stepped aside still runs');
    await tap(second, (b) => b.path.endsWith('continueButton'));
    await playADay(second);
    // Taking it back: the first reloads onto the second's files.
    const secondDay = (await savedFiles(second)).find((f) => f.name === 'savedgame.dat').bytes;
    await Promise.all([first.waitForEvent('load', { timeout: 20000 }), first.click('#playHereButton')]);
    await ready(first);
    await until(async () => (await elsewhere(second)) !== null, 'the second tab did not step aside in turn');
    if ((await savedFiles(first)).find((f) => f.name === 'savedgame.dat').bytes !== secondDay)
      throw new Error("the first tab did not take the game back as the second left it");
  });
});

test('a save the browser refuses is told as a failed save and goes through once there is room', async ({ browser, url }) => {
  await withPhone(browser, { before: fullQuota }, async ({ page }) => {
    await start(page, url);
    const writes = () => page.evaluate(() => ({ ...Module.mmPage.storageWrites }));
    await tap(page, 'Start');
    await tap(page, 'OK');
    await waitForText(page, 'Could not be saved');
    if ((await writes()).failed === 0) throw new Error('no write to IndexedDB failed under a full quota');
    if ((await stored(page, '/save/savedgame.dat')) !== null) throw new Error('the saved game was stored past the quota');
    // Room again: the next save writes the saved game, and every file the
    // full quota kept out.
    await page.evaluate(() => { window.fullQuota = false; });
    await playADay(page);
    const memory = async () => (await savedFiles(page)).find((f) => f.name === 'savedgame.dat').bytes;
    await until(async () => (await stored(page, '/save/savedgame.dat')) === (await memory()),
                'the save after the quota was lifted did not reach IndexedDB');
    for (const file of await savedFiles(page))
      if ((await stored(page, '/save/' + file.name)) !== file.bytes) throw new Error(`${file.name} was not written again`);
  });
});

test('a game in progress is kept when the page is hidden or left', async ({ browser, url }) => {
  const cases = [
    { what: 'hidden', leave: () => {
        for (const name of ['hidden', 'visibilityState'])
          Object.defineProperty(document, name, { configurable: true, get: () => (name === 'hidden' ? true : 'hidden') });
        document.dispatchEvent(new Event('visibilitychange'));
      } },
    { what: 'left', leave: () => { window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true })); } },
  ];
  const keptInBrowser = async (page) => (await stored(page, '/save/savedgame.dat')) !== null;
  for (const c of cases) {
    await withPhone(browser, {}, async ({ page }) => {
      await start(page, url);
      await tap(page, 'Start');
      await tap(page, 'OK');
      await waitForText(page, 'Phone');
      // Take away the copy the start of the game wrote, so only what the
      // page does as it goes away can bring it back.
      await page.evaluate(() => {
        FS.unlink('/save/savedgame.dat');
        Module.mmPage.persist();
      });
      await until(async () => !(await keptInBrowser(page)), 'savedgame.dat is still in IndexedDB after it was removed');
      await page.evaluate(c.leave);
      await until(() => keptInBrowser(page), `the page was ${c.what} and the game was not saved to IndexedDB`);
      await page.reload();
      await ready(page);
      await tap(page, (b) => b.path.endsWith('continueButton'));
      await waitForText(page, 'Phone');
    });
  }
});

test('after one visit the game starts again with the network cut', async ({ browser, url, cutNetwork }) => {
  await withPhone(browser, { offline: true }, async ({ page }) => {
    await start(page, url);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
    });
    await cutNetwork();
    await page.reload();
    await ready(page);
    await waitForText(page, 'Start');
  });
});

test('a first visit downloads each file once, compressed, and the offline copy takes nothing more', async ({ browser, url, served }) => {
  await withPhone(browser, {}, async ({ page }) => {
    await start(page, url);
    // The offline copy is complete: the worker is active with every file.
    const missing = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      const script = await (await fetch(registration.active.scriptURL)).text();
      const files = JSON.parse(/const FILES = (\[.*\]);/.exec(script)[1]);
      const names = await caches.keys();
      const cache = await caches.open(names.find((n) => script.includes(n)));
      const absent = [];
      for (const f of files) if (!(await cache.match(f))) absent.push(f);
      return absent;
    });
    if (missing.length) throw new Error(`the offline copy lacks ${missing.join(', ')}`);
    // The files named after their content come once; the page itself may
    // be asked for again by the worker (a few hundred bytes).
    const answers = served();
    const bodies = {}, largest = {};
    for (const a of answers) {
      if (a.bytes > 0) (bodies[a.path] = bodies[a.path] || []).push(a);
      largest[a.path] = Math.max(largest[a.path] || 0, a.bytes);
    }
    const twice = Object.entries(bodies).filter(([path, list]) => list.length > 1 && /\.[0-9a-f]{16}\./.test(path))
      .map(([path]) => path);
    if (twice.length) throw new Error(`downloaded more than once: ${twice.join(', ')}\n${JSON.stringify(answers)}`);
    const site = Object.values(largest).reduce((sum, n) => sum + n, 0);
    const big = answers.filter((a) => /\.(wasm|data|js)$/.test(a.path) && a.bytes > 0);
    const plain = big.filter((a) => a.encoding === '-');
    if (plain.length) throw new Error(`sent uncompressed: ${plain.map((a) => a.path).join(', ')}`);
    const total = answers.reduce((sum, a) => sum + a.bytes, 0);
    console.log(`    a first visit moved ${(total / 1048576).toFixed(2)} MiB in ${answers.length} answers ` +
                `(${(total / site).toFixed(3)}x the site as sent)`);
    if (total > 1.05 * site) throw new Error(`a first visit moved ${total} bytes, over 1.05x the site's ${site}`);
  });
});

test('the title comes before the music, rooms and portraits, and a portrait shows once its sheet arrives', async ({ browser, url }) => {
  // The portraits' sheet held back until the office is up; a song that never comes.
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await withPhone(browser, { problemsExpected: true }, async ({ page, problems }) => {
    await page.route(/\/portraits\.[0-9a-f]{16}\.png$/, async (route) => { await held; await route.continue(); });
    await page.route(/\/bgmHigh\.[0-9a-f]{16}\.ogg$/, (route) => route.abort());
    await start(page, url);
    const later = await page.evaluate(() => Module.mmLater.map((l) => l[1]));
    const timing = await page.evaluate(() => ({
      first: window.matchmaker.firstFrameMs,
      asked: performance.getEntriesByType('resource').map((e) => ({ name: e.name, start: e.startTime })) }));
    const early = timing.asked.filter((e) => later.some((f) => e.name.endsWith('/' + f)) && e.start < timing.first);
    if (early.length) throw new Error(`asked for before the first frame: ${early.map((e) => e.name).join(', ')}`);
    await tap(page, 'Start');
    await tap(page, 'OK');
    await tap(page, 'Laptop');
    await waitForText(page, 'Your clients');
    const card = async () => (await buttons(page)).filter((b) => b.path.includes('/clientList/'))[0];
    await until(card, 'no client card on the laptop');
    const shot = async () => { const c = await card(); return page.screenshot({ clip: { x: c.x, y: c.y, width: c.width, height: c.height } }); };
    const before = await shot();
    if (await page.evaluate(() => window.matchmaker.later.arrived.includes('Sprites/portraits.png')))
      throw new Error('the portraits arrived while held back');
    release();
    await until(() => page.evaluate(() => window.matchmaker.later.done), 'the later files did not all come or fail');
    // The share of the card that changed since it was held back.
    const changedSince = async (after) => page.evaluate(async ([a, b]) => {
      const load = async (b64) => createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
      const [x, y] = [await load(a), await load(b)];
      const pixels = (image) => {
        const c = new OffscreenCanvas(image.width, image.height).getContext('2d');
        c.drawImage(image, 0, 0);
        return c.getImageData(0, 0, image.width, image.height).data;
      };
      const [p, q] = [pixels(x), pixels(y)];
      let differ = 0;
      for (let i = 0; i < p.length; i += 4) if (Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]) > 30) differ++;
      return differ / (p.length / 4);
    }, [before.toString('base64'), after.toString('base64')]);
    // Drawn in the frame after it arrived: the card is looked at till it changes.
    let changed = 0;
    await until(async () => (changed = await changedSince(await shot())) >= 0.03, () =>
      `the client card looks the same once the portraits arrived (${(100 * changed).toFixed(1)}% changed)`);
    console.log(`    the client card once its portrait arrived: ${(100 * changed).toFixed(1)}% of it changed`);
    const { arrived, failed } = await page.evaluate(() => window.matchmaker.later);
    if (arrived.length !== later.length - 1 || failed.join() !== 'audio/bgmHigh.ogg')
      throw new Error(`arrived ${arrived.join(', ')}; failed ${failed.join(', ')}`);
    const told = problems.filter((p) => !/Failed to load resource|ERR_FAILED/.test(p));
    if (told.length !== 1 || !/audio\/bgmHigh\.ogg did not arrive .*the game goes on without it/.test(told[0]))
      throw new Error(`the failed song was told as: ${told.join('\n') || 'nothing'}`);
    await waitForText(page, 'Your clients');  // and the game goes on
  });
});

test('the game keeps inside the safe area and fills it, the letterbox colour beyond it', async ({ browser, url }) => {
  await withPhone(browser, {}, async ({ page, context }) => {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34 } });
    await start(page, url);
    const box = await page.evaluate(() => {
      const r = document.getElementById('game').getBoundingClientRect();
      return { top: r.top, bottom: r.bottom, height: r.height, body: getComputedStyle(document.body).backgroundColor };
    });
    if (box.top !== 47 || box.bottom !== 844 - 34) throw new Error(`the game's area is ${JSON.stringify(box)}, not 47 to 810`);
    // A tap at a button's reported place still reaches it.
    await tap(page, 'Start');
    await tap(page, 'OK');
    await waitForText(page, 'Phone');
    // The layout grows to the area's shape (390x763, so 720x1409) and the
    // office fills it: Menu's touch area sits 4 reference pixels below the
    // area's top (its pill 12), the desk's drawer reaches its last row, and
    // no bar is left between.
    const scale = 390 / 720;
    const menu = (await buttons(page)).find((b) => b.label === 'Menu');
    if (!menu || Math.abs(menu.y - (47 + 4 * scale)) > 1)
      throw new Error(`Menu is at ${menu && menu.y}, not ${(47 + 4 * scale).toFixed(1)}: the game does not reach the safe area's top`);
    const letterbox = [0x2B, 0x21, 0x40];
    const differs = (c) => c.some((v, k) => Math.abs(v - letterbox[k]) > 16);
    const bottom = await pixelAt(page, 195, 844 - 34 - 1), beyond = await pixelAt(page, 195, 844 - 20);
    if (!differs(bottom)) throw new Error(`the last row of the game's area is the letterbox colour (${bottom}): a bar`);
    if (differs(beyond)) throw new Error(`beyond the safe area the page shows ${beyond}, not the letterbox colour`);
  });
});

// The colour of one CSS pixel of the page as shown, [r, g, b].
async function pixelAt(page, x, y) {
  const shot = (await page.screenshot({ clip: { x, y, width: 1, height: 1 }, scale: 'css' })).toString('base64');
  return page.evaluate(async (b64) => {
    const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
    const c = new OffscreenCanvas(1, 1).getContext('2d');
    c.drawImage(image, 0, 0);
    return Array.from(c.getImageData(0, 0, 1, 1).data.slice(0, 3));
  }, shot);
}

test('a tap that wanders 7 CSS pixels on a list card still presses it, and a backdrop dims the bars too', async ({ browser, url }) => {
  await withPhone(browser, {}, async ({ page, context }) => {
    await start(page, url);
    await tap(page, 'Start');
    await tap(page, 'OK');
    // A phone taller than 9:20 (the layout grows that far, then bars
    // follow): above the reference area the letterbox colour, which the
    // pause menu's backdrop dims too.
    await page.setViewportSize({ width: 390, height: 940 });
    await settle(page);
    const bar = await pixelAt(page, 195, 10);
    await tap(page, 'Menu');
    await waitForText(page, 'Back to title');
    const dimmed = await pixelAt(page, 195, 10);
    if (!(dimmed[0] < bar[0] * 0.7 && dimmed[2] < bar[2] * 0.7))
      throw new Error(`behind the pause menu the bar is ${dimmed}, not dimmed from ${bar}`);
    await page.goBack();
    await waitForGone(page, 'Back to title');
    await tap(page, 'Laptop');
    await waitForText(page, 'Your clients');
    // A finger pressing a card, drifting as fingers do, and lifting.
    const cdp = await context.newCDPSession(page);
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
    const press = async (card, travel) => {
      const x = card.x + card.width / 2, y = card.y + card.height / 2;
      await touch('touchStart', x, y);
      for (let step = 1; step <= travel; step++) await touch('touchMove', x + step * 0.6, y - step * 0.8);
      await touch('touchEnd');
    };
    const card = () => buttons(page).then((all) => all.filter((b) => b.path.includes('/clientList/'))[1]);
    await until(card, 'no second client card on the laptop');
    if ((await buttons(page)).some((b) => b.label === 'Arrange match')) throw new Error('a client is open before any card was pressed');
    // 40 CSS pixels is a scroll: the card is not pressed.
    await press(await card(), 40);
    await framesPass(page);
    await settle(page);
    if ((await buttons(page)).some((b) => b.label === 'Arrange match')) throw new Error('a press that travelled 40 CSS pixels opened the card');
    await press(await card(), 7);  // 7 CSS pixels in all, 5 px sideways and 6 up
    await until(async () => (await buttons(page)).some((b) => b.label === 'Arrange match'),
                'a press that travelled 7 CSS pixels did not open the card');
  });
});

test('a new build on the server is offered at once, and the button reloads into it after saving', async ({ browser }) => {
  // A copy of the site that can be "deployed" again.
  const dir = mkdtempSync(join(tmpdir(), 'mm-site-copy-'));
  cpSync(siteDir, dir, { recursive: true });
  const port = await freePort();
  const server = await serve(port, join(dir, 'served.log'), dir);
  try {
    await withPhone(browser, {}, async ({ page }) => {
      const url = `http://127.0.0.1:${port}/?draws=7`;
      await start(page, url);
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller)
          await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
      });
      await tap(page, 'Start');
      await tap(page, 'OK');
      await waitForText(page, 'Phone');
      const offered = () => page.evaluate(() => !document.getElementById('update').hidden);
      if (await offered()) throw new Error('an update is offered with no new build');
      // The new build: a worker with another cache and another program.
      for (const kind of ['gz', 'br']) rmSync(join(dir, `sw.js.${kind}`), { force: true });
      writeFileSync(join(dir, 'next-build.txt'), 'next');
      writeFileSync(join(dir, 'sw.js'), readFileSync(join(dir, 'sw.js'), 'utf8')
        .replace(/const CACHE = '([^']*)'/, "const CACHE = '$1-next'").replace(/"matchmaker\.[0-9a-f]{16}\.js"/, '"next-build.txt"'));
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await until(offered, 'the new build was not offered');
      const text = await page.evaluate(() => document.getElementById('update').textContent);
      if (!text.includes('A new version is ready')) throw new Error(`the offer says '${text}'`);
      await Promise.all([page.waitForEvent('load', { timeout: 20000 }), page.click('#updateButton')]);
      await ready(page);
      // The game was saved before the reload: it continues.
      await tap(page, (b) => b.path.endsWith('continueButton'));
      await waitForText(page, 'Phone');
    });
  } finally {
    await stop(server);
  }
});

test('storage that cannot be opened is told once, on screen too, and the game runs', async ({ browser, url }) => {
  await withPhone(browser, { before: () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); } }, async ({ page, log }) => {
    await start(page, url);
    await waitForText(page, "This device's storage cannot be used");
    await tap(page, 'Start');
    await tap(page, 'OK');
    await waitForText(page, 'Phone');
    const warnings = log.filter((l) => l.includes("storage cannot be opened"));
    if (warnings.length !== 1) throw new Error(`expected one storage warning, got:\n${log.join('\n')}`);
  });
});

test('the back gesture and Escape go back, a phone held sideways is asked to turn, a tablet taps true, an idle game steps no frame and its music plays on', async ({ browser, url }) => {
  await withPhone(browser, {}, async ({ page }) => {
    await start(page, url);
    await tap(page, 'Start');
    await tap(page, 'OK');
    await tap(page, 'Phone');
    await waitForText(page, 'Find clients');
    await page.goBack();  // the phone's back gesture
    await waitForGone(page, 'Find clients');
    await tap(page, 'Laptop');
    await waitForText(page, 'Your clients');
    await page.keyboard.press('Escape');
    await waitForGone(page, 'Your clients');
    // A phone turned sideways: the page asks for it upright and the game
    // waits, no frame stepped.
    const upright = () => page.evaluate(() => !document.getElementById('upright').hidden &&
                                               document.getElementById('upright').textContent);
    await page.setViewportSize({ width: 844, height: 390 });
    await until(async () => (await upright()) === 'Turn your phone upright to play', 'a phone held sideways is not asked to turn');
    const waiting = await frames(page);
    await pageFramesPass(page, 30);
    if ((await frames(page)).stepped !== waiting.stepped) throw new Error('the game ran frames while the phone was sideways');
    await page.setViewportSize({ width: 390, height: 844 });
    await until(async () => !(await upright()), 'the turn notice stayed once the phone was upright');
    await waitForText(page, 'Phone');
    // A screen large enough sideways (a tablet): the reference area is
    // letterboxed at the sides, and a tap at a button's reported place
    // still reaches it.
    await page.setViewportSize({ width: 1180, height: 820 });
    const size = () => page.evaluate(() => [document.getElementById('game').width, document.getElementById('game').height]);
    await until(async () => String(await size()) === '3540,2460',
                async () => `the canvas's backing store is ${await size()}, not 3540,2460`);
    if (await upright()) throw new Error('a tablet held sideways is asked to turn');
    await tap(page, 'Phone');
    await waitForText(page, 'Find clients');
    // Nothing moves on the phone: no frame is stepped, and the music goes
    // on (the sound output pulls the mixer by itself).
    await settle(page);
    await page.evaluate(() => {
      window.loudest = 0;
      Module.mmPage.audioNode.addEventListener('audioprocess', (e) => {
        for (const sample of e.outputBuffer.getChannelData(0)) window.loudest = Math.max(window.loudest, Math.abs(sample));
      });
    });
    const before = await page.evaluate(() => ({ ...window.matchmaker.frames(), mixed: Module.mmPage.mixedFrames }));
    await pageFramesPass(page, 60);
    const after = await page.evaluate(() => ({ ...window.matchmaker.frames(), mixed: Module.mmPage.mixedFrames, loudest: window.loudest }));
    if (after.drawn !== before.drawn || after.stepped - before.stepped > 1)
      throw new Error(`sixty idle page frames stepped ${after.stepped - before.stepped} frames and drew ${after.drawn - before.drawn}`);
    if (after.mixed - before.mixed < 20000 || !(after.loudest > 0.01))
      throw new Error(`sixty idle page frames mixed ${after.mixed - before.mixed} frames of sound, the loudest ${after.loudest}`);
  });
});

test('the back gesture stays in a game and on the title leaves the site', async ({ browser, url }) => {
  await withPhone(browser, {}, async ({ page }) => {
    await start(page, url);
    await tap(page, 'Start');
    await tap(page, 'OK');
    await waitForText(page, 'Phone');
    // In the office, back is the pause menu (and back again closes it).
    await page.goBack();
    await waitForText(page, 'Back to title');
    await page.goBack();
    await waitForGone(page, 'Back to title');
    if (!page.url().startsWith(url.split('?')[0])) throw new Error(`back inside a game left for ${page.url()}`);
    await tap(page, 'Menu');
    await tap(page, 'Back to title');
    await waitForText(page, 'Quit');
    // On the title it goes on to the page before the game's.
    await page.goBack();
    await until(() => page.url() === 'about:blank', () => `back on the title stayed on ${page.url()}`);
  });
});

test('Quit on the title saves and starts the game again on its title', async ({ browser, url }) => {
  await withPhone(browser, {}, async ({ page }) => {
    await start(page, url);
    await tap(page, 'Start');
    await tap(page, 'OK');
    await tap(page, 'Menu');
    await tap(page, 'Back to title');
    const first = await page.evaluate(() => window.matchmaker.firstFrameMs);
    await tap(page, 'Quit');
    const onTitle = () => page.evaluate((first) => !!(window.matchmaker && window.matchmaker.firstFrameMs &&
      window.matchmaker.firstFrameMs !== first && window.matchmaker.screen().includes('Start')), first).catch(() => false);
    await until(onTitle, 'Quit did not start the game again on its title', 20000);
    // The game left for the title is there to continue.
    await tap(page, (b) => b.path.endsWith('continueButton'));
    await waitForText(page, 'Phone');
  });
});

test('the sound starts with the first tap and rests while the page is hidden', async ({ browser, url }) => {
  await withPhone(browser, {}, async ({ page }) => {
    await start(page, url);
    const sound = () => page.evaluate(() => ({
      state: Module.mmPage.audio && Module.mmPage.audio.state, mixed: Module.mmPage.mixedFrames }));
    if ((await sound()).state) throw new Error('a sound output exists before the first tap');
    await tap(page, 'Credits');
    await until(async () => { const s = await sound(); return s.state === 'running' && s.mixed > 0; },
                async () => `after a tap the sound is ${JSON.stringify(await sound())}`);
    const setHidden = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await until(async () => (await sound()).state === 'suspended', async () => `while hidden the sound is ${JSON.stringify(await sound())}`);
    const resting = await sound();
    await pageFramesPass(page, 30);
    const later = await sound();
    if (later.mixed !== resting.mixed) throw new Error(`while hidden the sound pulled ${later.mixed - resting.mixed} frames`);
    await setHidden(false);
    await until(async () => (await sound()).state === 'running', 'the sound did not come back with the page');
  });
});

test('the loading screen says what went wrong when the data cannot load or WebGL is missing', async ({ browser, url }) => {
  const cases = [
    // Without the service worker, which would fetch the data itself (when
    // it fills its cache, or for a page it already controls), past the page's route.
    { what: 'the data', serviceWorkers: 'block', setUp: (page) => page.route(/matchmaker\.[0-9a-f]+\.data$/, (route) => route.abort()),
      expect: /could not start/ },
    { what: 'WebGL', before: () => {
        const real = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
        };
      }, expect: /WebGL is not available/ },
  ];
  for (const c of cases) {
    await withPhone(browser, { before: c.before, serviceWorkers: c.serviceWorkers, problemsExpected: true }, async ({ page, log: run_log }) => {
      if (c.setUp) await c.setUp(page);
      await page.goto(url);
      const handle = await page.waitForFunction(() => {
        const box = document.getElementById('loading');
        return box && !box.hidden && box.classList.contains('failed') && document.getElementById('status').textContent;
      }, null, { timeout: 20000 }).catch(async (e) => {
        throw new Error(`${e.message}\n${run_log.join('\n')}\nstatus: ${await page.evaluate(() => document.getElementById('status').textContent)}`);
      });
      const text = await handle.jsonValue();
      if (!c.expect.test(text)) throw new Error(`without ${c.what} the loading screen says '${text}'`);
      console.log(`    without ${c.what}: "${text}"`);
    });
  }
});

// The title at the goldens' two shapes: 9:16, laid out 720x1280, and a
// 390x844 phone (9:19.5), laid out as tall as the phone and filling it.
test("the title matches the software renderer's goldens, at 9:16 and filling a 390x844 phone", async ({ browser, url }) => {
  for (const shape of [{ width: 405, height: 720, golden: goldenTitle }, { width: 390, height: 844, golden: goldenTallTitle }]) {
    await withPhone(browser, { viewport: { width: shape.width, height: shape.height } }, async ({ page }) => {
      await start(page, url);
      await settle(page);
      const shot = (await page.screenshot({ scale: 'device' })).toString('base64');
      const golden = readFileSync(shape.golden).toString('base64');
      // Both pictures decoded and compared in the page: the reference area
      // of the screenshot (any letterbox cut off) scaled to the golden's size.
      const result = await page.evaluate(async ({ shot, golden }) => {
        const load = async (b64) => createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
        const [s, g] = [await load(shot), await load(golden)];
        const tall = 720 * g.height / g.width;
        const scale = Math.min(s.width / 720, s.height / tall);
        const area = { x: (s.width - 720 * scale) / 2, y: (s.height - tall * scale) / 2, w: 720 * scale, h: tall * scale };
        const pixels = (image, sx, sy, sw, sh) => {
          const c = new OffscreenCanvas(g.width, g.height).getContext('2d');
          c.imageSmoothingQuality = 'high';
          c.drawImage(image, sx, sy, sw, sh, 0, 0, g.width, g.height);
          return c.getImageData(0, 0, g.width, g.height).data;
        };
        const a = pixels(s, area.x, area.y, area.w, area.h), b = pixels(g, 0, 0, g.width, g.height);
        let beyond = 0, total = 0;
        for (let i = 0; i < a.length; i += 4) {
          let worst = 0;
          for (let k = 0; k < 3; k++) worst = Math.max(worst, Math.abs(a[i + k] - b[i + k]));
          total += worst;
          if (worst > 24) beyond++;
        }
        const count = a.length / 4;
        return { share: beyond / count, mean: total / count };
      }, { shot, golden });
      const what = `the title at ${shape.width}x${shape.height}`;
      console.log(`    ${what} against ${basename(dirname(shape.golden))}/${basename(shape.golden)}: ` +
                  `${(100 * result.share).toFixed(2)}% of pixels beyond 24, mean difference ${result.mean.toFixed(2)}`);
      // WebGL and the software renderer edge the buttons' borders a little
      // differently, and the page bakes its glyphs at the canvas's scale
      // where the golden has them at the reference size (together 2-4% of
      // the pixels); a moved button or another screen is well beyond 5%.
      if (result.share > 0.05 || result.mean > 4)
        throw new Error(`${what} differs from its golden: ${(100 * result.share).toFixed(2)}% of the pixels by more ` +
                        `than 24 (at most 5%), mean ${result.mean.toFixed(2)} (at most 4)`);
    });
  }
});

// ------------------------------------------------------------ running
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
let failures = 0;
// MM_WEB_TESTS=word runs only the tests whose name contains it.
const chosen = tests.filter((t) => t.name.includes(process.env.MM_WEB_TESTS || ''));
try {
  for (const t of chosen) {
    const port = await freePort();
    const logFile = join(mkdtempSync(join(tmpdir(), 'mm-site-')), 'served.log');
    let server = await serve(port, logFile);
    const url = `http://127.0.0.1:${port}/?draws=7`;
    const served = () => (existsSync(logFile) ? readFileSync(logFile, 'utf8') : '').trim().split('\n').filter(Boolean)
      .map((line) => { const [path, status, encoding, bytes] = line.split(' '); return { path, status: Number(status), encoding, bytes: Number(bytes) }; });
    const began = Date.now();
    try {
      await t.body({ browser, url, served, cutNetwork: () => stop(server) });
      console.log(`PASS ${t.name} (${((Date.now() - began) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failures++;
      console.log(`FAIL ${t.name}\n  ${String(e && e.stack || e).split('\n').join('\n  ')}`);
    } finally {
      await stop(server);
    }
  }
} finally {
  await browser.close();
}
console.log(failures ? `${failures} of ${chosen.length} browser tests failed` : `all ${chosen.length} browser tests passed`);
process.exit(failures ? 1 : 0);

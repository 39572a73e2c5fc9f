// The web build played in headless chromium on a phone's screen, by touch only: every press is
// a touch event at the place on the screen where the button shows (found by its colour in a
// screenshot, as an eye would), never a call into the game.
//
//   node web_test.js BASE_URL OUT_DIR
//
// Prints one line per check and "N passed, N failed" last; exits 1 on any failure, console
// error or uncaught exception.
'use strict';
const fs = require('fs');
const path = require('path');
const b = require('./browser');
const png = require('./png');

const [base, outDir] = process.argv.slice(2);
if (!base || !outDir) {
  console.error('usage: node web_test.js BASE_URL OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const GREEN = [31, 138, 76];  // Play, Create, Race, Next
const SPEED = [240, 228, 66];  // the colour bar's speed button
let passed = 0;
let failed = 0;
const faults = [];

function check(name, ok, detail = '') {
  if (ok) ++passed;
  else ++failed;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  return ok;
}

/// A screenshot that shows a picture: more than a handful of colours, no colour over 97% of it.
async function screenshot(page, name) {
  const image = await b.look(page, path.join(outDir, `${name}.png`));
  const stats = png.colourStats(image);
  check(`${name} screenshot has content`, stats.colours > 16 && stats.commonest < 0.97,
        `${stats.colours} colours, the commonest ${(100 * stats.commonest).toFixed(1)}%`);
  return image;
}

/// Waits for a button of `rgb` to show in the band, then taps its middle.
async function tapButton(page, what, rgb, top, bottom, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const where = b.spot(await b.look(page), rgb, top, bottom);
    if (where) {
      await b.tap(page, where.x, where.y);
      return where;
    }
    if (Date.now() > end) throw new Error(`no ${what} button on the screen within ${timeoutMs / 1000} s`);
    await b.sleep(250);
  }
}

// The stored save, read from IndexedDB as the page left it (the test reads it, never writes).
async function storedSave(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('/save');
    open.onerror = () => resolve(null);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(null);
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/save/prefs.json');
      get.onsuccess = () => {
        const entry = get.result;
        resolve(entry && entry.contents ? new TextDecoder().decode(entry.contents) : null);
      };
      get.onerror = () => resolve(null);
    };
  }));
}

function levelOf(saveText) {
  try {
    const entry = JSON.parse(saveText).entries.LEVEL1;
    return entry ? entry.int : 1;
  } catch (e) {
    return null;
  }
}

async function playOneLevelByTouch(page) {
  await screenshot(page, 'home');
  const from = page.lines.length;
  await tapButton(page, 'Play', GREEN, 0.5, 0.95);
  await b.waitForLine(page, /^\[Game\] state Playing$/, 20000, from);
  // Pick the speed colour from the bar, then paint the strand with sweeping drags until the
  // Create button shows (it comes once every ball is painted).
  await tapButton(page, 'speed colour', SPEED, 0.75, 1.0);
  let create = null;
  for (let pass = 0; pass < 12 && !create; ++pass) {
    const points = [];
    for (let i = 0; i <= 48; ++i) {
      const t = i / 48;
      points.push([b.PHONE.width * (0.5 + 0.3 * Math.sin(t * Math.PI * 8 + pass)), b.PHONE.height * (0.18 + 0.54 * t)]);
    }
    await b.drag(page, points);
    await b.sleep(300);
    create = b.spot(await b.look(page), GREEN, 0.55, 0.86);
  }
  check('painting by touch drags brings the Create button', create !== null);
  await screenshot(page, 'painting');
  if (!create) return null;
  const summoned = page.lines.length;
  await b.tap(page, create.x, create.y);
  await b.waitForLine(page, /^summon: /, 20000, summoned);
  await tapButton(page, 'Race', GREEN, 0.55, 0.86, 30000);
  await b.sleep(2500);
  await screenshot(page, 'race');
  const end = await b.waitForLine(page, /^\[Game\] state (Win|Lose)$/, 180000, summoned);
  return end.endsWith('Win') ? 'won' : 'lost';
}

async function main() {
  const browser = await b.launch();
  try {
    // 1. A first visit: the loading screen gives way to the home screen; a level played by touch.
    const page = await b.phonePage(browser, faults, { name: 'tab 1' });
    const [, loadMs] = await b.stopwatch(async () => {
      await page.goto(base);
      await b.waitForFirstFrame(page);
    });
    check('the first frame is drawn', true, `${Math.round(loadMs)} ms after navigation`);
    check('the page draws with WebGL 2', page.lines.some((l) => /WebGL 2\.0/.test(l)));
    // The interface is sized for the screen's density as the browser gives it: 96 pixels per CSS
    // inch times the device pixel ratio.
    const density = await b.waitForLine(page, /^touch targets at [0-9.]+ dpi/, 10000).catch(() => '');
    const dpi = parseFloat((/at ([0-9.]+) dpi/.exec(density) || [])[1]);
    check('the game measures the screen in device pixels', Math.abs(dpi - 96 * b.PHONE.deviceScaleFactor) < 1,
          `${dpi} dpi`);
    await b.sleep(1000);
    const outcome = await playOneLevelByTouch(page);
    check('the race ends', outcome !== null, outcome || 'no race');
    // The level's end is saved (within the second the game waits between writes) and copied to
    // IndexedDB.
    const wanted = outcome === 'won' ? 2 : 1;
    let save = null;
    for (let i = 0; i < 40 && levelOf(save) !== wanted; ++i) {
      await b.sleep(250);
      save = await storedSave(page);
    }
    const level = levelOf(save);
    check('the save is in IndexedDB', save !== null && level !== null, `LEVEL1 ${level}`);
    check('a won level moves the save on', outcome !== 'won' || level === 2, `LEVEL1 ${level} after a ${outcome} race`);

    // 2. A reload continues from the save: the home screen loads the saved level.
    let from = page.lines.length;
    await page.reload();
    await b.waitForFirstFrame(page);
    const loaded = await b.waitForLine(page, /^\[Game\] level Map\d+ loaded$/, 30000, from);
    check('a reload continues where the player stopped', loaded === `[Game] level Map${level - 1} loaded`, loaded);

    // 2b. Offline: the service worker's copy serves the whole page (the phone's home-screen
    //     game with no network).
    const cached = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const names = await caches.keys();
      return names.length ? (await (await caches.open(names[0])).keys()).length : 0;
    });
    check('the service worker keeps a copy of the page\'s files', cached >= 8, `${cached} files`);
    await page.setOfflineMode(true);
    from = page.lines.length;
    await page.reload();
    await b.waitForFirstFrame(page);
    check('the page plays offline from that copy',
          (await b.waitForLine(page, /^\[Game\] level Map\d+ loaded$/, 30000, from).catch(() => null)) !== null);
    await page.setOfflineMode(false);

    // 3. A second tab of the same page plays without writing: the first holds the Web Lock.
    const second = await b.phonePage(browser, faults, { name: 'tab 2' });
    await second.goto(base);
    await b.waitForFirstFrame(second);
    check('a second tab is told another holds the save',
          second.lines.some((l) => /another tab of the game holds the save/.test(l)));
    check('a second tab logs that it saves nothing', second.lines.some((l) => /playing without saving/.test(l)));
    await b.sleep(1500);
    check('a second tab copies nothing to IndexedDB', (await second.evaluate(() => window.strandsaurPage.saves)) === 0);
    await second.close();

    // 4. The page hidden (the phone's home button) in a level: the game pauses, the music stops,
    //    and what the level changed (its play time) is saved.
    await page.bringToFront();
    from = page.lines.length;
    await tapButton(page, 'Play', GREEN, 0.5, 0.95);
    await b.waitForLine(page, /^\[Game\] state Playing$/, 20000, from);
    await b.sleep(2000);
    const savesBefore = await page.evaluate(() => window.strandsaurPage.saves);
    const { windowId } = await page.cdp.send('Browser.getWindowForTarget');
    from = page.lines.length;
    await page.cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } });
    const paused = await b.waitForLine(page, /goes to the background: game paused/, 10000, from).catch(() => null);
    check('hiding the page pauses the game', paused !== null);
    await b.waitUntil(page, `window.strandsaurPage.saves > ${savesBefore}`, 10000).catch(() => {});
    check('hiding the page saves to IndexedDB', (await page.evaluate(() => window.strandsaurPage.saves)) > savesBefore);
    await page.cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });
    const back = await b.waitForLine(page, /back in the foreground/, 10000, from).catch(() => null);
    check('showing the page again resumes it', back !== null);
    const before = await storedSave(page);
    await page.close();

    // 5. A page closed after a save was written but before it reached IndexedDB keeps the last
    //    good save: the bot wins or loses a level (a save), the copy is held back, the tab closes.
    const held = await b.phonePage(browser, faults, { name: 'held copy' });
    from = held.lines.length;
    await held.goto(`${base}?autoplay=1&levels=1&seed=3&syncdelay=60000`);
    await b.waitForLine(held, /^level 1 /, 180000, from);
    await held.close();
    const reader = await b.phonePage(browser, faults, { name: 'after the close' });
    await reader.goto(`${base}?offline=0`);
    await b.waitForFirstFrame(reader);
    const after = await storedSave(reader);
    check('a page closed between a save and its copy keeps the last good save', after === before,
          after === before ? `LEVEL1 ${levelOf(after)}` : 'the stored save changed');
    await reader.close();
  } finally {
    await browser.close();
  }

  // 6. The bot plays two levels in the page, writing its level lines to the console.
  const botBrowser = await b.launch();
  try {
    const bot = await b.phonePage(botBrowser, faults, { name: 'bot' });
    await bot.goto(`${base}?autoplay=1&levels=2&seed=7`);
    await b.waitUntil(bot, 'window.strandsaurPage.ended !== null', 300000);
    const levels = bot.lines.filter((l) => /^level \d+ Map\d+ \S+ (won|lost)/.test(l));
    check('the bot plays two levels in the page', levels.length === 2, levels.join(' / '));
    check('the bot run ends with status 0', (await bot.evaluate(() => window.strandsaurPage.ended)) === 0);
  } finally {
    await botBrowser.close();
  }

  // 7. Held in landscape, the portrait game stays in the middle of the screen, in its shape.
  const sideBrowser = await b.launch();
  try {
    const wide = await b.phonePage(sideBrowser, faults, {
      name: 'landscape',
      viewport: { ...b.PHONE, width: b.PHONE.height, height: b.PHONE.width },
    });
    await wide.goto(`${base}?offline=0`);
    await b.waitForFirstFrame(wide);
    const box = await wide.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { left: r.left, right: window.innerWidth - r.right, width: r.width, height: r.height };
    });
    check('in landscape the game is a portrait box in the middle',
          Math.abs(box.width / box.height - 1248 / 2688) < 0.01 && Math.abs(box.left - box.right) < 2 && box.left > 100,
          `${box.width.toFixed(0)}x${box.height.toFixed(0)} CSS px, ${box.left.toFixed(0)} px each side`);
  } finally {
    await sideBrowser.close();
  }

  // 8. A browser without WebGL 2 shows a plain message, not a blank page.
  const plainBrowser = await b.launch(['--disable-3d-apis']);
  try {
    const plain = await b.phonePage(plainBrowser, faults, { name: 'no WebGL' });
    await plain.goto(`${base}?offline=0`);
    await b.sleep(1000);
    const text = await plain.evaluate(() => document.getElementById('status').textContent);
    check('without WebGL 2 the page says so', /needs WebGL 2/.test(text), text);
    check('without WebGL 2 the engine is not started', !(await plain.evaluate(() => typeof window.Module !== 'undefined')));
  } finally {
    await plainBrowser.close();
  }

  check('no console error and no uncaught exception', faults.length === 0, faults.slice(0, 5).join(' | '));
}

main()
  .catch((e) => {
    check('the web test ran to its end', false, e.stack || String(e));
  })
  .finally(() => {
    console.log(`web-test: ${passed} passed, ${failed} failed`);
    process.exit(failed ? 1 : 0);
  });

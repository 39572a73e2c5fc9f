// Debian's chromium driven through the DevTools protocol with a phone's screen and touch: the
// pieces the web test and the figures script share.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const png = require('./png');

// A current phone held upright: 412 x 915 CSS pixels at 2.625 device pixels each.
const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const PHONE_AGENT = 'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36';

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

async function launch(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'strandsaur-chromium-'));
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  // Chromium refuses to start as root with its sandbox on; users never run it so.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  args.push(...extraArgs);
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, args, ignoreDefaultArgs: ['--headless'],
    protocolTimeout: 240000,
  });
  browser.profile = profile;
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

/// A tab with a phone's screen. Every console line is kept in `lines`; console errors and
/// uncaught exceptions in `faults`.
async function phonePage(browser, faults, options = {}) {
  const page = await browser.newPage();
  await page.emulate({ viewport: options.viewport || PHONE, userAgent: PHONE_AGENT });
  page.lines = [];
  page.on('console', (m) => {
    page.lines.push(m.text());
    if (process.env.STRANDSAUR_WEB_TEST_VERBOSE) console.log(`  [${options.name || 'page'}] ${m.text()}`);
    if (m.type() === 'error') faults.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => faults.push(`uncaught: ${e.message}`));
  page.cdp = await page.createCDPSession();
  return page;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/// Waits until a console line matches `pattern` (a line already seen counts from `from` on).
async function waitForLine(page, pattern, timeoutMs, from = 0) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    for (let i = from; i < page.lines.length; ++i) if (pattern.test(page.lines[i])) return page.lines[i];
    if (Date.now() > end) throw new Error(`no console line like ${pattern} within ${timeoutMs / 1000} s`);
    await sleep(100);
  }
}

/// Waits until `expression` is true in the page, asking it again every `everyMs` (each question
/// short: a run of minutes is waited on from here, not inside one call into the page).
async function waitUntil(page, expression, timeoutMs, everyMs = 250) {
  const end = Date.now() + timeoutMs;
  while (!(await page.evaluate(expression))) {
    if (Date.now() > end) throw new Error(`not true within ${timeoutMs / 1000} s: ${expression}`);
    await sleep(everyMs);
  }
}

async function waitForFirstFrame(page, timeoutMs = 90000) {
  await waitUntil(page, 'Boolean(window.strandsaurPage && window.strandsaurPage.firstFrameMs !== null)', timeoutMs, 100);
}

// A finger: touches go in as the browser's own touch events, at CSS pixels of the screen.
async function tap(page, x, y) {
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await sleep(60);
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function drag(page, points, stepMs = 16) {
  const point = ([x, y]) => ({ x, y, id: 1 });
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point(points[0])] });
  for (const p of points.slice(1)) {
    await sleep(stepMs);
    await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [point(p)] });
  }
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

/// The screen as pixels (device pixels), written to `file` when given.
async function look(page, file) {
  const bytes = Buffer.from(await page.screenshot(file ? { path: file } : {}));
  const image = png.decode(bytes);
  image.scale = image.width / page.viewport().width;
  return image;
}

/// Where a colour shows inside a band of the screen (fractions of its height), in CSS pixels.
function spot(image, rgb, top = 0, bottom = 1, tolerance = 24, least = 2000) {
  const band = { ...image, pixels: image.pixels, top: Math.floor(top * image.height), bottom: Math.ceil(bottom * image.height) };
  const found = png.findColour(band, rgb, tolerance);
  if (!found || found.count < least) return null;
  return { x: found.x / image.scale, y: found.y / image.scale };
}

async function stopwatch(fn) {
  const t = process.hrtime.bigint();
  const result = await fn();
  return [result, Number(process.hrtime.bigint() - t) / 1e6];
}

module.exports = { PHONE, launch, phonePage, sleep, waitUntil, waitForLine, waitForFirstFrame, tap, drag, look, spot, stopwatch };

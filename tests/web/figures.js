// The web build's figures, printed (never asserted): bytes the first load transfers as the
// server sends them (gzip), the time from navigation to the first drawn frame and a race's frame
// time on the heaviest level at the phone's size (each beside the desktop build's offscreen
// window at the same size, in the same run), and the WebAssembly heap's peak over a bot run.
//
//   node figures.js   (make web-figures: builds both, serves build/web, runs this)
//   STRANDSAUR_FIGURE_LEVELS=20 (the bot run's length), STRANDSAUR_FIGURE_COURSE=Map16
'use strict';
const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const b = require('./browser');

const root = path.resolve(__dirname, '..', '..');
const desktop = path.join(root, 'build', 'release', 'strandsaur');
const course = process.env.STRANDSAUR_FIGURE_COURSE || 'Map16';
const botLevels = parseInt(process.env.STRANDSAUR_FIGURE_LEVELS || '20', 10);
const size = `${Math.round(b.PHONE.width * b.PHONE.deviceScaleFactor)}x${Math.round(b.PHONE.height * b.PHONE.deviceScaleFactor)}`;

function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'scripts', 'web-serve.py'), '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.on('data', (d) => {
      const m = /at (http\S+)/.exec(String(d));
      if (m) resolve({ server, url: m[1] });
    });
    server.on('exit', () => reject(new Error('the server stopped')));
  });
}

// Seconds the desktop build takes for `frames` frames of the offscreen window at the phone's size.
function desktopRun(frames, extra) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'strandsaur-figures-'));
  const t = process.hrtime.bigint();
  const r = spawnSync(desktop, ['--screenshot', path.join(data, 'shot.png'), '--frames', String(frames), '--size', size,
                                '--quiet', '--seed', '7', '--data-dir', data, ...extra], { encoding: 'utf8' });
  const seconds = Number(process.hrtime.bigint() - t) / 1e9;
  fs.rmSync(data, { recursive: true, force: true });
  if (r.status !== 0) throw new Error(`desktop run failed: ${r.stderr}`);
  return seconds;
}

// Mean milliseconds between the page's animation frames over `ms`.
async function pageFrameTime(page, ms) {
  return page.evaluate((ms) => new Promise((resolve) => {
    const stamps = [];
    const start = performance.now();
    const tick = (t) => {
      stamps.push(t);
      if (t - start < ms) requestAnimationFrame(tick);
      else resolve((stamps[stamps.length - 1] - stamps[0]) / (stamps.length - 1));
    };
    requestAnimationFrame(tick);
  }), ms);
}

async function main() {
  const { server, url } = await serve();
  const faults = [];
  try {
    // 1. The first load: every response's bytes on the wire.
    let browser = await b.launch();
    let page = await b.phonePage(browser, faults);
    await page.cdp.send('Network.enable');
    await page.cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    const names = new Map();
    const sizes = new Map();
    page.cdp.on('Network.responseReceived', (e) => names.set(e.requestId, new URL(e.response.url).pathname));
    page.cdp.on('Network.loadingFinished', (e) => {
      const name = names.get(e.requestId) || '?';
      sizes.set(name, (sizes.get(name) || 0) + e.encodedDataLength);
    });
    await page.goto(url);
    await b.waitForFirstFrame(page);
    const firstFrame = await page.evaluate(() => window.strandsaurPage.firstFrameMs);
    await b.sleep(3000);  // the service worker's own copy is not the page's load
    let total = 0;
    console.log('first load, bytes on the wire (gzip as the server sends them):');
    for (const [name, bytes] of [...sizes.entries()].sort((x, y) => y[1] - x[1])) {
      console.log(`  ${name.padEnd(24)} ${bytes.toLocaleString('en')}`);
      total += bytes;
    }
    console.log(`  ${'total'.padEnd(24)} ${total.toLocaleString('en')} (goal: at most 6,000,000)`);
    await browser.close();

    // 2. Time to the first drawn frame: the page in chromium and the desktop's offscreen window.
    const desktopFirst = desktopRun(1, []);
    console.log(`first frame: page ${Math.round(firstFrame)} ms after navigation; desktop offscreen window ${Math.round(desktopFirst * 1000)} ms from start (${size})`);

    // 3. A race's frame time on the heaviest level at the phone's size.
    browser = await b.launch();
    page = await b.phonePage(browser, faults);
    await page.goto(`${url}?autoplay=1&levels=1&seed=7&course=${course}&offline=0`);
    await b.waitForFirstFrame(page);
    await b.waitForLine(page, /^\[Game\] level .* loaded$/, 30000);
    await b.waitForLine(page, /^summon: /, 60000);
    await b.sleep(4000);
    const pageFrame = await pageFrameTime(page, 5000);
    await browser.close();
    const short = desktopRun(120, ['--course', course, '--race', 'Sicklefoot']);
    const long = desktopRun(720, ['--course', course, '--race', 'Sicklefoot']);
    console.log(`race frame time on ${course}: page ${pageFrame.toFixed(2)} ms between animation frames (the browser's pace caps it at its display's rate); desktop offscreen window ${((long - short) / 600 * 1000).toFixed(2)} ms a frame (${size}, frames 120 to 720 of a race by Sicklefoot)`);

    // 4. The heap's peak over a bot run: the allocator's top (it only rises) and the memory the
    //    page holds for the module (which only grows).
    browser = await b.launch();
    page = await b.phonePage(browser, faults);
    await page.goto(`${url}?autoplay=1&levels=${botLevels}&seed=7&offline=0`);
    await b.waitUntil(page, 'window.strandsaurPage.ended !== null', botLevels * 120000, 2000);
    const heap = await page.evaluate(() => ({
      top: Module.HEAPU32[Module._emscripten_get_sbrk_ptr() >> 2],
      memory: Module.HEAP8.length,
    }));
    const played = page.lines.filter((l) => /^level \d+ /.test(l)).length;
    const mib = (n) => (n / 1048576).toFixed(1);
    console.log(`WebAssembly heap over ${played} levels by the bot: peak ${mib(heap.top)} MiB in use (static data and stack included), memory ${mib(heap.memory)} MiB`);
    await browser.close();
    if (faults.length) console.log(`console faults seen: ${faults.join(' | ')}`);
  } finally {
    server.kill();
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});

// Shared by the web tests and the web benchmark: a static file server on
// 127.0.0.1, headless Chromium through puppeteer-core, the desktop reference
// screens, PNG reading and pixel comparisons.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';

// Every file of a built site (scripts/web.sh), as the page's service
// worker keeps them.
export const SITE_FILES = [
  'index.html', 'layout.js', 'touch.js', 'touch.css', 'screen.js', 'sound.js', 'sw.js', 'manifest.webmanifest',
  'icons/pebbleheart-16.png', 'icons/pebbleheart-32.png', 'icons/pebbleheart-192.png', 'icons/pebbleheart-512.png',
  'pebbleheart.js', 'pebbleheart.wasm', 'pebbleheart.data',
];

export const WIDTH = 1200;
export const HEIGHT = 600;
export const SKIP = 77;

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves the files of dir (nothing above it) on 127.0.0.1 at a free port;
// with gzip, compresses every answer for a client that accepts it, as a
// production server would; the files named in missing answer 404; with
// slowMs, every file of more than 64 KiB is sent in 16 parts that far apart,
// as over a slow line. Resolves to { url, close(), stats }, where stats.sent
// counts the body bytes put on the wire.
export function serve(dir, { gzip = false, missing = [], slowMs = 0 } = {}) {
  const root = path.resolve(dir);
  const cache = new Map();
  const stats = { sent: 0 };
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = path.resolve(root, '.' + (name.endsWith('/') ? name + 'index.html' : name));
    if ((req.method !== 'GET' && req.method !== 'HEAD') || !file.startsWith(root + path.sep) ||
        missing.includes(path.basename(file)) ||
        !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    let body = fs.readFileSync(file);
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' };
    if (gzip && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      if (!cache.has(file)) cache.set(file, zlib.gzipSync(body, { level: 9 }));
      body = cache.get(file);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    if (req.method === 'GET' && slowMs > 0 && body.length > 65536) {
      stats.sent += body.length;
      const part = Math.ceil(body.length / 16);
      let at = 0;
      const next = () => {
        if (res.destroyed) return;
        res.write(body.subarray(at, at + part));
        at += part;
        if (at < body.length) setTimeout(next, slowMs); else res.end();
      };
      next();
    } else if (req.method === 'GET') {
      stats.sent += body.length;
      res.end(body);
    } else {
      res.end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/`,
        stats,
        close: () => new Promise((done) => { server.closeAllConnections?.(); server.close(() => done()); }),
      });
    });
  });
}

// Debian's chromium, or the one PEBBLE_CHROMIUM names.
export function findChromium() {
  const candidates = [process.env.PEBBLE_CHROMIUM, 'chromium', 'chromium-browser'].filter(Boolean);
  for (const c of candidates) {
    if (c.includes('/')) {
      if (fs.existsSync(c)) return c;
      continue;
    }
    const found = spawnSync('sh', ['-c', `command -v ${c}`], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  return null;
}

// Headless Chromium on a fresh profile that talks to nothing but the test
// server, its window one where the page shows the game at its own 1200 x
// 600 pixels (the header above it). webgl: WebGL on SwiftShader, Chromium's
// software GPU, which then also composites the page (with the GPU switched
// off altogether, Chromium would read every WebGL frame back on the page's
// own thread, about 10 ms a frame); otherwise no GPU and no WebGL at all.
// extraArgs: further switches.
export async function launchBrowser({ webgl = true, extraArgs = [] } = {}) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('chromium is not installed (apt-get install chromium, or set PEBBLE_CHROMIUM)');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pebble-chromium-'));
  const args = [
    '--headless', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', `--user-data-dir=${profile}`, '--window-size=1200,656',
    ...(webgl ? ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] : ['--disable-gpu', '--disable-3d-apis']), ...extraArgs,
  ];
  // Chromium's sandbox refuses to run as root; the players of this game are
  // not root, so the flag is passed only then.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath, headless: true, args, defaultViewport: { width: 1200, height: 656 } });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Everything that goes wrong on a page: console errors, uncaught exceptions,
// failed requests and answers of 400 or more.
export function watchPage(page) {
  const problems = [];
  const log = [];
  page.on('console', (m) => {
    log.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`uncaught: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
  return { problems, log };
}

// The start of a test that plays the built site: its arguments (the site
// folder, the desktop reference program web_screen_reference, the output
// folder) checked, the output folder emptied, and the desktop reference
// screens, on OpenGL or else the software renderer. Exits with SKIP where
// neither can be had.
export function startSiteTest(script) {
  const [site, referenceProgram, out] = process.argv.slice(2);
  if (!out) {
    console.error(`usage: node ${script} <site folder> <web_screen_reference> <output folder>`);
    process.exit(2);
  }
  for (const f of SITE_FILES) {
    if (!fs.existsSync(path.join(site, f))) {
      console.error(`${site} has no ${f}: run ./scripts/web.sh first`);
      process.exit(1);
    }
  }
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(out, { recursive: true });
  const ref = desktopReference(referenceProgram, path.join(out, 'desktop'), 'opengl') ||
    desktopReference(referenceProgram, path.join(out, 'desktop'), 'software');
  if (!ref) {
    console.log('SKIP: no desktop renderer could be had for the reference');
    process.exit(SKIP);
  }
  return { site, out, ref };
}

// Runs the desktop build of the screen script for one renderer into dir;
// null when that renderer cannot be had on this machine.
export function desktopReference(program, dir, renderer) {
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const run = spawnSync(program, [dir, renderer], {
    encoding: 'utf8', timeout: 120000,
    env: { ...process.env, ALSOFT_DRIVERS: 'null', SDL_AUDIODRIVER: 'dummy' },
  });
  if (run.status === SKIP) return null;
  if (run.status !== 0) {
    throw new Error(`${program} ${renderer} exited with ${run.status ?? run.signal}:\n${run.stdout}\n${run.stderr}`);
  }
  const screens = {};
  for (const f of fs.readdirSync(dir)) {
    if (f.endsWith('.png')) screens[f.slice(0, -4)] = readPng(path.join(dir, f));
  }
  screens.renderer = fs.readFileSync(path.join(dir, 'renderer.txt'), 'utf8').trim();
  return screens;
}

export function readPng(fileOrBuffer) {
  const png = PNG.sync.read(Buffer.isBuffer(fileOrBuffer) ? fileOrBuffer : fs.readFileSync(fileOrBuffer));
  return { width: png.width, height: png.height, data: png.data };
}

export function writePng(file, image) {
  const png = new PNG({ width: image.width, height: image.height });
  image.data.copy ? image.data.copy(png.data) : png.data.set(image.data);
  fs.writeFileSync(file, PNG.sync.write(png));
}

// The canvas as the player sees it (the composited page, with whatever lies
// over it, not a read-back of the game's own buffer), at the game's own
// 1200 x 600 also where the page shows it smaller or larger. box: where the
// canvas is on the page ({ x, y, width, height }), when known; finding it
// otherwise runs a script in the page, and puppeteer lends each such run the
// gesture of a player touching the page.
export async function canvasShot(page, box = null) {
  if (!box) box = await (await page.$('#canvas')).boundingBox();
  const clip = { x: box.x, y: box.y, width: box.width, height: box.height };
  if (Math.abs(box.width - WIDTH) > 0.5) clip.scale = WIDTH / box.width;
  const bytes = await page.screenshot({ clip });
  return readPng(Buffer.from(bytes));
}

// The canvas's own pixels, its backing store as the game's layer last
// presented it (a 2D canvas: the layer's software canvas), read through
// evaluate (one that lends the page no user gesture, see
// evaluateUntouched).
export async function canvasPixels(evaluate) {
  const url = await evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
  return readPng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

// A screenshot of the whole page at the device's own pixels. (Taken
// through puppeteer's own session, which holds the emulated device: a
// screenshot through another session comes out at one pixel a CSS pixel,
// and one with a scale there drops the emulated device scale for good.)
export async function pageShot(page) {
  return readPng(Buffer.from(await page.screenshot()));
}

// The frame sharp-scaled to w x h, as a window of another size must show
// it: enlarged by nearest neighbour to the next whole multiple, then
// sampled linearly at each pixel's centre (clamped at the edges).
export function sharpScaled(frame, w, h) {
  const k = Math.max(1, Math.ceil(w / frame.width), Math.ceil(h / frame.height));
  const W = frame.width * k, H = frame.height * k;
  const data = Buffer.alloc(w * h * 4);
  const texel = (x, y, c) => {
    x = Math.min(Math.max(x, 0), W - 1);
    y = Math.min(Math.max(y, 0), H - 1);
    return frame.data[((Math.floor(y / k) * frame.width) + Math.floor(x / k)) * 4 + c];
  };
  for (let y = 0; y < h; y++) {
    const v = (y + 0.5) * H / h - 0.5, y0 = Math.floor(v), ty = v - y0;
    for (let x = 0; x < w; x++) {
      const u = (x + 0.5) * W / w - 0.5, x0 = Math.floor(u), tx = u - x0;
      const i = (y * w + x) * 4;
      for (let c = 0; c < 3; c++) {
        const top = texel(x0, y0, c) * (1 - tx) + texel(x0 + 1, y0, c) * tx;
        const bottom = texel(x0, y0 + 1, c) * (1 - tx) + texel(x0 + 1, y0 + 1, c) * tx;
        data[i + c] = Math.round(top * (1 - ty) + bottom * ty);
      }
      data[i + 3] = 255;
    }
  }
  return { width: w, height: h, data };
}

// Per-channel comparison of a and b inside region {x, y, w, h} (the whole
// picture without one): the largest difference, and how many pixels differ
// by more than tol in some channel.
export function compare(a, b, tol, region = { x: 0, y: 0, w: a.width, h: a.height }) {
  if (a.width !== b.width || a.height !== b.height) {
    return { maxDiff: 255, over: region.w * region.h, fraction: 1, sizes: `${a.width}x${a.height} vs ${b.width}x${b.height}` };
  }
  let maxDiff = 0;
  let over = 0;
  for (let y = region.y; y < region.y + region.h; y++) {
    for (let x = region.x; x < region.x + region.w; x++) {
      const i = (y * a.width + x) * 4;
      let d = 0;
      for (let c = 0; c < 3; c++) d = Math.max(d, Math.abs(a.data[i + c] - b.data[i + c]));
      if (d > maxDiff) maxDiff = d;
      if (d > tol) over++;
    }
  }
  return { maxDiff, over, fraction: over / (region.w * region.h) };
}

// The pixels that are pure white in ref inside region (the game's white
// text, which covers whatever lies beneath it): the share of them that is
// near-white in shot, and the share of the region's other pixels that is.
export function whiteText(shot, ref, region) {
  let text = 0, textWhite = 0, rest = 0, restWhite = 0;
  for (let y = region.y; y < region.y + region.h; y++) {
    for (let x = region.x; x < region.x + region.w; x++) {
      const i = (y * ref.width + x) * 4;
      const refWhite = ref.data[i] === 255 && ref.data[i + 1] === 255 && ref.data[i + 2] === 255;
      const shotWhite = shot.data[i] >= 250 && shot.data[i + 1] >= 250 && shot.data[i + 2] >= 250;
      if (refWhite) { text++; if (shotWhite) textWhite++; } else { rest++; if (shotWhite) restWhite++; }
    }
  }
  return { text, matched: text ? textWhite / text : 0, stray: rest ? restWhite / rest : 0 };
}

export function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}

// Polls fn until it returns a truthy value or timeoutMs runs out.
export async function waitFor(fn, timeoutMs, everyMs = 100) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) return v;
    await sleep(everyMs);
  }
}

// Takes canvas shots (take(), or canvasShot(page) for a page) until
// test(shot) holds (or the time runs out); the last shot is written to file.
export async function waitForShot(take, file, test, timeoutMs = 15000) {
  if (typeof take !== 'function') {
    const page = take;
    take = () => canvasShot(page);
  }
  let shot = null;
  const ok = await waitFor(async () => {
    shot = await take();
    return test(shot);
  }, timeoutMs, 150);
  writePng(file, shot);
  return { ok: !!ok, shot };
}

// A game controller the page sees, in the browser's standard layout
// (buttons 0 south, 1 east, 12 to 15 the D-pad up, down, left, right; axes 0
// and 1 the left stick): navigator.getGamepads answers with it once it is
// connected, and connecting fires gamepadconnected, as a browser does at a
// pad's first button press. Every change stamps it with a new timestamp, as
// a browser does.
export function installTestPad() {
  const pad = {
    id: 'Pebbleheart Test Pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  let connected = false;
  const changed = () => { pad.timestamp = performance.now(); };
  navigator.getGamepads = () => [connected ? pad : null, null, null, null];
  window.testPad = {
    connect() {
      connected = true;
      changed();
      const e = new Event('gamepadconnected');
      e.gamepad = pad;
      window.dispatchEvent(e);
    },
    button(i, down) { pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; changed(); },
    axis(i, value) { pad.axes[i] = value; changed(); },
  };
}

// Counts the sounds page starts from its next load on (WebAudio buffer
// sources). Resolves to a function that tells the state of the game's audio
// context ('none' before there is one) and how many sounds have started,
// asking the page through evaluate (page.evaluate unless given).
export async function countSounds(page) {
  await page.evaluateOnNewDocument(() => {
    window.soundsStarted = [];
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      window.soundsStarted.push(this.buffer ? this.buffer.length : 0);
      return start.apply(this, args);
    };
  });
  return (evaluate = (fn) => page.evaluate(fn)) => evaluate(() => ({
    context: window.AL && AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none',
    started: window.soundsStarted.length,
  }));
}

// Runs fn(...args) in the page as the DevTools protocol's session cdp
// would, without the user gesture that puppeteer's page.evaluate lends every
// call: a page probed this way has not been touched until a test touches it,
// so the browser keeps it silent until then, as it would for a player.
export async function evaluateUntouched(cdp, fn, ...args) {
  const answer = await cdp.send('Runtime.evaluate', {
    expression: `(${fn})(...${JSON.stringify(args)})`, returnByValue: true, awaitPromise: true,
  });
  if (answer.exceptionDetails) throw new Error(`in the page: ${answer.exceptionDetails.exception?.description || answer.exceptionDetails.text}`);
  return answer.result.value;
}

// A small reporter: every check prints ok/FAIL; finish() prints the totals
// and sets the exit status.
export function reporter(name) {
  let passed = 0;
  const failed = [];
  return {
    check(ok, what, detail = '') {
      if (ok) passed++; else failed.push(what);
      console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ` (${detail})` : ''}`);
      return ok;
    },
    finish() {
      console.log(`${name}: ${passed} passed, ${failed.length} failed`);
      process.exitCode = failed.length ? 1 : 0;
    },
  };
}

// Benchmark of the web version (not a test: it asserts nothing). Serves
// build-web/site on 127.0.0.1 with gzip, as a production server would,
// opens it in headless Chromium and measures, per renderer (software WebGL,
// and the layer's canvas with WebGL switched off):
//   - the time from navigation to the first frame the game presents;
//   - the bytes transferred (gzip) and each file's size;
//   - in play, while walking: frames per second, the time between frames
//     (p50, p95, worst), the game's own work per frame (from the layer, the
//     time from getting control back from the browser to yielding again),
//     and all the main thread's work per frame (Chromium's TaskDuration).
// Each renderer runs `runs` times (alternating); the medians are printed as
// a Markdown table for bench/RESULTS.md.
//
// Usage: node bench/web_bench.mjs [site folder] [runs] [seconds of play]
// (defaults build-web/site, 3, 10). Needs ./scripts/web.sh and
// `npm ci` in tests/web first.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { launchBrowser, serve, sleep, waitFor } from '../tests/web/lib.mjs';

const site = process.argv[2] || 'build-web/site';
const runs = Number(process.argv[3] || 3);
const playSeconds = Number(process.argv[4] || 10);

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? (v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2) : NaN;
}
function percentile(values, p) {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.min(v.length - 1, Math.floor((p / 100) * v.length))];
}

async function press(page, key, holdMs) {
  await page.keyboard.down(key);
  await sleep(holdMs);
  await page.keyboard.up(key);
}

async function measure(webgl) {
  const server = await serve(site, { gzip: true });
  const browser = await launchBrowser({ webgl });
  try {
    const page = await browser.newPage();
    // Records every frame the game presents: the page's own Module is
    // wrapped as it is set.
    await page.evaluateOnNewDocument(() => {
      window.benchFrames = [];
      let module;
      Object.defineProperty(window, 'Module', {
        configurable: true,
        get: () => module,
        set: (m) => {
          module = m;
          if (!m || m.benchWrapped) return;  // the game's script sets it again
          m.benchWrapped = true;
          let own = m.onGameFrame;
          // The page assigns its own onGameFrame after setting Module, and
          // the game's script copies Module's fields back onto it (the
          // recording one among them): the page's is kept and called from
          // the recording one.
          const recording = function (workMs) {
            window.benchFrames.push([performance.now(), workMs]);
            if (own) own.call(this, workMs);
          };
          Object.defineProperty(m, 'onGameFrame', {
            configurable: true,
            enumerable: true,
            get: () => recording,
            set: (f) => {
              if (f !== recording) own = f;
            },
          });
        },
      });
    });
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    await page.goto(server.url, { waitUntil: 'load' });
    await waitFor(() => page.evaluate(() => window.benchFrames.length > 0), 30000, 20);
    const firstFrameMs = await page.evaluate(() => window.benchFrames[0][0]);
    const sentAtStart = server.stats.sent;
    const renderer = await page.evaluate(() => {
      const c = document.createElement('canvas');
      return c.getContext('webgl') ? 'WebGL' : 'canvas';
    });

    await sleep(500);
    await press(page, 'z', 150);
    await sleep(1200);
    await press(page, 'z', 150);
    await sleep(1000);

    const taskDuration = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const from = await page.evaluate(() => window.benchFrames.length);
    const task0 = await taskDuration();
    const end = Date.now() + playSeconds * 1000;
    // Walking scrolls the whole view every frame: right, then back left.
    for (let i = 0; Date.now() < end; i++) await press(page, i % 2 ? 'ArrowLeft' : 'ArrowRight', 900);
    const task1 = await taskDuration();
    const frames = await page.evaluate((k) => window.benchFrames.slice(k), from);

    const intervals = [];
    for (let i = 1; i < frames.length; i++) intervals.push(frames[i][0] - frames[i - 1][0]);
    const spanMs = frames[frames.length - 1][0] - frames[0][0];
    return {
      renderer,
      firstFrameMs,
      transferred: sentAtStart,
      fps: ((frames.length - 1) * 1000) / spanMs,
      p50: percentile(intervals, 50),
      p95: percentile(intervals, 95),
      worst: Math.max(...intervals),
      workP50: percentile(frames.map((f) => f[1]), 50),
      workP95: percentile(frames.map((f) => f[1]), 95),
      mainThreadPerFrame: ((task1 - task0) * 1000) / (frames.length - 1),
    };
  } finally {
    await browser.close();
    await server.close();
  }
}

const sizes = {};
for (const f of ['index.html', 'pebbleheart.js', 'pebbleheart.wasm', 'pebbleheart.data']) {
  const bytes = fs.readFileSync(path.join(site, f));
  sizes[f] = { raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
}
const results = { WebGL: [], canvas: [] };
for (let i = 0; i < runs; i++) {
  for (const webgl of [true, false]) {
    const m = await measure(webgl);
    results[m.renderer].push(m);
    console.error(`run ${i + 1} ${m.renderer}: first frame ${m.firstFrameMs.toFixed(0)} ms, ${m.fps.toFixed(1)} fps, ` +
      `p50 ${m.p50.toFixed(1)} p95 ${m.p95.toFixed(1)} worst ${m.worst.toFixed(1)} ms, game work ${m.workP50.toFixed(2)} ms, ` +
      `main thread ${m.mainThreadPerFrame.toFixed(2)} ms a frame`);
  }
}

const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
console.log('| File | Size | gzip -9 |');
console.log('|---|---|---|');
let wjd = 0;
for (const [f, s] of Object.entries(sizes)) {
  console.log(`| ${f} | ${kb(s.raw)} | ${kb(s.gzip)} |`);
  if (f !== 'index.html') wjd += s.gzip;
}
console.log(`| .wasm + .js + .data | | ${kb(wjd)} |`);
console.log('');
console.log(`Medians of ${runs} runs each, ${playSeconds} s of walking:`);
console.log('');
console.log('| What | WebGL (SwiftShader) | Canvas (no WebGL) |');
console.log('|---|---|---|');
const row = (label, key, digits, unit) => {
  const cell = (r) => (results[r].length ? `${median(results[r].map((m) => m[key])).toFixed(digits)}${unit}` : 'n/a');
  console.log(`| ${label} | ${cell('WebGL')} | ${cell('canvas')} |`);
};
row('navigation to first game frame', 'firstFrameMs', 0, ' ms');
row('bytes transferred (gzip, whole site)', 'transferred', 0, ' B');
row('frames per second in play', 'fps', 1, '');
row('time between frames, p50', 'p50', 1, ' ms');
row('time between frames, p95', 'p95', 1, ' ms');
row('time between frames, worst', 'worst', 1, ' ms');
row('game\'s work per frame, p50', 'workP50', 2, ' ms');
row('game\'s work per frame, p95', 'workP95', 2, ' ms');
row('main-thread work per frame (all tasks)', 'mainThreadPerFrame', 2, ' ms');

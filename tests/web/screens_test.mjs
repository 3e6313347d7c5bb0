// The web build draws what the desktop build draws. The scripted screen
// program (screen_script.cpp) runs in headless Chromium, first on WebGL and
// then with WebGL switched off, where the layer must fall back to its own
// canvas; each run's screens (title, instructions, play before and after a
// walk, status) must equal those of the desktop build on the matching
// renderer (OpenGL, software) to 2/255 in every channel of every pixel. On
// the canvas the page's canvas is read back after each of those frames too,
// at the sizes the script asks the page for: it must show the frame the
// layer drew, exactly at its own size and at twice it, sharp-scaled to
// within 2/255 when shrunk, every pixel opaque, also after the resizes.
//
// Usage: node screens_test.mjs <check-site folder> <web_screen_reference> <output folder>
// Exit status 0 passed, 1 failed, 77 skipped (no renderer could be had).
import fs from 'node:fs';
import path from 'node:path';

import {
  SKIP, compare, desktopReference, launchBrowser, readPng, reporter, serve, sharpScaled, waitFor, watchPage, writePng,
} from './lib.mjs';

const [site, referenceProgram, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node screens_test.mjs <check-site folder> <web_screen_reference> <output folder>');
  process.exit(2);
}
if (!fs.existsSync(path.join(site, 'pebbleheart.wasm'))) {
  console.error(`${site} holds no web build: run ./scripts/web.sh --check first`);
  process.exit(1);
}
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });

const TOLERANCE = 2;
const SCREENS = ['title', 'instructions', 'play-start', 'play', 'status'];
// The page's canvas at each screen, in device pixels, as the script asks
// for it (screen_script.cpp).
const PAGE_SIZES = {
  title: [1200, 600], instructions: [1000, 500], 'play-start': [2400, 1200], play: [1200, 600], status: [1200, 600],
};
const RUNS = [
  { name: 'webgl', webgl: true, desktop: 'opengl', layerRenderer: 'opengles2' },
  { name: 'canvas', webgl: false, desktop: 'software', layerRenderer: 'software' },
];

const r = reporter('web_screens');
const server = await serve(site);
let ran = 0;
try {
  for (const run of RUNS) {
    const reference = desktopReference(referenceProgram, path.join(out, `desktop-${run.desktop}`), run.desktop);
    if (!reference) {
      console.log(`skip ${run.name}: the desktop ${run.desktop} renderer cannot be had here`);
      continue;
    }
    ran++;
    const browser = await launchBrowser({ webgl: run.webgl });
    try {
      const page = await browser.newPage();
      const watch = watchPage(page);
      await page.goto(server.url, { waitUntil: 'load' });
      const done = await waitFor(() => page.evaluate(() => !!(window.Module && Module.screenCheck && Module.screenCheck.done)), 90000, 200);
      r.check(done, `${run.name}: the scripted run finished in the browser`);
      const result = await page.evaluate(() => {
        const c = Module.screenCheck || { shots: {} };
        const base64 = (bytes) => {
          let s = '';
          for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
          return btoa(s);
        };
        const shots = {}, pages = {};
        for (const k in c.shots) shots[k] = base64(c.shots[k]);
        for (const k in c.pages || {}) pages[k] = { width: c.pages[k].width, height: c.pages[k].height, data: base64(c.pages[k].data) };
        return { renderer: c.renderer, shots, pages };
      });
      r.check(result.renderer === run.layerRenderer, `${run.name}: the layer draws with ${run.layerRenderer}`, `it says ${result.renderer}`);
      for (const screen of SCREENS) {
        if (!r.check(!!result.shots[screen] && !!reference[screen], `${run.name}: ${screen} captured on both builds`)) continue;
        const web = readPng(Buffer.from(result.shots[screen], 'base64'));
        writePng(path.join(out, `${run.name}-${screen}.png`), web);
        const d = compare(web, reference[screen], TOLERANCE);
        r.check(d.over === 0, `${run.name}: ${screen} equals the desktop ${run.desktop} frame to ${TOLERANCE}/255`,
          `largest difference ${d.maxDiff}, ${d.over} pixels over${d.sizes ? `, ${d.sizes}` : ''}`);
        if (run.webgl) continue;
        const p = result.pages[screen];
        const [w, h] = PAGE_SIZES[screen];
        if (!r.check(!!p && p.width === w && p.height === h, `${run.name}: the page's canvas at ${screen} is ${w} x ${h}`,
          p ? `${p.width} x ${p.height}` : 'not read')) continue;
        const shown = { width: w, height: h, data: Buffer.from(p.data, 'base64') };
        writePng(path.join(out, `${run.name}-${screen}-page.png`), shown);
        let translucent = 0;
        for (let i = 3; i < shown.data.length; i += 4) translucent += shown.data[i] !== 255;
        const whole = w % web.width === 0 && h % web.height === 0;
        const tolerance = whole ? 0 : TOLERANCE;
        const e = compare(shown, sharpScaled(web, w, h), tolerance);
        r.check(e.over === 0 && translucent === 0,
          `${run.name}: the page shows the ${screen} frame at ${w} x ${h} to ${tolerance}/255, opaque`,
          `largest difference ${e.maxDiff}, ${e.over} pixels over, ${translucent} not opaque`);
      }
      const ended = await waitFor(() => page.evaluate(() => document.getElementById('message').textContent.includes('ended')), 10000);
      r.check(ended, `${run.name}: the page says the game has ended after the close request`);
      r.check(watch.problems.length === 0, `${run.name}: no error reached the browser console`, watch.problems.join('; '));
      fs.writeFileSync(path.join(out, `${run.name}-console.txt`), watch.log.join('\n') + '\n');
    } finally {
      await browser.close();
    }
  }
} finally {
  await server.close();
}
if (ran === 0) {
  console.log('SKIP: no desktop renderer could be had for the reference');
  process.exit(SKIP);
}
r.finish();

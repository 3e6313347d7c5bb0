// The web build draws what the desktop build draws. The scripted screen
// program (screen_script.cpp) runs in headless Chromium, first on WebGL and
// then with WebGL switched off, where the layer must fall back to its own
// canvas; each run's screens (title, instructions, play before and after a
// walk, status) must equal those of the desktop build on the matching
// renderer (OpenGL, software) to 2/255 in every channel of every pixel.
//
// Usage: node screens_test.mjs <check-site folder> <web_screen_reference> <output folder>
// Exit status 0 passed, 1 failed, 77 skipped (no renderer could be had).
import fs from 'node:fs';
import path from 'node:path';

import { SKIP, compare, desktopReference, launchBrowser, readPng, reporter, serve, waitFor, watchPage, writePng } from './lib.mjs';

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
        const shots = {};
        for (const k in c.shots) {
          let s = '';
          const bytes = c.shots[k];
          for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
          shots[k] = btoa(s);
        }
        return { renderer: c.renderer, shots };
      });
      r.check(result.renderer === run.layerRenderer, `${run.name}: the layer draws with ${run.layerRenderer}`, `it says ${result.renderer}`);
      for (const screen of SCREENS) {
        if (!r.check(!!result.shots[screen] && !!reference[screen], `${run.name}: ${screen} captured on both builds`)) continue;
        const web = readPng(Buffer.from(result.shots[screen], 'base64'));
        writePng(path.join(out, `${run.name}-${screen}.png`), web);
        const d = compare(web, reference[screen], TOLERANCE);
        r.check(d.over === 0, `${run.name}: ${screen} equals the desktop ${run.desktop} frame to ${TOLERANCE}/255`,
          `largest difference ${d.maxDiff}, ${d.over} pixels over${d.sizes ? `, ${d.sizes}` : ''}`);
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

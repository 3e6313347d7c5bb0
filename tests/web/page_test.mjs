// The page around the game, in headless Chromium: the game as large as the
// window allows at the device's own pixels, whatever the window's size and
// device scale, and what it shows there (the still frame of the real-window
// tests, tests/e2e/still_frame.cpp, with its one-pixel stripes: every row
// and column of it, sharp-scaled); the fullscreen button, reached and pressed from the
// keyboard; the web app manifest as Chromium reads it, with its icons; the
// site played again with the server stopped (the service worker's copies);
// and sound for a player who presses only a game controller's button.
//
// Usage: node page_test.mjs <site folder> <web_screen_reference> <output folder> <still-site folder>
import fs from 'node:fs';
import path from 'node:path';

import {
  canvasPixels, compare, countSounds, evaluateUntouched, installTestPad, launchBrowser, readPng, reporter, serve,
  sharpScaled, sleep, startSiteTest, waitFor, waitForShot, watchPage, writePng,
} from './lib.mjs';
import { recognizers } from './recognize.mjs';

const { site, out, ref } = startSiteTest('page_test.mjs');
const stillSite = process.argv[5];
if (!stillSite || !fs.existsSync(path.join(stillSite, 'pebbleheart.wasm'))) {
  console.error(`${stillSite} holds no still frame: run ./scripts/web.sh --check first`);
  process.exit(1);
}
const r = reporter('web_page');
const { isTitle } = recognizers(ref);

// The canvas as laid out, and the size in device pixels the page asks the
// game's layer to present at.
const canvasBox = (page) => page.evaluate(() => {
  const c = document.getElementById('canvas').getBoundingClientRect();
  return { x: c.x, y: c.y, w: c.width, h: c.height, pixels: window.Module && Module.canvasPixelSize };
});

async function started(page) {
  return waitFor(() => page.evaluate(() => document.getElementById('overlay').hidden), 30000);
}

// Window sizes and device scales: the game's box in CSS pixels and the
// backing store it asks for in device pixels.
const SIZES = [
  { width: 1920, height: 1080, scale: 1, device: [1920, 960] },
  { width: 2560, height: 1440, scale: 1, device: [2560, 1280] },
  { width: 1000, height: 600, scale: 1, device: [1000, 500] },
  { width: 1536, height: 864, scale: 1.25, device: [1920, 960] },
  { width: 820, height: 1180, scale: 2, device: [1640, 820] },
];

async function sizes(browser, server) {
  const page = await browser.newPage();
  try {
    for (const s of SIZES) {
      await page.setViewport({ width: s.width, height: s.height, deviceScaleFactor: s.scale });
      await page.goto(server.url, { waitUntil: 'load' });
      const up = await started(page);
      const box = await waitFor(async () => {
        const b = await canvasBox(page);
        return b.pixels && b.pixels.width === s.device[0] && b.pixels.height === s.device[1] && b;
      }, 5000) || await canvasBox(page);
      const name = `${s.width} x ${s.height} at device scale ${s.scale}`;
      r.check(up && Math.round(box.w * s.scale) === s.device[0] && Math.round(box.h * s.scale) === s.device[1] &&
        box.pixels?.width === s.device[0] && box.pixels?.height === s.device[1],
      `${name}: the game is ${s.device[0]} x ${s.device[1]} device pixels, the largest the page allows`,
      `canvas ${box.w} x ${box.h} CSS px at (${box.x}, ${box.y}), asks for ${JSON.stringify(box.pixels)}`);
      fs.writeFileSync(path.join(out, `size-${s.width}x${s.height}@${s.scale}.png`), await page.screenshot());
    }
  } finally {
    await page.close();
  }
}

// The still frame at the page's sizes: the canvas's backing store, which
// the page lays out one to one on the device's pixels, against the frame
// at its own size sharp-scaled to that store's size (within 2/255), its
// one-pixel stripes and checker included: no row or column goes missing,
// none comes out wider than its neighbours by more than a pixel, nothing
// is blurred beyond a pixel's edge.
const STILL_SIZES = [
  { width: 1000, height: 600, scale: 1 },
  { width: 1536, height: 864, scale: 1.25 },
  { width: 820, height: 1180, scale: 2 },
  { width: 1920, height: 1080, scale: 1 },
];
async function stillFrame(browser) {
  const server = await serve(stillSite);
  const page = await browser.newPage();
  try {
    const cdp = await page.target().createCDPSession();
    const look = (fn, ...args) => evaluateUntouched(cdp, fn, ...args);
    const frameAt = async (view) => {
      await page.setViewport({ width: view.width, height: view.height, deviceScaleFactor: view.scale });
      await page.goto(server.url, { waitUntil: 'load' });
      await started(page);
      const box = await waitFor(async () => {
        const b = await canvasBox(page);
        const store = await look(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
        return b.pixels && store[0] === b.pixels.width && store[1] === b.pixels.height && { ...b, store };
      }, 5000);
      await sleep(300);
      return { box, frame: await canvasPixels(look) };
    };
    const own = await frameAt({ width: 1200, height: 656, scale: 1 });
    r.check(own.box && own.frame.width === 1200 && own.frame.height === 600, 'the still frame at its own size',
      `${own.frame.width} x ${own.frame.height}`);
    writePng(path.join(out, 'still-1200x600.png'), own.frame);
    for (const view of STILL_SIZES) {
      const { box, frame } = await frameAt(view);
      const name = `${view.width} x ${view.height} at device scale ${view.scale}`;
      writePng(path.join(out, `still-${view.width}x${view.height}@${view.scale}.png`), frame);
      const want = sharpScaled(own.frame, frame.width, frame.height);
      const d = compare(frame, want, 2);
      const oneToOne = box && Math.round(box.w * view.scale) === frame.width && Math.round(box.h * view.scale) === frame.height;
      r.check(oneToOne && d.over === 0, `${name}: the still frame sharp-scaled to ${frame.width} x ${frame.height}, every row and column`,
        `store ${frame.width} x ${frame.height} on ${box ? `${box.w} x ${box.h}` : '?'} CSS px; largest difference ${d.maxDiff}, ${d.over} pixels over 2`);
    }
  } finally {
    await page.close();
    await server.close();
  }
}

// The fullscreen button from the keyboard: Shift+Tab from the game reaches
// it, Enter puts the game in fullscreen, letterboxed, and the keys go back
// to the game; leaving fullscreen gives the page back as it was.
async function fullscreen(browser, server) {
  const page = await browser.newPage();
  try {
    await page.setViewport({ width: 1920, height: 1080 });
    await page.goto(server.url, { waitUntil: 'load' });
    await started(page);
    const before = await canvasBox(page);
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    r.check(focused === 'fullscreen', 'Shift+Tab from the game reaches the fullscreen button', `focus on ${focused}`);
    await page.keyboard.press('Enter');
    const inside = await waitFor(() => page.evaluate(() => {
      const f = document.fullscreenElement;
      return !!f && f.contains(document.getElementById('canvas')) && document.activeElement.id === 'canvas';
    }), 5000);
    const box = await waitFor(async () => {
      const b = await canvasBox(page);
      return b.pixels && b.pixels.width === 1920 && b.y === 60 && b;
    }, 5000) || await canvasBox(page);
    fs.writeFileSync(path.join(out, 'fullscreen.png'), await page.screenshot());
    r.check(inside && box.w === 1920 && box.h === 960 && box.x === 0 && box.y === 60,
      'Enter on it puts the game in fullscreen, letterboxed (1920 x 960 in 1920 x 1080), the keys back on the game',
      `in fullscreen: ${inside}; canvas ${JSON.stringify(box)}`);
    await page.evaluate(() => document.exitFullscreen());
    const after = await waitFor(async () => {
      const b = await canvasBox(page);
      return !(await page.evaluate(() => !!document.fullscreenElement)) && b.y === before.y && b;
    }, 5000);
    r.check(!!after && after.w === before.w && after.h === before.h, 'leaving fullscreen gives the page back as it was',
      `before ${JSON.stringify(before)}, after ${JSON.stringify(after)}`);
  } finally {
    await page.close();
  }
}

// Chromium's own reading of the manifest: no errors, the fields a phone
// needs to add the game to its home screen, and icons that are what they
// say.
async function manifest(browser, server) {
  const page = await browser.newPage();
  try {
    await page.goto(server.url, { waitUntil: 'load' });
    const cdp = await page.target().createCDPSession();
    const m = await cdp.send('Page.getAppManifest');
    const data = m.data ? JSON.parse(m.data) : {};
    r.check(m.url.endsWith('/manifest.webmanifest') && m.errors.length === 0, 'the manifest parses without errors',
      JSON.stringify(m.errors));
    r.check(data.name === 'VX-417 - Pebbleheart' && data.display === 'fullscreen' && data.orientation === 'landscape' &&
      data.start_url === './', 'the manifest names the game and asks for fullscreen, landscape',
    JSON.stringify({ name: data.name, display: data.display, orientation: data.orientation, start_url: data.start_url }));
    const icons = (data.icons || []).map((icon) => {
      const file = path.join(site, icon.src);
      const png = fs.existsSync(file) ? readPng(file) : { width: 0, height: 0 };
      return { src: icon.src, sizes: icon.sizes, actual: `${png.width}x${png.height}` };
    });
    const sizesOk = icons.every((i) => i.sizes === i.actual);
    r.check(sizesOk && icons.some((i) => i.sizes === '192x192') && icons.some((i) => i.sizes === '512x512'),
      'its icons are PNGs of the sizes they declare, 192 and 512 among them', JSON.stringify(icons));
    const favicon = await page.evaluate(() => [...document.querySelectorAll('link[rel=icon]')].map((l) => l.href));
    const served = await Promise.all(favicon.map((href) => page.evaluate((h) => fetch(h).then((res) => res.status), href)));
    r.check(favicon.length > 0 && served.every((s) => s === 200), 'the page has a favicon', favicon.join(', '));
  } finally {
    await page.close();
  }
}

// Once loaded, the site plays with its server stopped: a reload starts the
// game from the service worker's copies, and so does Play again after the
// game has ended.
async function offline(browser) {
  const server = await serve(site);
  const page = await browser.newPage();
  const watch = watchPage(page);
  try {
    await page.setViewport({ width: 1200, height: 656 });
    await page.goto(server.url, { waitUntil: 'load' });
    await started(page);
    const kept = await waitFor(() => page.evaluate(async () => {
      const ready = await navigator.serviceWorker.ready;
      return !!ready.active && !!navigator.serviceWorker.controller && (await caches.keys()).length > 0;
    }), 30000);
    r.check(kept, 'the service worker is active and keeps the site');
    await server.close();
    await page.reload({ waitUntil: 'load' });
    const title = (await started(page)) && await waitForShot(page, path.join(out, 'offline-title.png'), isTitle);
    r.check(!!title && title.ok, 'with the server stopped, a reload plays: the title shows');
    await page.keyboard.press('Escape');
    const ended = await waitFor(() => page.evaluate(() => !document.getElementById('again').hidden), 10000);
    await page.click('#again');
    await sleep(500);
    const again = (await started(page)) && await waitForShot(page, path.join(out, 'offline-again.png'), isTitle);
    r.check(ended && !!again && again.ok, 'Play again, offline, starts the game anew');
    const problems = watch.problems.filter((p) => !p.startsWith('request failed'));
    r.check(problems.length === 0, 'no error reached the browser console offline', problems.join('; '));
  } finally {
    await page.close();
  }
}

// Sound for a pad player. Headless Chromium takes no stand-in pad's press
// as the player's activation, so it keeps the page's sound off as a
// browser that refuses a pad press does: the page then asks the game to
// start its sound (seen as a resume of its audio context) and says once
// that a key or a tap turns the sound on, out of the game's way; a key
// then does. A browser that grants it is stood in for by Chromium with
// sound allowed and an audio context that starts suspended: the pad press
// alone then makes the sound run.
async function padSound(grants) {
  const browser = await launchBrowser({ webgl: false, extraArgs: grants ? ['--autoplay-policy=no-user-gesture-required'] : [] });
  const server = await serve(site);
  const name = grants ? 'pad, sound granted' : 'pad, sound refused';
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    const audioState = await countSounds(page);
    await page.evaluateOnNewDocument(installTestPad);
    await page.evaluateOnNewDocument(() => {
      window.resumes = 0;
      const resume = AudioContext.prototype.resume;
      AudioContext.prototype.resume = function (...args) {
        window.resumes++;
        return resume.apply(this, args);
      };
      const Context = window.AudioContext;
      window.AudioContext = function (...args) {
        const context = new Context(...args);
        context.suspend();
        return context;
      };
      window.AudioContext.prototype = Context.prototype;
    });
    const cdp = await page.target().createCDPSession();
    const look = (fn, ...args) => evaluateUntouched(cdp, fn, ...args);
    await page.goto(server.url, { waitUntil: 'load' });
    await waitFor(() => look(() => document.getElementById('overlay').hidden), 30000);
    await sleep(1000);
    await look(() => window.testPad.connect());
    const silent = await audioState(look);
    await look(() => window.testPad.button(0, true));
    await sleep(200);
    await look(() => window.testPad.button(0, false));
    await sleep(1500);
    const after = await audioState(look);
    const resumes = await look(() => window.resumes);
    const hint = await look(() => {
      const h = document.getElementById('sound-hint');
      const b = h.getBoundingClientRect(), c = document.getElementById('canvas').getBoundingClientRect();
      const apart = b.right <= c.left || b.left >= c.right || b.bottom <= c.top || b.top >= c.bottom;
      return { shown: !h.hidden && b.width > 0, apart, text: h.textContent };
    });
    fs.writeFileSync(path.join(out, `${grants ? 'pad-granted' : 'pad-refused'}.png`), await page.screenshot());
    r.check(silent.context === 'none' && resumes >= 1, `${name}: a pad press alone makes the page resume the game's audio context`,
      `before ${JSON.stringify(silent)}, ${resumes} resume calls`);
    if (grants) {
      r.check(after.context === 'running' && after.started > 0 && !hint.shown, `${name}: the sound runs, and the page says nothing`,
        `${JSON.stringify(after)}, hint shown ${hint.shown}`);
    } else {
      r.check(after.context === 'suspended' && hint.shown && hint.apart,
        `${name}: the page says once, beside the game, that a key or a tap turns the sound on`, `${JSON.stringify(after)}, ${JSON.stringify(hint)}`);
      await page.keyboard.press('z');
      const keyed = await waitFor(async () => (await audioState(look)).context === 'running', 5000);
      const gone = await waitFor(() => look(() => document.getElementById('sound-hint').hidden), 3000);
      r.check(keyed && gone, `${name}: a key press then turns it on, and the note goes`);
    }
    await page.close();
  } finally {
    await server.close();
    await browser.close();
  }
}

const browser = await launchBrowser({ webgl: false });
try {
  const server = await serve(site);
  try {
    await sizes(browser, server);
    await stillFrame(browser);
    await fullscreen(browser, server);
    await manifest(browser, server);
  } finally {
    await server.close();
  }
  await offline(browser);
  await padSound(false);
  await padSound(true);
} catch (e) {
  r.check(false, 'the test ran to its end', e.stack);
} finally {
  await browser.close();
}
r.finish();

// The built site played by touch alone, as on phones held sideways
// (844 x 390, 667 x 375) and a tablet (1180 x 820): headless Chromium
// emulating a touch screen, fingers put down, moved, lifted and cancelled
// through the DevTools protocol's touch events. Checked: the page's layout
// (the game as large as the controls around it allow, the six controls in
// view and none on the game, no scrolling, no zoom on a double tap or
// pinch, no menu or selection on a long press, the hint to turn the phone
// when it is held upright); on every screen reached, no control over a
// pixel of text; the game from the title into play, sound from the first
// touch, walking, sliding from one direction to the next, a touch that is
// cancelled or leaves the pad letting go, two fingers at once, a harvest
// walked to a step a touch, the status screen and the pinch zoom. And the
// same page on a desktop without touch shows none of it.
//
// Every touch is made once, and what it must do is then looked for: a
// touch the game missed is a failure. Each walk goes where the island's
// map and the resources in view leave the way free, so that only a missed
// touch can stop it. The emulated device scale is the one at which the game
// is 1200 x 600 device pixels, its frame's own size, so the screenshots
// show the frame's pixels exactly (the scaling of the frame is checked by
// page_test.mjs).
//
// Usage: node touch_test.mjs <site folder> <web_screen_reference> <output folder>
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import {
  HEIGHT, WIDTH, canvasPixels, compare, countSounds, evaluateUntouched, launchBrowser, pageShot, readPng, reporter, serve,
  sleep, startSiteTest, waitFor, waitForShot, watchPage, writePng,
} from './lib.mjs';
import { HUD_COUNTS, MINIMAP, playerCell, recognizers, resourcesInView, worldShift, zoomOf } from './recognize.mjs';

const PageLayout = createRequire(import.meta.url)('../../dist/web/layout.js');
const { site, out, ref } = startSiteTest('touch_test.mjs');
const { isTitle, isInstructions, hudShown, inPlay, isStatus, countsChanged, playerShown } = recognizers(ref);

const r = reporter('web_touch');
const LABELS = ['Up', 'Down', 'Left', 'Right', 'Z', 'X'];
// play: the whole play-through; otherwise the layout and the screens up to
// the status screen.
const DEVICES = [
  { name: 'phone', width: 844, height: 390, play: true },
  { name: 'small phone', width: 667, height: 375, play: false },
  { name: 'tablet', width: 1180, height: 820, play: true },
];

function overlap(a, b) {
  return Math.max(0, Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x)) *
    Math.max(0, Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y));
}

// The device scale at which the game is 1200 device pixels wide on a
// screen of width x height CSS pixels: from the one at which its width at
// scale 1 would be 1200 device pixels, a little up until the layout's
// whole device pixels give exactly that.
function frameScale(width, height) {
  for (let s = WIDTH / PageLayout.touch(width, height, 1).game.w; s < 4; s += 0.0005) {
    // As the browser keeps it, a 32-bit float.
    if (PageLayout.touch(width, height, Math.fround(s)).game.deviceW === WIDTH) return s;
  }
  throw new Error(`no device scale shows the game at ${WIDTH} device pixels on ${width} x ${height}`);
}

// The page's layout: the canvas, the controls (null for one that is missing
// or not shown), the fullscreen button and the hint, in CSS pixels, and the
// backing store size asked of the game, asked through look.
function pageLayout(look) {
  return look((labels) => {
    const box = (e) => {
      if (!e || e.closest('[hidden]') || getComputedStyle(e).display === 'none') return null;
      const b = e.getBoundingClientRect();
      return b.width > 0 && b.height > 0 ? { x: b.x, y: b.y, w: b.width, h: b.height } : null;
    };
    const controls = {};
    for (const l of labels) controls[l] = box(document.querySelector(`[aria-label="${l}"]`));
    const d = document.documentElement;
    return {
      width: innerWidth, height: innerHeight, canvas: box(document.getElementById('canvas')), controls,
      fullscreen: box(document.getElementById('fullscreen')), pixels: window.Module && Module.canvasPixelSize,
      hint: box(document.getElementById('turn-hint')), heading: box(document.querySelector('h1')),
      scrolls: d.scrollWidth > innerWidth || d.scrollHeight > innerHeight, touchClass: d.classList.contains('touch'),
    };
  }, LABELS);
}

// A rectangle of the 1200 x 600 game in the page's CSS pixels.
const toPage = (canvas, g) => {
  const s = canvas.w / WIDTH;
  return { x: canvas.x + g.x * s, y: canvas.y + g.y * s, w: g.w * s, h: g.h * s };
};

// The text of a screenshot: the pixels of the game's text colours, white
// and yellow (the page's own words are grey), in device pixels.
function isTextPixel(d, i) {
  const white = d[i] >= 245 && d[i + 1] >= 245 && d[i + 2] >= 245;
  const yellow = d[i] >= 245 && d[i + 1] >= 240 && d[i + 2] <= 20;
  return white || yellow;
}

// With the controls hidden, a screenshot of the whole page at the device's
// pixels: how many text pixels lie under each control's rectangle, and how
// many the game shows.
async function textUnderControls(page, look, layout, file) {
  const visibility = (v) => look((value) => {
    document.getElementById('touch-controls').style.visibility = value;
    document.getElementById('fullscreen').style.visibility = value;
  }, v);
  await visibility('hidden');
  const shot = await pageShot(page);
  await visibility('');
  writePng(file, shot);
  const k = shot.width / layout.width;
  const count = (rect) => {
    let n = 0;
    const x0 = Math.max(0, Math.floor(rect.x * k)), x1 = Math.min(shot.width, Math.ceil((rect.x + rect.w) * k));
    const y0 = Math.max(0, Math.floor(rect.y * k)), y1 = Math.min(shot.height, Math.ceil((rect.y + rect.h) * k));
    for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) if (isTextPixel(shot.data, (y * shot.width + x) * 4)) n++;
    return n;
  };
  const under = {};
  for (const l of LABELS) under[l] = count(layout.controls[l]);
  under.fullscreen = layout.fullscreen ? count(layout.fullscreen) : 0;
  return { under, inGame: count(layout.canvas), size: `${shot.width} x ${shot.height}` };
}

// Fingers on the emulated touch screen, each by its own id; a cancel ends
// every touch (as when the browser takes them over).
function fingers(cdp) {
  const send = (type, id, x, y) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: [{ x: Math.round(x), y: Math.round(y), id, radiusX: 4, radiusY: 4, force: 1 }],
  });
  return {
    down: (id, p) => send('touchStart', id, p.x, p.y),
    move: (id, p) => send('touchMove', id, p.x, p.y),
    up: (id, p) => send('touchEnd', id, p.x, p.y),
    cancel: () => cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] }),
  };
}

// The island image's colours of land a player may walk onto while no
// object stands on it (the rest is water, houses, ancestors, islanders and
// obstacles).
const WALKABLE = new Set([
  '0,250,0', '0,230,0', '0,210,0', '150,120,50', '180,160,40', '210,180,110', '190,110,20', '100,80,70', '100,100,70',
  '110,110,110', '120,130,130', '40,40,40', '110,160,40',
]);
const island = readPng('gfx/map.png');
const walkableLand = (cx, cy) => {
  if (cx < 0 || cy < 0 || cx >= island.width || cy >= island.height) return false;
  const i = (cy * island.width + cx) * 4;
  return island.data[i + 3] === 255 && WALKABLE.has(`${island.data[i]},${island.data[i + 1]},${island.data[i + 2]}`);
};
const STEPS = { Right: [1, 0], Left: [-1, 0], Down: [0, 1], Up: [0, -1] };
const AXES = { Right: ['cx', 1], Left: ['cx', -1], Down: ['cy', 1], Up: ['cy', -1] };
// How many cells from a to b in direction dir (ahead) and across it.
function along(dir, a, b) {
  const [axis, sign] = AXES[dir];
  const other = axis === 'cx' ? 'cy' : 'cx';
  return { ahead: (b[axis] - a[axis]) * sign, across: b[other] - a[other] };
}
const show = (c) => `(${c.cx}, ${c.cy})`;

async function playByTouch(browser, device) {
  const server = await serve(site);
  const page = await browser.newPage();
  const watch = watchPage(page);
  const name = device.name;
  const scale = frameScale(device.width, device.height);
  try {
    await page.setViewport({ width: device.width, height: device.height, hasTouch: true, isMobile: true, deviceScaleFactor: scale });
    const audioState = await countSounds(page);
    // Chromium starts an audio context made before the page was first
    // touched by itself once a touch ends; Safari keeps it suspended until
    // the page resumes it while handling a touch's end. Played here as
    // Safari does, so the page must do that.
    await page.evaluateOnNewDocument(() => {
      const Context = window.AudioContext;
      window.AudioContext = function (...args) {
        const context = new Context(...args);
        if (!navigator.userActivation.hasBeenActive) context.suspend();
        return context;
      };
    });
    const cdp = await page.target().createCDPSession();
    const look = (fn, ...args) => evaluateUntouched(cdp, fn, ...args);
    await page.goto(server.url, { waitUntil: 'load' });
    const firstFrame = await waitFor(() => look(() => document.getElementById('overlay').hidden), 30000);
    r.check(firstFrame, `${name}: the loading screen gives way to the game`);

    const layout = await pageLayout(look);
    const shown = LABELS.filter((l) => layout.controls[l]);
    r.check(shown.length === LABELS.length, `${name}: the six touch controls show`, `shown: ${shown.join(', ')}`);
    if (shown.length !== LABELS.length) return;
    const inView = LABELS.every((l) => {
      const c = layout.controls[l];
      return c.x >= 0 && c.y >= 0 && c.x + c.w <= layout.width && c.y + c.h <= layout.height;
    });
    r.check(inView, `${name}: every control lies inside the screen`, JSON.stringify(layout.controls));
    const planned = PageLayout.touch(layout.width, layout.height, scale).game;
    r.check(Math.abs(layout.canvas.w - planned.w) < 0.01 && Math.abs(layout.canvas.h - planned.h) < 0.01 &&
      layout.pixels?.width === WIDTH && layout.pixels?.height === HEIGHT,
    `${name}: the game as large as the controls around it allow, ${WIDTH} x ${HEIGHT} device pixels here`,
    `${layout.canvas.w} x ${layout.canvas.h} CSS px, asks for ${JSON.stringify(layout.pixels)}`);
    const onGame = LABELS.concat('fullscreen').filter((l) => {
      const c = l === 'fullscreen' ? layout.fullscreen : layout.controls[l];
      return c && overlap(c, layout.canvas) > 0;
    });
    r.check(onGame.length === 0, `${name}: no control lies on the game`, onGame.join(', '));
    r.check(!layout.scrolls && !layout.hint, `${name}: no scrolling, and no hint to turn the screen when it is sideways`);
    const thumbs = layout.controls.Left.x < layout.width / 4 && layout.controls.Z.x > layout.width * 0.7 &&
      layout.controls.Z.w >= 64 && layout.controls.Left.w * 3 >= 140;
    r.check(thumbs, `${name}: the pad at the left, the buttons at the right, at today's sizes`,
      `pad ${Math.round(layout.controls.Left.w * 3)}, buttons ${layout.controls.Z.w} CSS px`);

    const finger = fingers(cdp);
    const centre = (l) => ({ x: layout.controls[l].x + layout.controls[l].w / 2, y: layout.controls[l].y + layout.controls[l].h / 2 });
    // One touch of a control with finger id, held for holdMs.
    const tap = async (l, id = 1, holdMs = 200) => {
      await finger.down(id, centre(l));
      await sleep(holdMs);
      await finger.up(id, centre(l));
    };
    // The game's frame: at this device scale the canvas's backing store is
    // 1200 x 600, the frame itself (read from the canvas: the browser's
    // screenshots of a canvas at a fraction of a CSS pixel come out a pixel
    // off now and then).
    const frame = () => canvasPixels(look);
    const screen = (file, test, timeoutMs = 8000) =>
      waitForShot(frame, path.join(out, `${name}-${file}.png`), test, timeoutMs);
    // The texts of the screen now shown are clear of the controls.
    async function textsClear(what) {
      const t = await textUnderControls(page, look, layout, path.join(out, `${name}-${what}-page.png`));
      const under = Object.entries(t.under).filter(([, n]) => n > 0);
      r.check(t.inGame > 500 && under.length === 0, `${name}: on the ${what}, no control covers a pixel of text`,
        `${t.inGame} text pixels in the game (${t.size} device px); under controls: ${JSON.stringify(t.under)}`);
    }

    const title = await screen('title', isTitle);
    r.check(title.ok, `${name}: the title shows`);
    await textsClear('title');
    const silent = await audioState(look);
    r.check(silent.context === 'none' && silent.started === 0, `${name}: silent before the first touch`, JSON.stringify(silent));

    await tap('Z');
    const instructions = await screen('instructions', isInstructions);
    r.check(instructions.ok, `${name}: Z touched once leads from the title to the instructions`);
    await textsClear('instructions');
    const sound = await audioState(look);
    r.check(sound.context === 'running' && sound.started > 0, `${name}: sound starts with the first touch`, JSON.stringify(sound));

    // A tap whose start and end reach the page between two of the game's
    // frames (as on a page busy for longer than the tap) still counts: the
    // game reads keys once a frame, and the page holds the key until the
    // game has had a frame with it. Both are handed to the control in one
    // task here, as the browser does with touch events that waited.
    await look(() => {
      const z = document.querySelector('[aria-label="Z"]'), b = z.getBoundingClientRect();
      const t = new Touch({ identifier: 9, target: z, clientX: b.x + b.width / 2, clientY: b.y + b.height / 2 });
      z.dispatchEvent(new TouchEvent('touchstart', { bubbles: true, cancelable: true, touches: [t], targetTouches: [t], changedTouches: [t] }));
      z.dispatchEvent(new TouchEvent('touchend', { bubbles: true, cancelable: true, changedTouches: [t] }));
    });
    const play = await screen('play-start', hudShown);
    r.check(play.ok, `${name}: Z tapped again, its start and end between two frames, leads into play, the HUD's counts and minimap in full view`);
    r.check(playerShown(play.shot) >= 0.85, `${name}: the player in the middle of the view is not covered`);
    await textsClear('play screen');
    const hud = [HUD_COUNTS, MINIMAP].map((g) => toPage(layout.canvas, g));
    r.check(LABELS.every((l) => hud.every((h) => overlap(layout.controls[l], h) === 0)), `${name}: no control covers the HUD`);

    // A shot of the view at rest: two a little apart alike around the
    // player (no step under way, no quake shaking it).
    let harvested = [];
    const shot = async () => {
      const s = await frame();
      if (!harvested.length) harvested = countsChanged(s);
      return s;
    };
    const steadyShot = async (timeoutMs = 8000) => {
      let b = await shot();
      for (const end = Date.now() + timeoutMs; Date.now() < end;) {
        const a = b;
        await sleep(120);
        b = await shot();
        if (compare(a, b, 12, { x: 300, y: 100, w: 600, h: 400 }).fraction <= 0.05) break;
      }
      return b;
    };
    // The player's cell, read off the status screen's map: X touched (with
    // finger 3, so that the others may stay down) opens the screen, and
    // again closes it. The player stands still meanwhile. The view comes
    // to rest first: a step carries on to the next cell after its key is
    // let go (16 frames a cell), and a map dot caught between two cells
    // names none (on a loaded run a reading 400 ms after a walk's release
    // found no cell, one a second later found it fine: a fixed pause is
    // not enough where frames come slowly). Each reading's screen is kept.
    const map = readPng('gfx/map_128.png');
    let statusTextsChecked = false;
    let readings = 0;
    async function cellNow(what) {
      await steadyShot();
      let cell = null;
      await tap('X', 3);
      const file = `status-read-${++readings}`;
      const status = await screen(file, isStatus);
      // The dot blinks (its alpha climbs from 0 to 1 every 20 frames) and
      // is read once its alpha passes 0.6: where shots come a second or more
      // apart, as in a loaded test run, 8 s may catch none, so the reading
      // waits longer.
      const read = status.ok && (await screen(file, (s) => isStatus(s) && !!(cell = playerCell(s, map)), 30000)).ok;
      if (status.ok && !statusTextsChecked) {
        statusTextsChecked = true;
        await textsClear('status screen');
      }
      await tap('X', 3);
      const back = await screen('play-read', inPlay);
      r.check(status.ok && back.ok, `${name}: X touched once opens the status screen, once more closes it (${what})`);
      r.check(read, `${name}: the status map shows the player's cell (${what})`, `${file}.png`);
      return cell || { cx: NaN, cy: NaN };
    }
    let at = await cellNow('the start');
    if (!device.play) return;

    const icons = readPng('gfx/elements.png');
    // The cells a player at cell `from` can walk onto: land, and no
    // resource there in a shot taken from that cell.
    const freeFrom = (from, view) => {
      const taken = new Set(resourcesInView(view, icons).map((t) => `${from.cx + t.i},${from.cy + t.j}`));
      return (cx, cy) => walkableLand(cx, cy) && !taken.has(`${cx},${cy}`);
    };
    // The first of dirs in which n cells from `from` are free.
    const freeWay = (from, free, n, dirs = ['Right', 'Down', 'Left', 'Up']) => dirs.find((d) => {
      for (let k = 1; k <= n; k++) if (!free(from.cx + STEPS[d][0] * k, from.cy + STEPS[d][1] * k)) return false;
      return true;
    });
    const pressed = (l) => look((label) => document.querySelector(`[aria-label="${label}"]`).classList.contains('pressed'), l);

    // Walks take 16 frames a cell: 700 ms are about three cells, so four
    // or five free cells ahead are enough.
    let free = freeFrom(at, await steadyShot());
    const dir = freeWay(at, free, 5);
    if (!r.check(!!dir, `${name}: five free cells in a row are in view`, `from ${show(at)}`)) return;
    await finger.down(1, centre(dir));
    await sleep(700);
    await finger.up(1, centre(dir));
    await sleep(400);  // the step under way ends on its cell
    let to = await cellNow(`after walking ${dir}`);
    let walked = along(dir, at, to);
    r.check(walked.ahead >= 1 && walked.across === 0, `${name}: holding ${dir} on the pad walks the player that way`,
      `from cell ${show(at)} to ${show(to)}`);
    at = to;

    // One finger on one arm, slid onto the next without lifting it: the
    // walk turns. The way is free four cells ahead (700 ms walk about
    // three) and, from each of them, a cell along the turn.
    free = freeFrom(at, await steadyShot());
    const turns = [['Right', 'Down'], ['Down', 'Right'], ['Right', 'Up'], ['Up', 'Right'], ['Left', 'Down'], ['Down', 'Left'],
      ['Left', 'Up'], ['Up', 'Left']];
    const turn = turns.find(([a, b]) => {
      for (let k = 1; k <= 4; k++) {
        const c = { cx: at.cx + STEPS[a][0] * k, cy: at.cy + STEPS[a][1] * k };
        if (!free(c.cx, c.cy) || !freeWay(c, free, 1, [b])) return false;
      }
      return true;
    });
    if (r.check(!!turn, `${name}: a free way with a turn is in view`, `from ${show(at)}`)) {
      const [first, then] = turn;
      await finger.down(1, centre(first));
      await sleep(700);
      await finger.move(1, centre(then));
      const lit = await pressed(then) && !(await pressed(first));
      await sleep(700);
      await finger.up(1, centre(then));
      await sleep(400);
      to = await cellNow(`after the slide from ${first} to ${then}`);
      r.check(lit && along(first, at, to).ahead >= 1 && along(then, at, to).ahead >= 1,
        `${name}: sliding the finger from ${first} onto ${then} turns the walk without lifting it`,
        `from cell ${show(at)} to ${show(to)}, ${then} lit alone ${lit}`);
      at = to;
    }

    // A touch that ends without being lifted off the control lets go too:
    // the player walked, and then stays on its cell.
    const away = { x: layout.canvas.x + layout.canvas.w / 2, y: layout.canvas.y + layout.canvas.h / 2 };
    const ENDINGS = [
      { what: 'a cancelled touch', end: () => finger.cancel(), lift: false },
      { what: 'a touch that slides off the pad', end: () => finger.move(1, away), lift: true },
    ];
    for (const ending of ENDINGS) {
      free = freeFrom(at, await steadyShot());
      const d = freeWay(at, free, 5);
      if (!r.check(!!d, `${name}: five free cells in a row are in view`, `from ${show(at)}`)) return;
      await finger.down(1, centre(d));
      await sleep(700);
      await ending.end();
      await sleep(400);
      const stopped = await cellNow(`after ${ending.what}`);
      const released = !(await pressed(d));
      await sleep(1000);
      const later = await cellNow(`a second after ${ending.what}`);
      if (ending.lift) await finger.up(1, away);
      r.check(along(d, at, stopped).ahead >= 1 && released && later.cx === stopped.cx && later.cy === stopped.cy,
        `${name}: ${ending.what} lets go of the pad: the player stops`,
        `walked ${d} from cell ${show(at)} to ${show(stopped)}, a second later at ${show(later)}, released ${released}`);
      at = later;
    }

    // Two fingers: one holds the pad while the other opens and closes the
    // status screen (where the map shows the cell); the first, still down,
    // then walks on. About two cells before the status screen, three after.
    free = freeFrom(at, await steadyShot());
    const both = freeWay(at, free, 8);
    if (r.check(!!both, `${name}: eight free cells in a row are in view`, `from ${show(at)}`)) {
      await finger.down(1, centre(both));
      await sleep(400);
      let during = null;
      await tap('X', 2);
      const status = await screen('status-two-fingers', (s) => isStatus(s) && !!(during = playerCell(s, map)));
      await tap('X', 2);
      const back = await screen('play-two-fingers', inPlay);
      await sleep(700);
      await finger.up(1, centre(both));
      await sleep(400);
      const after = await cellNow('after two fingers');
      during = during || { cx: NaN, cy: NaN };
      r.check(status.ok && back.ok && along(both, at, during).ahead >= 1 && along(both, during, after).ahead >= 1,
        `${name}: while one finger walks, a second opens and closes the status screen, and the first walks on`,
        `walking ${both} from ${show(at)}: status ${status.ok} at cell ${show(during)}, back ${back.ok}, then at ${show(after)}`);
      at = after;
    }

    // A harvest, walked to a step a touch: the way to the nearest resource
    // in view over free cells (breadth first, within the view), each step
    // one short touch that must move the view by one cell, the last one
    // into the resource, which must raise its count in the HUD. A quake may
    // take the resource meanwhile (it shakes the view, then the resource is
    // gone): then the way to the next one.
    const route = [];
    let missed = null;
    const EXPLORE = [['Right', 'Down', 'Up', 'Left'], ['Down', 'Right', 'Left', 'Up']];
    for (let attempt = 0; attempt < 12 && !harvested.length && !missed; attempt++) {
      const view = await steadyShot();
      free = freeFrom(at, view);
      const seen = resourcesInView(view, icons);
      const targets = new Set(seen.map((t) => `${at.cx + t.i},${at.cy + t.j}`));
      // Breadth first over the cells in view (9 either side, 4 up and down).
      const inView = (cx, cy) => Math.abs(cx - at.cx) <= 8 && Math.abs(cy - at.cy) <= 3;
      const back = new Map([[`${at.cx},${at.cy}`, null]]);
      let queue = [at], goal = null;
      while (queue.length && !goal) {
        const next = [];
        for (const c of queue) {
          for (const [d, [dx, dy]] of Object.entries(STEPS)) {
            const n = { cx: c.cx + dx, cy: c.cy + dy }, key = `${n.cx},${n.cy}`;
            if (back.has(key) || !inView(n.cx, n.cy)) continue;
            if (targets.has(key)) { goal = { from: c, d, key }; break; }
            if (!free(n.cx, n.cy)) continue;
            back.set(key, { c, d });
            next.push(n);
          }
          if (goal) break;
        }
        queue = next;
      }
      if (!goal) {
        const d = freeWay(at, free, 4, EXPLORE[attempt % 2]);
        route.push(`no resource reachable in view from ${show(at)}: walking on ${d}`);
        if (!d) break;
        await finger.down(1, centre(d));
        await sleep(700);
        await finger.up(1, centre(d));
        await sleep(400);
        at = await cellNow(`walking on ${d}`);
        continue;
      }
      const steps = [goal.d];
      for (let c = goal.from; back.get(`${c.cx},${c.cy}`); c = back.get(`${c.cx},${c.cy}`).c) steps.unshift(back.get(`${c.cx},${c.cy}`).d);
      route.push(`from ${show(at)} to the resource at ${goal.key}: ${steps.join(' ')}`);
      let before = view;
      for (let i = 0; i < steps.length - 1 && !missed; i++) {
        await tap(steps[i], 1, 120);
        await sleep(350);
        const after = await steadyShot();
        const axis = steps[i] === 'Right' || steps[i] === 'Left' ? 'x' : 'y';
        const forward = steps[i] === 'Right' || steps[i] === 'Down';
        const shift = forward ? worldShift(before, after, axis) : worldShift(after, before, axis);
        if (shift.score < 0.85 || shift.d !== -64) missed = `step ${i + 1} (${steps[i]}): the view moved ${shift.d} px (${Math.round(shift.score * 100)} % lining up)`;
        at = { cx: at.cx + STEPS[steps[i]][0], cy: at.cy + STEPS[steps[i]][1] };
        before = after;
      }
      if (missed) break;
      const still = resourcesInView(before, icons).some((t) => `${at.cx + t.i},${at.cy + t.j}` === goal.key);
      if (!still) {
        route.push(`the resource at ${goal.key} is gone (a quake)`);
        continue;
      }
      await tap(steps[steps.length - 1], 1, 120);
      await waitFor(async () => { await shot(); return harvested.length > 0; }, 5000, 150);
      if (!harvested.length) missed = `the last step (${steps[steps.length - 1]}) into the resource harvested nothing`;
    }
    fs.writeFileSync(path.join(out, `${name}-harvest.txt`), route.concat(missed ? [missed] : []).join('\n') + '\n');
    r.check(!missed && harvested.length > 0, `${name}: walked to a resource a step a touch, every step seen, its count in the HUD goes up`,
      missed || `rows ${harvested.join(', ')}`);

    // A pinch on the game zooms as the wheel does: three steps apart, then
    // three together, back to where it was. One finger stays, the other
    // moves a tenth of the spread at a time, a frame or more apart: one
    // zoom step each (the game takes one a frame, as from the wheel).
    const mid = toPage(layout.canvas, { x: 600, y: 150, w: 0, h: 0 });
    async function pinch(from, factor) {
      const left = { x: mid.x - from / 2, y: mid.y };
      let spread = from;
      const right = () => ({ x: left.x + spread, y: mid.y });
      await finger.down(1, left);
      await finger.down(2, right());
      for (let i = 0; i < 3; i++) {
        await sleep(250);
        spread *= factor;
        await finger.move(2, right());
      }
      await sleep(250);
      await finger.up(2, right());
      await finger.up(1, left);
      await sleep(300);
      return spread;
    }
    await sleep(1000);  // the icon of the last harvest rises off the player
    const unzoomed = await steadyShot();
    const wide = await pinch(layout.canvas.w / 4, 1.1);
    const zoomed = await steadyShot();
    writePng(path.join(out, `${name}-pinched-apart.png`), zoomed);
    await pinch(wide, 1 / 1.1);
    const restored = await steadyShot();
    writePng(path.join(out, `${name}-pinched-together.png`), restored);
    const pageScale = await look(() => visualViewport.scale);
    const apart = zoomOf(unzoomed, zoomed), together = zoomOf(unzoomed, restored);
    r.check(apart.zoom === 1.3 && apart.score >= 0.75 && together.zoom === 1 && together.score >= 0.75 && pageScale === 1,
      `${name}: a pinch apart zooms the game in three steps, one together back out, and the page keeps its scale`,
      `zoom ${apart.zoom} (${Math.round(apart.score * 100)} % lining up), then ${together.zoom} ` +
      `(${Math.round(together.score * 100)} %); page scale ${pageScale}`);

    // Double taps and long presses leave the page as it is.
    await look(() => {
      window.menus = [];
      window.addEventListener('contextmenu', (e) => window.menus.push(e.defaultPrevented));
    });
    const edge = { x: 4, y: 4 };
    for (const p of [edge, centre('Z'), mid]) {
      for (let i = 0; i < 2; i++) {
        await finger.down(1, p);
        await sleep(40);
        await finger.up(1, p);
        await sleep(60);
      }
      await finger.down(1, p);
      await sleep(900);
      await finger.up(1, p);
      await sleep(300);
    }
    const after = await look(() => ({
      scale: visualViewport.scale, x: scrollX, y: scrollY, selected: String(getSelection()), menus: window.menus,
    }));
    r.check(after.scale === 1 && after.x === 0 && after.y === 0 && after.selected === '' && after.menus.every(Boolean),
      `${name}: double taps and long presses neither zoom, scroll, select nor open a menu`, JSON.stringify(after));

    if (device.name === 'phone') {
      await page.setViewport({ width: device.height, height: device.width, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
      const upright = await waitFor(async () => {
        const l = await pageLayout(look);
        return l.canvas.w === l.width && l;
      }, 5000) || await pageLayout(look);
      fs.writeFileSync(path.join(out, 'phone-upright.png'), await page.screenshot());
      const clear = LABELS.every((l) => upright.controls[l] && overlap(upright.controls[l], upright.canvas) === 0 &&
        upright.controls[l].y >= upright.canvas.y + upright.canvas.h);
      r.check(!!upright.hint && upright.canvas.w === upright.width && clear && !upright.scrolls,
        'phone upright: a hint to turn it sideways, the game across the screen, the controls below it',
        `hint ${!!upright.hint}, canvas ${upright.canvas.w} wide`);
    }
  } finally {
    r.check(watch.problems.length === 0, `${name}: no error reached the browser console`, watch.problems.join('; '));
    fs.writeFileSync(path.join(out, `${name}-console.txt`), watch.log.join('\n') + '\n');
    await page.close();
    await server.close();
  }
}

// A desktop browser without a touch screen: none of it.
async function desktop(browser) {
  const server = await serve(site);
  const page = await browser.newPage();
  try {
    await page.goto(server.url, { waitUntil: 'load' });
    await waitFor(() => page.evaluate(() => document.getElementById('overlay').hidden), 30000);
    const layout = await pageLayout((fn, ...args) => page.evaluate(fn, ...args));
    const any = LABELS.filter((l) => layout.controls[l]);
    r.check(any.length === 0 && !layout.touchClass && !!layout.heading && layout.canvas.w === WIDTH,
      'desktop without touch: no touch controls, the page as it always was', `controls shown: ${any.join(', ')}`);
  } finally {
    await page.close();
    await server.close();
  }
}

// The layer's canvas draws the game here, not WebGL: the touch controls and
// what they make the game do are the same on both (the WebGL path is played
// by site_test.mjs), and this test reads the screen hundreds of times. A
// screenshot of a WebGL canvas on SwiftShader took 4 to 6 s on a two-core
// machine (0.2 s on the canvas), which made the test run for ever there.
const browser = await launchBrowser({ webgl: false });
try {
  for (const device of DEVICES) await playByTouch(browser, device);
  await desktop(browser);
} catch (e) {
  r.check(false, 'the test ran to its end', e.stack);
} finally {
  await browser.close();
}
r.finish();

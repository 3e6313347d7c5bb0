// The built site played by touch alone, as on a phone held sideways
// (844 x 390) and a tablet (1180 x 820): headless Chromium emulating a touch
// screen, fingers put down, moved, lifted and cancelled through the DevTools
// protocol's touch events. Checked: the page's layout (the game at its
// largest 2:1, the six controls in view and off the HUD's counts and
// minimap, no scrolling, no zoom on a double tap or pinch, no menu or
// selection on a long press, the hint to turn the phone when it is held
// upright); the game from the title into play, sound from the first touch,
// walking, sliding from one direction to the next, a touch that is cancelled
// or leaves the pad letting go, two fingers at once, a harvest, the status
// screen and the pinch zoom. And the same page on a desktop without touch
// shows none of it.
//
// Usage: node touch_test.mjs <site folder> <web_screen_reference> <output folder>
import fs from 'node:fs';
import path from 'node:path';

import {
  WIDTH, canvasShot, compare, countSounds, evaluateUntouched, launchBrowser, readPng, reporter, serve, sleep,
  startSiteTest, waitFor, waitForShot, watchPage, writePng,
} from './lib.mjs';
import { HUD_COUNTS, MINIMAP, playerCell, recognizers, resourcesInView, zoomOf } from './recognize.mjs';

const { site, out, ref } = startSiteTest('touch_test.mjs');
const { isTitle, isInstructions, hudShown, inPlay, isStatus, countsChanged, playerShown } = recognizers(ref);

const r = reporter('web_touch');
const LABELS = ['Up', 'Down', 'Left', 'Right', 'Z', 'X'];
const DEVICES = [
  { name: 'phone', width: 844, height: 390 },
  { name: 'tablet', width: 1180, height: 820 },
];

function overlap(a, b) {
  return Math.max(0, Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x)) *
    Math.max(0, Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y));
}

// The page's layout: the canvas, the controls (null for one that is missing
// or not shown) and the hint, in CSS pixels, asked through look.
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
      hint: box(document.getElementById('turn-hint')), heading: box(document.querySelector('h1')),
      scrolls: d.scrollWidth > innerWidth || d.scrollHeight > innerHeight, touchClass: d.classList.contains('touch'),
    };
  }, LABELS);
}

// A rectangle of the 1200 x 600 game in the page's CSS pixels, and back.
const toPage = (canvas, g) => {
  const s = canvas.w / WIDTH;
  return { x: canvas.x + g.x * s, y: canvas.y + g.y * s, w: g.w * s, h: g.h * s };
};
const toGame = (canvas, p) => {
  const s = WIDTH / canvas.w;
  return { x: Math.floor((p.x - canvas.x) * s), y: Math.floor((p.y - canvas.y) * s), w: Math.ceil(p.w * s) + 1, h: Math.ceil(p.h * s) + 1 };
};

// shot with the pixels under the controls taken from reference: what the
// screen shows around them.
function unveil(shot, reference, covered) {
  const data = Buffer.from(shot.data);
  for (const c of covered) {
    for (let y = Math.max(0, c.y); y < Math.min(shot.height, c.y + c.h); y++) {
      for (let x = Math.max(0, c.x); x < Math.min(shot.width, c.x + c.w); x++) {
        const i = (y * shot.width + x) * 4;
        reference.data.copy(data, i, i, i + 4);
      }
    }
  }
  return { width: shot.width, height: shot.height, data };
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

async function playByTouch(browser, device) {
  const server = await serve(site);
  const page = await browser.newPage();
  const watch = watchPage(page);
  const name = device.name;
  try {
    await page.setViewport({ width: device.width, height: device.height, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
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
    const biggest = Math.floor(Math.min(layout.width, 2 * layout.height) / 2) * 2;
    r.check(Math.abs(layout.canvas.w - biggest) <= 1 && Math.abs(layout.canvas.h - biggest / 2) <= 1,
      `${name}: the game is as large as the screen allows at 2:1`, `${layout.canvas.w} x ${layout.canvas.h}`);
    r.check(!layout.scrolls && !layout.hint, `${name}: no scrolling, and no hint to turn the screen when it is sideways`);
    const hud = [HUD_COUNTS, MINIMAP].map((g) => toPage(layout.canvas, g));
    const onHud = LABELS.filter((l) => hud.some((h) => overlap(layout.controls[l], h) > 0));
    r.check(onHud.length === 0, `${name}: no control covers the HUD's counts or the minimap`, onHud.join(', '));
    const covered = LABELS.map((l) => toGame(layout.canvas, layout.controls[l]));

    const finger = fingers(cdp);
    const centre = (l) => ({ x: layout.controls[l].x + layout.controls[l].w / 2, y: layout.controls[l].y + layout.controls[l].h / 2 });
    const tap = async (l, holdMs = 250) => {
      await finger.down(1, centre(l));
      await sleep(holdMs);
      await finger.up(1, centre(l));
    };
    const box = { x: layout.canvas.x, y: layout.canvas.y, width: layout.canvas.w, height: layout.canvas.h };
    const screen = (file, test, timeoutMs) =>
      waitForShot(() => canvasShot(page, box), path.join(out, `${name}-${file}.png`), test, timeoutMs);
    // Touches a control with finger id until the screen test recognises
    // shows (a touch that the game missed, as one shorter than a frame on a
    // slow machine would be, is made again).
    async function touchUntil(id, label, file, test) {
      let shown = { ok: false };
      for (let i = 0; i < 3 && !shown.ok; i++) {
        await finger.down(id, centre(label));
        await sleep(250);
        await finger.up(id, centre(label));
        shown = await screen(file, test, 8000);
      }
      return shown;
    }
    const pressed = (l) => look((label) => document.querySelector(`[aria-label="${label}"]`).classList.contains('pressed'), l);
    let harvested = [];
    const shot = async () => {
      const s = await canvasShot(page, box);
      if (!harvested.length) harvested = countsChanged(s);
      return s;
    };
    // A shot of the view at rest: two a little apart alike around the
    // player (no step under way, no quake shaking it).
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

    const title = await screen('title', isTitle);
    r.check(title.ok, `${name}: the title shows, its texts clear of the controls`);
    const silent = await audioState(look);
    r.check(silent.context === 'none' && silent.started === 0, `${name}: silent before the first touch`, JSON.stringify(silent));

    const instructions = await touchUntil(1, 'Z', 'instructions', (s) => isInstructions(unveil(s, ref.instructions, covered)));
    r.check(instructions.ok, `${name}: Z touched leads from the title to the instructions`);
    const sound = await audioState(look);
    r.check(sound.context === 'running' && sound.started > 0, `${name}: sound starts with the first touch`, JSON.stringify(sound));

    const play = await touchUntil(1, 'Z', 'play-start', hudShown);
    r.check(play.ok, `${name}: Z again leads into play, the HUD's counts and minimap in full view`);
    r.check(playerShown(play.shot) >= 0.85, `${name}: the player in the middle of the view is not covered`);
    fs.writeFileSync(path.join(out, `${name}-play-page.png`), await page.screenshot());

    // The player's cell, read off the status screen's map: X touched (with
    // finger 3, so that the others may stay down) opens the screen, and
    // again closes it. The player stands still meanwhile.
    const map = readPng('gfx/map_128.png');
    const statusShown = (s) => isStatus(unveil(s, ref.status, covered));
    async function cellNow() {
      let cell = null;
      if ((await touchUntil(3, 'X', 'status-read', statusShown)).ok) {
        await screen('status-read', (s) => statusShown(s) && !!(cell = playerCell(s, map, covered)));
      }
      await touchUntil(3, 'X', 'play-read', inPlay);
      return cell || { cx: NaN, cy: NaN };
    }
    // How many cells from a to b in direction dir (ahead) and across it.
    const AXES = { Right: ['cx', 1], Left: ['cx', -1], Down: ['cy', 1], Up: ['cy', -1] };
    function along(dir, a, b) {
      const [axis, sign] = AXES[dir];
      const other = axis === 'cx' ? 'cy' : 'cx';
      return { ahead: (b[axis] - a[axis]) * sign, across: b[other] - a[other] };
    }
    const hold = async (dir, ms) => {
      await finger.down(1, centre(dir));
      await sleep(ms);
      await finger.up(1, centre(dir));
      await sleep(400);  // the step under way ends on its cell
    };
    const show = (c) => `(${c.cx}, ${c.cy})`;

    // Each try starts again where a resource in the way was harvested
    // first, or the island's obstacles stood in the way.
    let from, to, walked;
    for (let i = 0; i < 3 && !(walked && walked.ahead >= 1 && walked.across === 0); i++) {
      from = await cellNow();
      await hold('Right', 700);
      to = await cellNow();
      walked = along('Right', from, to);
    }
    r.check(walked.ahead >= 1 && walked.across === 0, `${name}: holding Right on the pad walks the player right`,
      `from cell ${show(from)} to ${show(to)}`);

    // One finger on Right, slid onto Down without lifting it: the walk turns.
    let lit = false;
    for (let i = 0; i < 3 && !(lit && to.cx > from.cx && to.cy > from.cy); i++) {
      from = await cellNow();
      await finger.down(1, centre('Right'));
      await sleep(700);
      await finger.move(1, centre('Down'));
      lit = await pressed('Down') && !(await pressed('Right'));
      await sleep(700);
      await finger.up(1, centre('Down'));
      await sleep(400);
      to = await cellNow();
    }
    r.check(lit && to.cx > from.cx && to.cy > from.cy,
      `${name}: sliding the finger from Right onto Down turns the walk downwards without lifting it`,
      `from cell ${show(from)} to ${show(to)}, Down lit alone ${lit}`);

    // A touch that ends without being lifted off the control lets go too:
    // the player walked, and then stays on its cell.
    const away = { x: layout.width / 2, y: layout.height / 2 };
    const ENDINGS = [
      { what: 'a cancelled touch', end: () => finger.cancel(), lift: false },
      { what: 'a touch that slides off the pad', end: () => finger.move(1, away), lift: true },
    ];
    for (const ending of ENDINGS) {
      let result = null;
      for (const dir of ['Right', 'Down', 'Left']) {
        const start = await cellNow();
        await finger.down(1, centre(dir));
        await sleep(700);
        await ending.end();
        await sleep(400);
        const stopped = await cellNow();
        const released = !(await pressed(dir));
        await sleep(1000);
        const later = await cellNow();
        if (ending.lift) await finger.up(1, away);
        result = { dir, start, stopped, later, released, walked: along(dir, start, stopped).ahead };
        if (result.walked >= 1) break;
      }
      r.check(result.walked >= 1 && result.released && result.later.cx === result.stopped.cx && result.later.cy === result.stopped.cy,
        `${name}: ${ending.what} lets go of the pad: the player stops`,
        `walked ${result.dir} from cell ${show(result.start)} to ${show(result.stopped)}, a second later at ${show(result.later)}`);
    }

    // Two fingers: one holds the pad while the other opens and closes the
    // status screen (where the map shows the cell); the first, still down,
    // then walks on.
    let twoFingers = null;
    for (const dir of ['Right', 'Down', 'Left']) {
      await finger.down(1, centre(dir));
      await sleep(400);
      await finger.down(2, centre('X'));
      await sleep(200);
      await finger.up(2, centre('X'));
      let at = null;
      const status = await screen('status-two-fingers', (s) => statusShown(s) && !!(at = playerCell(s, map, covered)));
      await finger.down(2, centre('X'));
      await sleep(200);
      await finger.up(2, centre('X'));
      const back = await screen('play-two-fingers', inPlay);
      await sleep(700);
      await finger.up(1, centre(dir));
      await sleep(400);
      const after = await cellNow();
      twoFingers = { dir, status: status.ok, back: back.ok, at: at || { cx: NaN, cy: NaN }, after };
      if (status.ok && back.ok && at && along(dir, at, after).ahead >= 1) break;
    }
    r.check(twoFingers.status && twoFingers.back && along(twoFingers.dir, twoFingers.at, twoFingers.after).ahead >= 1,
      `${name}: while one finger walks, a second opens and closes the status screen, and the first walks on`,
      `walking ${twoFingers.dir}: status ${twoFingers.status} at cell ${show(twoFingers.at)}, back ${twoFingers.back}, ` +
      `then at ${show(twoFingers.after)}`);

    // Walk to the nearest resource in view and into it, a step a touch (the
    // layout is the game's own random one); with none in view, walk on a
    // few cells to look further. When a step leaves the target where it
    // was, something is in the way: try the other axis.
    const icons = readPng('gfx/elements.png');
    const EXPLORE = ['Right', 'Down', 'Right', 'Up'];
    const step = async (dir, holdMs = 120) => {
      await finger.down(1, centre(dir));
      await sleep(holdMs);
      await finger.up(1, centre(dir));
      await sleep(350);
    };
    let last = null, otherAxis = false;
    const route = [];  // what each step saw and did, kept in out
    for (let n = 0; n < 60 && !harvested.length; n++) {
      const s = await steadyShot();
      if (harvested.length) break;
      if (!inPlay(s)) {
        // Walked into the house: X leaves the crafting screen.
        await tap('X');
        await screen('play-after-house', inPlay, 5000);
        continue;
      }
      const seen = resourcesInView(s, icons, covered);
      seen.sort((a, b) => Math.abs(a.i) + Math.abs(a.j) - Math.abs(b.i) - Math.abs(b.j));
      const t = seen[0];
      if (!t) {
        route.push(`nothing in view: ${EXPLORE[n % EXPLORE.length]} a while`);
        await step(EXPLORE[n % EXPLORE.length], 900);
        continue;
      }
      if (last && last.i === t.i && last.j === t.j) otherAxis = !otherAxis;
      last = t;
      const across = t.i !== 0 && (t.j === 0 || !otherAxis);
      const dir = across ? (t.i > 0 ? 'Right' : 'Left') : t.j > 0 ? 'Down' : t.j < 0 ? 'Up' : 'Down';
      route.push(`resource ${t.code} at (${t.i}, ${t.j}): ${dir}`);
      await step(dir);
    }
    fs.writeFileSync(path.join(out, `${name}-harvest.txt`), route.join('\n') + '\n');
    r.check(harvested.length > 0, `${name}: walking into a resource harvests it: its count in the HUD goes up`, `rows ${harvested.join(', ')}`);
    const statusAfter = await touchUntil(1, 'X', 'status', statusShown);
    r.check(statusAfter.ok, `${name}: X touched opens the status screen`);
    const backAgain = await touchUntil(1, 'X', 'play-end', inPlay);
    r.check(backAgain.ok, `${name}: X touched again closes it`);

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
    const scale = await look(() => visualViewport.scale);
    const apart = zoomOf(unzoomed, zoomed, covered), together = zoomOf(unzoomed, restored, covered);
    r.check(apart.zoom === 1.3 && apart.score >= 0.75 && together.zoom === 1 && together.score >= 0.75 && scale === 1,
      `${name}: a pinch apart zooms the game in three steps, one together back out, and the page keeps its scale`,
      `zoom ${apart.zoom} (${Math.round(apart.score * 100)} % lining up), then ${together.zoom} ` +
      `(${Math.round(together.score * 100)} %); page scale ${scale}`);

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
      const clear = LABELS.every((l) => upright.controls[l] && overlap(upright.controls[l], upright.canvas) === 0);
      r.check(!!upright.hint && upright.canvas.w === upright.width && clear && !upright.scrolls,
        'phone upright: a hint to turn it sideways, the game across the screen, the controls below it',
        `hint ${!!upright.hint}, canvas ${upright.canvas.w} wide`);
    }
    r.check(watch.problems.length === 0, `${name}: no error reached the browser console`, watch.problems.join('; '));
    fs.writeFileSync(path.join(out, `${name}-console.txt`), watch.log.join('\n') + '\n');
  } finally {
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

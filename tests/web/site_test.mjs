// The built site, played as a player would: served on 127.0.0.1, opened in
// headless Chromium (software WebGL), driven with real key presses. The game
// draws from its own random layout here, so each screen is recognised by
// what it always shows, taken from the desktop build's frames of the same
// screens (web_screen_reference, run first): the white texts of the title,
// the instructions and the status screen, the HUD's counts and minimap, the
// player in the middle of the view. Also checked: the page itself (canvas
// size and place, no scroll bars, keyboard focus, arrow keys that do not
// scroll), the walk (the world moves under the player, right and back), the
// end of the game on Escape with the offer to play again, and a console
// free of errors. Then the same walk and status screen from a game
// controller the page sees, with no key pressed.
//
// Usage: node site_test.mjs <site folder> <web_screen_reference> <output folder>
import fs from 'node:fs';
import path from 'node:path';

import {
  HEIGHT, WIDTH, canvasShot, countSounds, installTestPad, launchBrowser, reporter, serve, sleep, startSiteTest, waitFor,
  waitForShot, watchPage, writePng,
} from './lib.mjs';
import { recognizers, worldShift } from './recognize.mjs';

const { site, out, ref } = startSiteTest('site_test.mjs');

const r = reporter('web_site');

const { isTitle, isInstructions, hudShown, isStatus, playerMask, playerShown } = recognizers(ref);

async function press(page, key, holdMs = 150) {
  await page.keyboard.down(key);
  await sleep(holdMs);
  await page.keyboard.up(key);
}

const PAD_SOUTH = 0, PAD_EAST = 1, PAD_RIGHT = 15, PAD_STICK_X = 0;

async function padPress(page, button, holdMs = 150) {
  await page.evaluate((b) => window.testPad.button(b, true), button);
  await sleep(holdMs);
  await page.evaluate((b) => window.testPad.button(b, false), button);
}

async function padStick(page, axis, value, holdMs) {
  await page.evaluate((a, v) => window.testPad.axis(a, v), axis, value);
  await sleep(holdMs);
  await page.evaluate((a) => window.testPad.axis(a, 0), axis);
}

// Walks until the world has moved at least one cell (a resource in the way
// is harvested first, which holds the player for a while); hold(ms) holds
// the walking input that long.
async function walk(page, name, hold, right) {
  const before = await canvasShot(page);
  let shift = { d: 0, score: 0 };
  let after = before;
  for (let attempt = 0; attempt < 6 && !(shift.score >= 0.85 && shift.d <= -64); attempt++) {
    await hold(400);
    await sleep(500);
    after = await canvasShot(page);
    shift = right ? worldShift(before, after) : worldShift(after, before);
  }
  writePng(path.join(out, `walk-${name}.png`), after);
  return { moved: right ? -shift.d : shift.d, score: shift.score, player: playerShown(after, !right) };
}

// Takes canvas shots until test(shot) holds; the last one is kept in out.
const waitForScreen = (page, name, test, timeoutMs) => waitForShot(page, path.join(out, `${name}.png`), test, timeoutMs);

// The game played as a player would.
async function playGame(browser) {
  const server = await serve(site);
  try {
    const page = await browser.newPage();
    const watch = watchPage(page);
    const audioState = await countSounds(page);
    const started = Date.now();
    await page.goto(server.url, { waitUntil: 'load' });

    // The loading screen goes at the first frame the game presents.
    const firstFrame = await waitFor(() => page.evaluate(() => document.getElementById('overlay').hidden), 30000);
    r.check(firstFrame, 'the loading screen gives way to the game', `${Date.now() - started} ms`);
    const layout = await page.evaluate(() => {
      const c = document.getElementById('canvas').getBoundingClientRect();
      const d = document.documentElement;
      return {
        width: c.width, height: c.height, left: c.left, right: innerWidth - c.right, top: c.top, bottom: innerHeight - c.bottom,
        scrolls: d.scrollWidth > innerWidth || d.scrollHeight > innerHeight,
        focused: document.activeElement && document.activeElement.id,
        words: document.body.innerText.trim().split(/\s+/).join(' '),
      };
    });
    r.check(layout.width === WIDTH && layout.height === HEIGHT, 'the canvas shows at 1200 x 600', `${layout.width} x ${layout.height}`);
    r.check(Math.abs(layout.left - layout.right) <= 1 && Math.abs(layout.top - layout.bottom) <= 60, 'the canvas is centred',
      `left ${layout.left}, right ${layout.right}, top ${layout.top}, bottom ${layout.bottom}`);
    r.check(!layout.scrolls, 'the page has no scroll bars');
    r.check(layout.words === 'VX-417 - Pebbleheart Fullscreen', 'the page shows only the game\'s name and the fullscreen button besides the canvas',
      JSON.stringify(layout.words));
    r.check(layout.focused === 'canvas', 'the canvas has the keyboard focus on load', `focus on ${layout.focused}`);

    const title = await waitForScreen(page, 'title', isTitle);
    r.check(title.ok, 'the title appears');
    const silent = await audioState();
    r.check(silent.context === 'none' && silent.started === 0, 'before any key press the game runs silent, with no audio context',
      JSON.stringify(silent));

    await page.evaluate(() => document.activeElement.blur());
    await page.mouse.click(640, 360);
    const clicked = await page.evaluate(() => document.activeElement && document.activeElement.id);
    r.check(clicked === 'canvas', 'a click gives the canvas the keyboard focus again', `focus on ${clicked}`);

    // A listener added after the page's own one sees whether the page kept
    // the browser from acting on the key.
    await page.evaluate(() => {
      window.keptFromPage = {};
      window.addEventListener('keydown', (e) => { window.keptFromPage[e.key] = e.defaultPrevented; });
    });
    for (const key of ['ArrowDown', 'ArrowUp', 'ArrowRight', 'ArrowLeft', 'Space', 'PageDown']) await press(page, key, 30);
    const kept = await page.evaluate(() => ({ kept: window.keptFromPage, y: scrollY, x: scrollX }));
    r.check(Object.keys(kept.kept).length === 6 && Object.values(kept.kept).every(Boolean) && kept.x === 0 && kept.y === 0,
      'the arrow keys, space and page down never scroll the page', JSON.stringify(kept));

    await press(page, 'z');
    const instructions = await waitForScreen(page, 'instructions', isInstructions);
    r.check(instructions.ok, 'Z leads from the title to the instructions');

    // The first key press (here the title's Z) opens the device; leaving the
    // title plays the confirm sound.
    const sound = await audioState();
    r.check(sound.context === 'running' && sound.started > 0, 'sound starts on the first key press', JSON.stringify(sound));

    await press(page, 'z');
    const play = await waitForScreen(page, 'play-start', hudShown);
    r.check(play.ok, 'a second Z leads into play: the HUD shows the eight counts at 000 and the minimap');
    const player = playerShown(play.shot);
    r.check(playerMask.length > 1000 && player >= 0.85, 'the player stands in the middle of the view', `${Math.round(player * 100)} % of its pixels as on the desktop`);

    const right = await walk(page, 'ArrowRight', (ms) => press(page, 'ArrowRight', ms), true);
    r.check(right.score >= 0.85 && right.moved >= 64, 'the right arrow walks the player right (the world moves left)',
      `${right.moved} px, ${Math.round(right.score * 100)} % of the land lines up`);
    const left = await walk(page, 'ArrowLeft', (ms) => press(page, 'ArrowLeft', ms), false);
    r.check(left.score >= 0.85 && left.moved <= -64, 'the left arrow walks the player back left',
      `${left.moved} px, ${Math.round(left.score * 100)} % of the land lines up`);
    r.check(right.player >= 0.85 && left.player >= 0.85, 'the player stays in the middle of the view, facing the way it walked',
      `${Math.round(right.player * 100)} % and ${Math.round(left.player * 100)} % of its pixels as on the desktop`);

    await press(page, 'x');
    const status = await waitForScreen(page, 'status', isStatus);
    r.check(status.ok, 'X opens the status screen: the resource names and the island map');
    await press(page, 'x');
    const back = await waitForScreen(page, 'play-again', hudShown);
    r.check(back.ok, 'X again closes it: back to play with the HUD');

    await press(page, 'Escape');
    const ended = await waitFor(() => page.evaluate(() => {
      const overlay = document.getElementById('overlay');
      const again = document.getElementById('again');
      return !overlay.hidden && document.getElementById('message').textContent === 'The game has ended.' && !again.hidden &&
        again.textContent === 'Play again';
    }), 10000);
    r.check(ended, 'Escape ends the game: the page says so and offers to play again');
    fs.writeFileSync(path.join(out, 'ended.png'), await page.screenshot());

    // Play again reloads the page: wait for that load, so no poll runs in
    // the page that is going away.
    await Promise.all([page.waitForNavigation({ waitUntil: 'load', timeout: 30000 }), page.click('#again')]);
    const restarted = await waitFor(() => page.evaluate(() => document.getElementById('overlay').hidden), 30000);
    const again = restarted ? await waitForScreen(page, 'title-again', isTitle) : { ok: false };
    r.check(restarted && again.ok, 'Play again starts the game anew at the title');
    const refocused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    r.check(refocused === 'canvas', 'the new game has the keyboard focus', `focus on ${refocused}`);

    r.check(watch.problems.length === 0, 'no error reached the browser console', watch.problems.join('; '));
    fs.writeFileSync(path.join(out, 'console.txt'), watch.log.join('\n') + '\n');
  } finally {
    await server.close();
  }
}

// The game played from a controller alone: the pad is connected once the
// title shows, and no key is pressed.
async function playWithPad(browser) {
  const server = await serve(site);
  const page = await browser.newPage();
  try {
    const watch = watchPage(page);
    await page.evaluateOnNewDocument(installTestPad);
    await page.goto(server.url, { waitUntil: 'load' });
    const title = await waitForScreen(page, 'pad-title', isTitle, 30000);
    r.check(title.ok, 'pad: the title appears');
    await page.evaluate(() => window.testPad.connect());

    // A button pressed, and the screen it must lead to.
    async function pressFor(button, name, test, what) {
      await padPress(page, button);
      r.check((await waitForScreen(page, name, test)).ok, what);
    }
    await pressFor(PAD_SOUTH, 'pad-instructions', isInstructions, 'pad: the south button leads from the title to the instructions');
    await pressFor(PAD_SOUTH, 'pad-play-start', hudShown, 'pad: the south button again leads into play');

    const right = await walk(page, 'pad-right', (ms) => padPress(page, PAD_RIGHT, ms), true);
    r.check(right.score >= 0.85 && right.moved >= 64, 'pad: the D-pad walks the player right',
      `${right.moved} px, ${Math.round(right.score * 100)} % of the land lines up`);
    const left = await walk(page, 'pad-left', (ms) => padStick(page, PAD_STICK_X, -1, ms), false);
    r.check(left.score >= 0.85 && left.moved <= -64, 'pad: the left stick walks the player back left',
      `${left.moved} px, ${Math.round(left.score * 100)} % of the land lines up`);

    await pressFor(PAD_EAST, 'pad-status', isStatus, 'pad: the east button opens the status screen');
    await pressFor(PAD_EAST, 'pad-play-again', hudShown, 'pad: the east button again closes it');

    const named = watch.log.some((line) => line.includes('GAMEPAD: pad 0 connected: '));
    r.check(named, 'pad: the game reports the pad it took');
    r.check(watch.problems.length === 0, 'pad: no error reached the browser console', watch.problems.join('; '));
    fs.writeFileSync(path.join(out, 'pad-console.txt'), watch.log.join('\n') + '\n');
  } finally {
    await page.close();
    await server.close();
  }
}

// Over a slow line the page shows a progress bar that fills while the files
// load, and then the game.
async function progressBar(browser) {
  const slow = await serve(site, { slowMs: 100 });
  const page = await browser.newPage();
  try {
    await page.goto(slow.url, { waitUntil: 'domcontentloaded' });
    const seen = new Set();
    let message = '';
    const shown = await waitFor(async () => {
      const p = await page.evaluate(() => ({
        value: document.getElementById('progress').value,
        shown: !document.getElementById('progress').hidden && !document.getElementById('overlay').hidden,
        message: document.getElementById('message').textContent,
        game: document.getElementById('overlay').hidden,
      }));
      if (p.shown) seen.add(Math.round(p.value * 100));
      if (!message) message = p.message;
      return p.game;
    }, 30000, 50);
    const between = [...seen].filter((v) => v > 0 && v < 100);
    r.check(shown && message.startsWith('Loading') && between.length >= 3,
      'while the files load the page shows a filling progress bar, then the game',
      `${JSON.stringify(message)}, progress seen at ${[...seen].sort((a, b) => a - b).join(', ')} %`);
  } finally {
    await page.close();
    await slow.close();
  }
}

// What the page says when the game cannot run: a browser without
// WebAssembly, or a file of the game that fails to load.
const FAILURES = [
  { what: 'a browser without WebAssembly', missing: [], noWasm: true, says: 'cannot run WebAssembly' },
  { what: 'pebbleheart.wasm failing to load', missing: ['pebbleheart.wasm'], says: 'could not load pebbleheart.wasm' },
  { what: 'pebbleheart.data failing to load', missing: ['pebbleheart.data'], says: 'could not load pebbleheart.data (Not Found)' },
  { what: 'pebbleheart.js failing to load', missing: ['pebbleheart.js'], says: 'could not load pebbleheart.js' },
];
async function failures(browser) {
  for (const f of FAILURES) {
    const broken = await serve(site, { missing: f.missing });
    const page = await browser.newPage();
    try {
      if (f.noWasm) await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
      await page.goto(broken.url, { waitUntil: 'load' });
      const shown = await waitFor(() => page.evaluate(() => {
        const overlay = document.getElementById('overlay');
        return !overlay.hidden && overlay.classList.contains('failed') ? document.getElementById('message').textContent : '';
      }), 15000);
      r.check(!!shown && shown.includes(f.says), `with ${f.what} the page says what went wrong`, JSON.stringify(shown));
    } finally {
      await page.close();
      await broken.close();
    }
  }
}

const browser = await launchBrowser({ webgl: true });
try {
  await playGame(browser);
  await playWithPad(browser);
  await progressBar(browser);
  await failures(browser);
} catch (e) {
  r.check(false, 'the test ran to its end', e.stack);
} finally {
  await browser.close();
}
r.finish();

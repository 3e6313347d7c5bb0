// The web page's own logic, in node, without a browser: where the page puts
// the game and the touch controls (dist/web/layout.js), and how fingers on
// the controls become held keys (dist/web/touch.js's gestures: the key a
// finger holds, keys held by several fingers, a release that waits until
// the game has seen the press).
//
// Usage: node tests/web/page_logic_test.mjs
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import test from 'node:test';

const require = createRequire(import.meta.url);
const layout = require('../../dist/web/layout.js');
const touch = require('../../dist/web/touch.js');
const { KEYS } = touch;

const overlap = (a, b) => Math.min(a.x + a.w, b.x + b.w) > Math.max(a.x, b.x) && Math.min(a.y + a.h, b.y + b.h) > Math.max(a.y, b.y);
// On a device pixel, to a 64th of a CSS pixel, and on the 64ths.
const onDeviceGrid = (v, dpr) => Math.abs(v * dpr - Math.round(v * dpr)) <= dpr / 128 + 1e-9 && Number.isInteger(v * 64);

test('the page without touch: the game as large as the window allows below the header, in whole device pixels', () => {
  const cases = [
    // width, height, device pixel ratio -> the game in device pixels
    { view: [1920, 1080, 1], device: [1920, 960] },
    { view: [2560, 1440, 1], device: [2560, 1280] },
    { view: [1280, 720, 1], device: [1280, 640] },
    { view: [1000, 600, 1], device: [1000, 500] },
    { view: [1536, 864, 1.25], device: [1920, 960] },
    { view: [820, 1180, 2], device: [1640, 820] },
    // Height limits: 1080 - 56 = 1024 CSS px at 1.667 is 1706 device px.
    { view: [2400, 1080, 1.6666666666666667], device: [3412, 1706] },
    { view: [1001, 700, 1], device: [1000, 500] },
  ];
  for (const c of cases) {
    const [w, h, dpr] = c.view;
    const { game } = layout.desktop(w, h, dpr, 56);
    assert.deepEqual([game.deviceW, game.deviceH], c.device, `${c.view}`);
    assert.ok(onDeviceGrid(game.w, dpr) && Math.round(game.w * dpr) === game.deviceW && Math.round(game.h * dpr) === game.deviceH,
      `${c.view}: CSS size ${game.w} x ${game.h}`);
    assert.ok(onDeviceGrid(game.x, dpr) && onDeviceGrid(game.y, dpr), `${c.view}: placed at (${game.x}, ${game.y})`);
    assert.ok(game.y >= 56 && game.y + game.h <= h && game.x >= 0 && game.x + game.w <= w, `${c.view}: inside, below the header`);
  }
  // In fullscreen (no header) at 1920 x 1080: 1920 x 960 in the middle.
  const { game } = layout.desktop(1920, 1080, 1, 0);
  assert.deepEqual([game.x, game.y, game.w, game.h], [0, 60, 1920, 960]);
});

test('touch screens: the controls around the game, never on it, in reach and of today\'s sizes', () => {
  const cases = [
    // A phone held sideways: the pad in a column on the left, the buttons
    // in the band below the game on the right.
    { name: 'phone 844 x 390', view: [844, 390, 3], game: [616, 308], pad: 148, button: 66 },
    { name: 'phone 667 x 375', view: [667, 375, 2], game: [508, 254], pad: 143, button: 64 },
    // A tablet: both in the band below the game.
    { name: 'tablet 1180 x 820', view: [1180, 820, 2], game: [1176, 588], pad: 200, button: 88 },
    // Held upright: the game across the screen, the controls below.
    { name: 'phone upright', view: [390, 844, 3], game: [390, 195], pad: 148, button: 66 },
    { name: 'tablet upright', view: [820, 1180, 2], game: [820, 410], pad: 200, button: 88 },
    // 412 CSS px are 1081.5 device px at 2.625: 1080 of them, 411.4 CSS px.
    { name: 'phone at 2.625', view: [412, 915, 2.625], game: [411, 206], pad: 157, button: 70 },
  ];
  for (const c of cases) {
    const [w, h, dpr] = c.view;
    const l = layout.touch(w, h, dpr);
    assert.deepEqual([Math.round(l.game.w), Math.round(l.game.h)], c.game, c.name);
    assert.equal(l.game.deviceW, Math.round(l.game.w * dpr), `${c.name}: device width`);
    assert.equal(l.game.deviceW % 2, 0, `${c.name}: an even device width, so the height is whole`);
    assert.ok(onDeviceGrid(l.game.x, dpr) && onDeviceGrid(l.game.y, dpr), `${c.name}: on the device grid`);
    assert.equal(l.pad.w, c.pad, `${c.name}: pad size`);
    assert.equal(l.Z.w, c.button, `${c.name}: button size`);
    const parts = { game: l.game, pad: l.pad, Z: l.Z, X: l.X, fullscreen: l.fullscreen, note: l.note };
    const names = Object.keys(parts);
    for (const n of names) {
      const r = parts[n];
      assert.ok(r.x >= 0 && r.y >= 0 && r.x + r.w <= w + 1e-9 && r.y + r.h <= h + 1e-9, `${c.name}: ${n} inside the screen`);
      for (const o of names) if (o > n) assert.ok(!overlap(r, parts[o]), `${c.name}: ${n} and ${o} apart`);
    }
    // Thumbs: the pad at the bottom left, the buttons at the bottom right.
    assert.ok(l.pad.x < w / 4 && l.pad.y + l.pad.h > h - 30, `${c.name}: pad at the bottom left`);
    assert.ok(l.Z.x > w * 0.7 && l.Z.y + l.Z.h > h - 30 && l.X.x > w / 2, `${c.name}: buttons at the bottom right`);
  }
  // Sideways phones keep more of their screen for the game than any other
  // of the four ways would: the game's width against the column/band ways.
  const phone = layout.touch(844, 390, 1);
  assert.deepEqual(phone.way, { pad: 'column', buttons: 'band' });
});

// A pad of 100 x 100 at the origin and a Z button beside it.
const RECTS = { pad: { left: 0, top: 0, right: 100, bottom: 100 }, Z: { left: 200, top: 0, right: 260, bottom: 60 } };

test('keyAt: the pad\'s direction from its centre, its hub keeping the last one, the slack at its edges', () => {
  const cases = [
    ['pad', 90, 50, null, KEYS.Right],
    ['pad', 10, 50, null, KEYS.Left],
    ['pad', 50, 95, null, KEYS.Down],
    ['pad', 50, 5, null, KEYS.Up],
    ['pad', 80, 70, null, KEYS.Right],  // the larger offset wins
    ['pad', 70, 80, null, KEYS.Down],
    ['pad', 53, 47, KEYS.Left, KEYS.Left],  // the hub keeps what the finger held
    ['pad', 53, 47, null, null],
    ['pad', 111, 50, null, KEYS.Right],  // 11 px past the edge: still on
    ['pad', 113, 50, null, null],  // 13 px past it: off
    ['pad', 50, -13, KEYS.Up, null],
    ['Z', 230, 30, null, KEYS.Z],
    ['Z', 271, 30, null, KEYS.Z],
    ['Z', 273, 30, KEYS.Z, null],
  ];
  for (const [control, x, y, current, want] of cases) {
    assert.equal(touch.keyAt(control, RECTS[control], x, y, current), want, `${control} at (${x}, ${y}), holding ${current}`);
  }
});

// Gestures with a log of what reaches the game.
function fingers() {
  const sent = [];
  const g = touch.gestures((c) => RECTS[c], (key, down) => sent.push(`${down ? '+' : '-'}${key}`));
  return { g, sent };
}
const R = KEYS.Right, D = KEYS.Down, Z = KEYS.Z;

test('gestures: a key held by two fingers is let go with the last of them', () => {
  const { g, sent } = fingers();
  g.frame();
  g.start(1, 'pad', 90, 50);
  g.start(2, 'pad', 95, 45);
  g.frame();
  g.end(1);
  assert.deepEqual(sent, [`+${R}`]);
  assert.ok(g.held(R));
  g.end(2);
  assert.deepEqual(sent, [`+${R}`, `-${R}`]);
  assert.ok(!g.held(R));
});

test('gestures: a finger slid from one arm to the next turns the key, through the hub without a gap', () => {
  const { g, sent } = fingers();
  g.start(1, 'pad', 90, 50);
  g.frame();
  g.move(1, 52, 52);  // the hub: still Right
  g.move(1, 50, 90);
  g.frame();
  g.move(1, 200, 200);  // off the pad: let go
  assert.deepEqual(sent, [`+${R}`, `-${R}`, `+${D}`, `-${D}`]);
});

test('gestures: a tap shorter than a frame reaches the game, its release after the next frame', () => {
  const { g, sent } = fingers();
  g.start(1, 'Z', 230, 30);
  g.end(1);
  assert.deepEqual(sent, [`+${Z}`], 'the release waits for a frame');
  g.frame();
  assert.deepEqual(sent, [`+${Z}`, `-${Z}`]);
  // Pressed again before the waiting release went out: it stays down.
  g.start(2, 'Z', 230, 30);
  g.end(2);
  g.start(3, 'Z', 230, 30);
  g.frame();
  assert.deepEqual(sent, [`+${Z}`, `-${Z}`, `+${Z}`]);
  g.end(3);
  assert.deepEqual(sent, [`+${Z}`, `-${Z}`, `+${Z}`, `-${Z}`], 'held over a frame: let go at once');
});

test('gestures: letting every finger go releases every key at once, waiting ones too', () => {
  const { g, sent } = fingers();
  g.start(1, 'pad', 90, 50);
  g.start(2, 'Z', 230, 30);
  g.end(2);
  g.endAll();
  assert.deepEqual(sent.slice().sort(), [`+${R}`, `+${Z}`, `-${R}`, `-${Z}`].sort());
  g.frame();
  assert.equal(sent.length, 4, 'nothing more after the next frame');
  // A touch not begun on a control is none of the gestures' business.
  g.move(7, 90, 50);
  g.end(7);
  assert.equal(sent.length, 4);
});

// Where the game and the touch controls go on the page: pure arithmetic on
// the page's size in CSS pixels and its device pixel ratio, so the node
// tests check the same code the page runs.
//
// The game is always a 2:1 box of whole device pixels at whole device
// pixel places: the canvas's backing store is that box's size in device
// pixels, and the game's layer shows its 1200 x 600 frame in it by its own
// rule (whole multiples exact, sharp otherwise), so the browser never
// resamples the canvas.
//
// On a touch screen the controls go around the game, never over it: every
// screen of the game has text somewhere near each of its edges (the
// instructions' lines, the status counts, the crafting lists, the HUD's
// counts and key hints, the speech boxes), so nothing may lie on it. The
// pad goes in a column beside the game or a band below it, the Z and X
// buttons likewise, whichever of the four ways leaves the largest game.
"use strict";
(function (root, factory) {
  if (typeof module === "object" && module.exports) module.exports = factory();
  else root.PebbleLayout = factory();
})(typeof self !== "undefined" ? self : this, function () {
  // A hair short of a whole device pixel counts as whole: browsers keep the
  // device pixel ratio as a 32-bit float (1.948052 is 1.9480519294...).
  var EPSILON = 1e-3;

  function clamp(v, lo, hi) { return Math.max(lo, Math.min(hi, v)); }

  function rect(x, y, w, h) { return { x: x, y: y, w: w, h: h }; }

  // A length of whole device pixels in CSS pixels, to the nearest 1/64:
  // browsers lay pages out in 64ths of a CSS pixel, so the box's edges are
  // where the page says (getBoundingClientRect), and they still fall on
  // the device pixels meant (half a 64th is far less than half a device
  // pixel).
  function css(devicePixels, dpr) { return Math.round(devicePixels / dpr * 64) / 64; }

  // The largest 2:1 box of whole device pixels, its width even, inside the
  // device pixels of area (CSS pixels), in its middle: its place and size
  // in CSS pixels, and its size in device pixels.
  function fit(area, dpr) {
    var x0 = Math.ceil(area.x * dpr - EPSILON), x1 = Math.floor((area.x + Math.max(0, area.w)) * dpr + EPSILON);
    var y0 = Math.ceil(area.y * dpr - EPSILON), y1 = Math.floor((area.y + Math.max(0, area.h)) * dpr + EPSILON);
    var w = Math.max(0, Math.floor(Math.min(x1 - x0, 2 * (y1 - y0)) / 2) * 2), h = w / 2;
    var x = x0 + Math.floor((x1 - x0 - w) / 2), y = y0 + Math.floor((y1 - y0 - h) / 2);
    var box = rect(css(x, dpr), css(y, dpr), css(w, dpr), css(h, dpr));
    box.deviceW = w;
    box.deviceH = h;
    return box;
  }

  // The page without touch controls: a header band of headerH at the top
  // (the title and the fullscreen button; 0 in fullscreen), the game as
  // large as the rest allows, in its middle.
  function desktop(width, height, dpr, headerH) {
    return { game: fit(rect(0, headerH, width, height - headerH), dpr) };
  }

  // The sizes of the touch controls for a screen whose shorter side is
  // short: the pad and the buttons of today (148 and 66 CSS px on a phone
  // held sideways), and the margin around them.
  function controlSizes(short) {
    return {
      margin: clamp(Math.round(short * 0.02), 8, 16),
      pad: clamp(Math.round(short * 0.38), 120, 200),
      button: clamp(Math.round(short * 0.17), 52, 88),
    };
  }

  // The touch page: the game, the pad, the Z and X buttons, a place for
  // short notes (the hint to turn the screen, the sound hint) and the
  // fullscreen button, none of them overlapping the game or each other.
  // Each control goes in a column beside the game (the pad on the left,
  // the buttons on the right, X above Z) or in the band below it (the pad
  // at the bottom left, X left of Z at the bottom right); of the four ways
  // the one with the largest game wins, the band below both first among
  // equals.
  function touch(width, height, dpr) {
    var s = controlSizes(Math.min(width, height));
    var m = s.margin, pad = s.pad, b = s.button;
    // The room the pad and the buttons take, as a column or a band.
    var padRoom = pad + 2 * m, buttonsRoom = b + 2 * m;
    var ways = [
      { pad: "band", buttons: "band" },
      { pad: "column", buttons: "band" },
      { pad: "band", buttons: "column" },
      { pad: "column", buttons: "column" },
    ];
    var best = null;
    ways.forEach(function (way) {
      var left = way.pad === "column" ? padRoom : 0;
      var right = way.buttons === "column" ? buttonsRoom : 0;
      var below = Math.max(way.pad === "band" ? padRoom : 0, way.buttons === "band" ? buttonsRoom : 0);
      var g = fit(rect(left, 0, width - left - right, height - below), dpr);
      if (!best || g.deviceW > best.game.deviceW) best = { way: way, game: g, below: below };
    });
    var way = best.way;
    var game = best.game;
    var padBox = rect(m, height - m - pad, pad, pad);
    var z = rect(width - m - b, height - m - b, b, b);
    var x = way.buttons === "band" ? rect(z.x - m - b, z.y, b, b) : rect(z.x, z.y - m - b, b, b);
    // Notes go below the game: across the screen where there is room
    // above the band (a screen held upright), else between the controls
    // of the band; with nothing below the game, above the pad in its
    // column.
    var gameBottom = game.y + game.h;
    var bandTop = height - best.below;
    var note;
    if (best.below > 0 && bandTop - gameBottom >= 3 * b / 4 + 2 * m) {
      note = rect(m, gameBottom + m, width - 2 * m, bandTop - gameBottom - 2 * m);
    } else if (best.below > 0) {
      var noteLeft = way.pad === "band" ? padBox.x + pad + m : Math.max(padRoom, game.x);
      var noteRight = way.buttons === "band" ? x.x - m : Math.min(width - buttonsRoom, game.x + game.w);
      note = rect(noteLeft, gameBottom + m, Math.max(0, noteRight - noteLeft), Math.max(0, height - gameBottom - 2 * m));
    } else {
      note = rect(m, m, pad, Math.max(0, padBox.y - 2 * m));
    }
    // The fullscreen button at the notes' top right corner, the notes'
    // text beside it.
    var size = Math.round(b * 0.6);
    var fullscreen = rect(note.x + note.w - size, note.y, size, size);
    note.w = Math.max(0, note.w - size - m);
    return { game: game, pad: padBox, Z: z, X: x, note: note, fullscreen: fullscreen, way: way };
  }

  return { desktop: desktop, touch: touch };
});

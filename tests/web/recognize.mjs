// Recognising the game's screens in shots of the built site, shared by the
// tests that play it (with keys, and by touch). The game draws from its own
// random layout there, so each screen is recognised by what it always shows,
// taken from the desktop build's frames of the same screens
// (web_screen_reference): the white texts of the title, the instructions and
// the status screen, the HUD's counts and minimap, the player in the middle
// of the view; and a walk by how far the world moved under the player.
import { WIDTH, compare, whiteText } from './lib.mjs';

// Regions of the 1200 x 600 frame that each screen owns.
export const TITLE_TEXTS = [{ x: 20, y: 4, w: 1000, h: 50 }, { x: 290, y: 548, w: 540, h: 48 }];
export const INSTRUCTION_TEXTS = [{ x: 330, y: 30, w: 600, h: 80 }, { x: 20, y: 200, w: 1000, h: 280 }];
export const HUD_COUNTS = { x: 1060, y: 20, w: 90, h: 420 };
export const MINIMAP = { x: 1056, y: 456, w: 128, h: 128 };
export const STATUS_LABELS = { x: 225, y: 20, w: 190, h: 470 };
export const STATUS_MAP = { x: 668, y: 40, w: 512, h: 512 };
const PLAYER = { x: 576, y: 268, w: 64, h: 72 };  // the sprite's rectangle, mirrored in place when facing left

function textsShown(shot, reference, regions) {
  return regions.every((region) => {
    const t = whiteText(shot, reference, region);
    return t.text > 200 && t.matched >= 0.97 && t.stray <= 0.05;
  });
}

// ref: the desktop reference screens (desktopReference in lib.mjs).
export function recognizers(ref) {
  const isTitle = (s) => textsShown(s, ref.title, TITLE_TEXTS);
  const isInstructions = (s) => textsShown(s, ref.instructions, INSTRUCTION_TEXTS);
  // The HUD is up, whatever its counts say: its minimap shows.
  const inPlay = (s) => compare(s, ref['play-start'], 2, MINIMAP).fraction <= 0.03;
  // The HUD with all its counts at 000, as at the start of play.
  const hudShown = (s) => textsShown(s, ref['play-start'], [HUD_COUNTS]) && inPlay(s);
  const isStatus = (s) => textsShown(s, ref.status, [STATUS_LABELS]) && compare(s, ref.status, 2, STATUS_MAP).fraction <= 0.02;

  // The rows of the HUD's counts whose digits are no longer those of the
  // start of play (all 000), with the minimap still up: what was harvested.
  function countsChanged(s) {
    if (!inPlay(s)) return [];
    const rows = [];
    for (let r = 0; r < 8; r++) {
      const t = whiteText(s, ref['play-start'], { x: 1066, y: 24 + 54 * r, w: 72, h: 32 });
      if (t.text > 50 && t.matched < 0.95) rows.push(r);
    }
    return rows;
  }

  // The player's own pixels: those of its rectangle that the desktop frames
  // before and after the scripted walk share. The walk leads from the path
  // onto grass, so few pixels of the land behind stay the same; the checks
  // allow for those few (a missing player would match hardly any).
  const playerMask = [];
  for (let y = PLAYER.y; y < PLAYER.y + PLAYER.h; y++) {
    for (let x = PLAYER.x; x < PLAYER.x + PLAYER.w; x++) {
      const i = (y * WIDTH + x) * 4;
      const a = ref['play-start'].data, b = ref.play.data;
      if (a[i] === b[i] && a[i + 1] === b[i + 1] && a[i + 2] === b[i + 2]) playerMask.push(i);
    }
  }
  // The share of the player's pixels that shot shows as on the desktop.
  function playerShown(shot, facingLeft = false) {
    const a = ref['play-start'].data;
    const same = playerMask.filter((i) => {
      const p = i / 4, x = p % WIDTH, y = (p - x) / WIDTH;
      const j = (y * WIDTH + (facingLeft ? 2 * PLAYER.x + PLAYER.w - 1 - x : x)) * 4;
      return Math.abs(a[i] - shot.data[j]) + Math.abs(a[i + 1] - shot.data[j + 1]) + Math.abs(a[i + 2] - shot.data[j + 2]) <= 24;
    }).length;
    return same / playerMask.length;
  }

  return { isTitle, isInstructions, hudShown, inPlay, isStatus, countsChanged, playerMask, playerShown };
}

// How far the world moved from frame a to frame b along one axis ('x' or
// 'y'), in pixels: the shift d in 0, -4, ... -640 (x) or -400 (y) that
// lines most of a stretch of land up, a's pixel at p with b's at p + d, and
// the share of the land that lines up there. Walking right (down) moves the
// world left (up): worldShift(before, after); walking left or up moves it
// the other way: worldShift(after, before).
export function worldShift(a, b, axis = 'x') {
  const region = axis === 'x' ? { x: 660, y: 40, w: 340, h: 440 } : { x: 340, y: 400, w: 560, h: 120 };
  const most = axis === 'x' ? 640 : 400;
  let best = { d: 0, score: -1 };
  for (let d = 0; d >= -most; d -= 4) {
    const dx = axis === 'x' ? d : 0, dy = axis === 'y' ? d : 0;
    if (region.x + dx < 0 || region.y + dy < 0) continue;
    let same = 0, all = 0;
    for (let y = region.y; y < region.y + region.h; y += 3) {
      for (let x = region.x; x < region.x + region.w; x += 3) {
        const i = (y * WIDTH + x) * 4, j = ((y + dy) * WIDTH + x + dx) * 4;
        all++;
        if (Math.abs(a.data[i] - b.data[j]) + Math.abs(a.data[i + 1] - b.data[j + 1]) + Math.abs(a.data[i + 2] - b.data[j + 2]) <= 12) same++;
      }
    }
    if (same / all > best.score) best = { d, score: same / all };
  }
  return best;
}

// The resources in view around a player standing on a cell at zoom 1: the
// game draws each object's 16 x 16 icon of icons, four times enlarged, over
// its whole 64 x 64 cell, and the player's cell has its top-left corner at
// (576, 276). Cells whose opaque icon pixels the shot shows almost all of
// are listed as { i, j, code }, i and j in cells from the player's
// (right and down positive); cells with a corner in one of the hidden
// rectangles are left out.
export function resourcesInView(shot, icons, hidden = []) {
  const found = [];
  for (let j = -4; j <= 4; j++) {
    for (let i = -9; i <= 7; i++) {
      const left = 576 + 64 * i, top = 276 + 64 * j;
      if (left < 0 || top < 0 || left + 64 > shot.width || top + 64 > shot.height) continue;
      if (hidden.some((h) => left + 64 > h.x && left < h.x + h.w && top + 64 > h.y && top < h.y + h.h)) continue;
      for (let code = 1; code <= 8; code++) {
        let opaque = 0, same = 0;
        for (let y = 0; y < 64; y += 2) {
          for (let x = 0; x < 64; x += 2) {
            const k = ((y >> 2) * icons.width + 16 * code + (x >> 2)) * 4;
            if (icons.data[k + 3] !== 255) continue;
            opaque++;
            const p = ((top + y) * shot.width + left + x) * 4;
            let d = 0;
            for (let c = 0; c < 3; c++) d += Math.abs(icons.data[k + c] - shot.data[p + c]);
            if (d <= 30) same++;
          }
        }
        if (opaque > 100 && same / opaque >= 0.9) found.push({ i, j, code });
      }
    }
  }
  return found;
}

// The zoom of frame b against frame a of the same spot at zoom 1 (the view
// is scaled about the player's ground point, the window's centre): the
// factor among 0.5 to 2.0 in steps of 0.1 under which a, scaled, lines most
// of the land around the player up with b, and the share that lines up.
// Points in one of the hidden rectangles are left out.
export function zoomOf(a, b, hidden = []) {
  const cx = 600, cy = 300;
  let best = { zoom: 1, score: -1 };
  for (let step = 5; step <= 20; step++) {
    const zoom = step / 10;
    let same = 0, all = 0;
    for (let y = 120; y < 480; y += 4) {
      for (let x = 320; x < 880; x += 4) {
        if (hidden.some((h) => x >= h.x && x < h.x + h.w && y >= h.y && y < h.y + h.h)) continue;
        const sx = Math.round(cx + (x - cx) / zoom), sy = Math.round(cy + (y - cy) / zoom);
        const i = (y * WIDTH + x) * 4, j = (sy * WIDTH + sx) * 4;
        all++;
        if (Math.abs(b.data[i] - a.data[j]) + Math.abs(b.data[i + 1] - a.data[j + 1]) + Math.abs(b.data[i + 2] - a.data[j + 2]) <= 24) same++;
      }
    }
    if (same / all > best.score) best = { zoom, score: same / all };
  }
  return best;
}

// The player's cell as the status screen's map shows it, from a shot of that
// screen and the map's picture (map_128.png, drawn at (668, 40) four times
// enlarged, two pixels a cell): the map dot, white at the blink's alpha over
// the map, has its corner at (666 + 2 cx, 42 + 2 cy). Null while the dot is
// too faint to tell, or caught between cells (at an odd offset: the player
// is mid-step). Dots that would lie in one of the hidden rectangles are not
// looked for.
export function playerCell(shot, map, hidden = []) {
  const mapAt = (x, y) => ((Math.floor((y - 40) / 4) * map.width + Math.floor((x - 668) / 4)) * 4);
  let best = { x: -1, y: -1, alpha: 0, n: 0 };
  for (let oy = 0; oy < 512; oy++) {
    for (let ox = 0; ox < 512; ox++) {
      if (hidden.some((h) => 670 + ox > h.x && 666 + ox < h.x + h.w && 46 + oy > h.y && 42 + oy < h.y + h.h)) continue;
      let sum = 0, n = 0;
      for (let y = 42 + oy; y < 46 + oy; y++) {
        for (let x = 666 + ox; x < 670 + ox; x++) {
          if (x < 668 || y < 40 || x >= 1180 || y >= 552) continue;
          const i = (y * shot.width + x) * 4, m = mapAt(x, y);
          for (let c = 0; c < 3; c++) {
            const room = 255 - map.data[m + c];
            if (room < 48) continue;
            sum += Math.max(0, Math.min(1, (shot.data[i + c] - map.data[m + c]) / room));
            n++;
          }
        }
      }
      // Beside the map's white letters (the P of the player's house, near
      // the start) only part of the dot can be seen: of equally bright
      // places the one that shows the most of it.
      const alpha = sum / n;
      if (n >= 8 && (alpha > best.alpha + 1e-9 || (alpha > best.alpha - 1e-9 && n > best.n))) best = { x: ox, y: oy, alpha, n };
    }
  }
  if (best.alpha < 0.6 || best.x % 2 || best.y % 2) return null;
  return { cx: best.x / 2, cy: best.y / 2 };
}

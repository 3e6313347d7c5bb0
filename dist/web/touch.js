// The touch controls of the web version. On a touch screen, and only there,
// the page gets a direction pad on the left and the game's Z and X buttons on
// the right, and a pinch on the game zooms as the mouse wheel does. A control
// held is its key held: each press and release goes to the game's platform
// layer (pebble_touch_key), which queues it with the keyboard's own events,
// so the game reads both alike, as a level once a frame. The pinch is handed
// to the game as the browser's own wheel events are, one notch per step.
//
// The layout: the game as large as the screen allows at 2:1, the controls
// below it where there is room for them, otherwise over the part of the game
// where the HUD leaves the world showing (left of the counts and the minimap,
// above the key hints at the bottom left), near the edges for the thumbs.
"use strict";
window.PebbleTouch = (function () {
  var GAME_WIDTH = 1200;
  // The HUD in game pixels: the column of counts and the minimap begins at
  // x = 1032, the box of key hints at the bottom left at y = 524.
  var HUD_COLUMN_LEFT = 1032;
  var HINTS_TOP = 524;
  // raylib's key codes, which the layer takes.
  var KEYS = { Up: 265, Down: 264, Left: 263, Right: 262, Z: 90, X: 88 };
  var DIRECTIONS = ["Up", "Left", "Right", "Down"];
  // How far a finger may stray past a control's edge before it lets go.
  var SLACK = 12;
  // Within this share of the pad's size around its centre a finger keeps the
  // direction it had, so sliding across the middle does not drop the key.
  var PAD_HUB = 0.1;
  // The change of the fingers' spread that makes one zoom step of a pinch.
  var PINCH_STEP = 1.08;
  // One notch of the wheel, as the browser reports it in pixels.
  var WHEEL_NOTCH = 100;

  function clamp(v, lo, hi) { return Math.max(lo, Math.min(hi, v)); }

  function inside(rect, x, y) {
    return x >= rect.left - SLACK && x <= rect.right + SLACK && y >= rect.top - SLACK && y <= rect.bottom + SLACK;
  }

  function element(tag, className, label, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (label) {
      e.setAttribute("role", "button");
      e.setAttribute("aria-label", label);
    }
    if (text) e.textContent = text;
    return e;
  }

  // Sets up the touch controls of the game drawn on canvas, inside stage,
  // inside main. The page says when the game runs: only then do the controls
  // show and press keys.
  function attach(main, stage, canvas) {
    var controls = null;  // the controls' layer, once the screen is known to be touched
    var pad = null;
    var arms = {};        // direction name -> its element on the pad
    var buttons = {};     // "Z", "X" -> element
    var hint = null;
    var running = false;
    var touches = {};     // touch identifier -> { control: "pad" | "Z" | "X", key: held key or null }
    var holds = {};       // key -> how many touches hold it
    var pinch = null;     // { spread } while two fingers are on the game

    function game() { return window.Module; }

    function send(key, down) {
      var m = game();
      if (running && m && m._pebble_touch_key) m._pebble_touch_key(key, down ? 1 : 0);
    }

    function controlOf(key) {
      for (var name in KEYS) {
        if (KEYS[name] === key) return arms[name] || buttons[name];
      }
      return null;
    }

    // Two fingers may hold one key (two on the pad's same arm): it is let go
    // when the last of them lets go.
    function hold(key) {
      holds[key] = (holds[key] || 0) + 1;
      if (holds[key] === 1) {
        send(key, true);
        controlOf(key).classList.add("pressed");
      }
    }

    function release(key) {
      if (!holds[key]) return;
      holds[key]--;
      if (holds[key] === 0) {
        send(key, false);
        controlOf(key).classList.remove("pressed");
      }
    }

    // The key a finger at (x, y) holds: on the pad the direction it points
    // to from the centre, on a button that button's; none off the control.
    function keyAt(control, x, y, current) {
      if (control !== "pad") return inside(buttons[control].getBoundingClientRect(), x, y) ? KEYS[control] : null;
      var r = pad.getBoundingClientRect();
      if (!inside(r, x, y)) return null;
      var dx = x - (r.left + r.width / 2), dy = y - (r.top + r.height / 2);
      if (Math.max(Math.abs(dx), Math.abs(dy)) < r.width * PAD_HUB) return current;
      if (Math.abs(dx) > Math.abs(dy)) return dx > 0 ? KEYS.Right : KEYS.Left;
      return dy > 0 ? KEYS.Down : KEYS.Up;
    }

    function follow(t) {
      var s = touches[t.identifier];
      if (!s) return;
      var key = keyAt(s.control, t.clientX, t.clientY, s.key);
      if (key === s.key) return;
      if (s.key !== null) release(s.key);
      s.key = key;
      if (key !== null) hold(key);
    }

    function letGo(id) {
      var s = touches[id];
      if (!s) return;
      delete touches[id];
      if (s.key !== null) release(s.key);
    }

    function letAllGo() {
      for (var id in touches) letGo(id);
    }

    // Each touch on a control is the page's own: no scrolling, zooming,
    // selecting or mouse clicks made up from it.
    function keep(e) {
      if (e.cancelable) e.preventDefault();
    }

    function onStart(e) {
      keep(e);
      for (var i = 0; i < e.changedTouches.length; i++) {
        var t = e.changedTouches[i];
        var control = pad.contains(t.target) ? "pad" : t.target === buttons.Z ? "Z" : t.target === buttons.X ? "X" : null;
        if (!control) continue;
        touches[t.identifier] = { control: control, key: null };
        follow(t);
      }
    }

    function onMove(e) {
      keep(e);
      for (var i = 0; i < e.changedTouches.length; i++) follow(e.changedTouches[i]);
    }

    function onEnd(e) {
      keep(e);
      for (var i = 0; i < e.changedTouches.length; i++) letGo(e.changedTouches[i].identifier);
    }

    // The end of a touch is when a browser lets a page start sound.
    function touched() {
      var m = game();
      if (running && m && m._pebble_page_touched) m._pebble_page_touched();
    }

    function spread(list) {
      return Math.hypot(list[0].clientX - list[1].clientX, list[0].clientY - list[1].clientY);
    }

    function wheel(notches, list) {
      canvas.dispatchEvent(new WheelEvent("wheel", {
        deltaY: notches * WHEEL_NOTCH, deltaMode: 0, bubbles: true, cancelable: true,
        clientX: (list[0].clientX + list[1].clientX) / 2, clientY: (list[0].clientY + list[1].clientY) / 2,
      }));
    }

    function onPinchChange(e) {
      pinch = e.targetTouches.length === 2 ? { spread: spread(e.targetTouches) } : null;
    }

    // Fingers moving apart zoom in (the wheel turned up), together out.
    function onPinchMove(e) {
      if (!pinch || e.targetTouches.length !== 2) return;
      var d = spread(e.targetTouches);
      while (d >= pinch.spread * PINCH_STEP) {
        wheel(-1, e.targetTouches);
        pinch.spread *= PINCH_STEP;
      }
      while (d <= pinch.spread / PINCH_STEP) {
        wheel(1, e.targetTouches);
        pinch.spread /= PINCH_STEP;
      }
    }

    function place(e, left, top, width, height) {
      e.style.left = Math.round(left) + "px";
      e.style.top = Math.round(top) + "px";
      e.style.width = Math.round(width) + "px";
      e.style.height = Math.round(height) + "px";
    }

    function layout() {
      var W = main.clientWidth, H = main.clientHeight;
      var gameW = Math.floor(Math.min(W, 2 * H) / 2) * 2, gameH = gameW / 2;
      var scale = gameW / GAME_WIDTH;
      var short = Math.min(W, H);
      var margin = clamp(Math.round(short * 0.02), 8, 16);
      var padSize = clamp(Math.round(short * 0.38), 120, 200);
      var button = clamp(Math.round(short * 0.17), 52, 88);
      // Z at the corner, X above and inside it, for the right thumb.
      var clusterW = button * 2.1, clusterH = button * 1.75;
      var gameLeft = (W - gameW) / 2, gameTop;
      var padTop, clusterRight, clusterBottom;
      var band = H - gameH;
      if (band >= 120 + 2 * margin) {
        // Room below the game: the controls there, the game in the middle of
        // what is left above them.
        padSize = Math.min(padSize, band - 2 * margin);
        padTop = H - margin - padSize;
        gameTop = Math.max(0, (padTop - margin - gameH) / 2);
        clusterRight = W - margin;
        clusterBottom = padTop + (padSize + clusterH) / 2;
      } else {
        gameTop = (H - gameH) / 2;
        var besideLeft = gameLeft, besideRight = W - gameLeft - gameW;
        padTop = besideLeft >= padSize + 2 * margin ? H - margin - padSize :
          Math.max(margin, Math.min(H - margin, gameTop + HINTS_TOP * scale - margin) - padSize);
        clusterRight = besideRight >= clusterW + 2 * margin ? W - margin :
          Math.min(W - margin, gameLeft + HUD_COLUMN_LEFT * scale - margin);
        clusterBottom = H - margin;
      }
      place(stage, gameLeft, gameTop, gameW, gameH);
      place(pad, margin, padTop, padSize, padSize);
      place(buttons.Z, clusterRight - button, clusterBottom - button, button, button);
      place(buttons.X, clusterRight - clusterW, clusterBottom - clusterH, button, button);
      controls.style.setProperty("--button-font", Math.round(button * 0.45) + "px");
      controls.style.setProperty("--arrow", Math.round(padSize * 0.075) + "px");
      // Held upright, the game is small: say so under it.
      hint.hidden = H <= W;
      hint.style.top = Math.round(gameTop + gameH + margin) + "px";
    }

    function build() {
      controls = element("div");
      controls.id = "touch-controls";
      controls.hidden = !running;
      pad = element("div");
      pad.id = "touch-pad";
      pad.appendChild(element("div", "hub"));
      DIRECTIONS.forEach(function (name) {
        arms[name] = element("div", "arm " + name.toLowerCase(), name);
        pad.appendChild(arms[name]);
      });
      controls.appendChild(pad);
      ["X", "Z"].forEach(function (name) {
        buttons[name] = element("div", "touch-button", name, name);
        controls.appendChild(buttons[name]);
      });
      hint = element("p", "", "", "Turn your device sideways for a bigger game.");
      hint.id = "turn-hint";
      main.appendChild(controls);
      main.appendChild(hint);
    }

    // From the first sign of a touch screen on: the touch layout and controls.
    function enable() {
      if (controls) return;
      document.documentElement.classList.add("touch");
      build();
      controls.addEventListener("touchstart", onStart, { passive: false });
      controls.addEventListener("touchmove", onMove, { passive: false });
      controls.addEventListener("touchend", onEnd, { passive: false });
      controls.addEventListener("touchcancel", onEnd, { passive: false });
      ["touchstart", "touchend", "touchcancel"].forEach(function (type) {
        canvas.addEventListener(type, onPinchChange, { passive: true });
      });
      canvas.addEventListener("touchmove", onPinchMove, { passive: true });
      document.addEventListener("touchend", touched, true);
      // No menu on a long press, and nothing held while the page is away.
      document.addEventListener("contextmenu", function (e) { e.preventDefault(); });
      window.addEventListener("blur", letAllGo);
      document.addEventListener("visibilitychange", function () { if (document.hidden) letAllGo(); });
      window.addEventListener("resize", layout);
      if (window.visualViewport) visualViewport.addEventListener("resize", layout);
      layout();
    }

    if (window.matchMedia && matchMedia("(pointer: coarse)").matches) {
      enable();
    } else {
      // A screen that also has a mouse (a laptop's) shows the controls once
      // it is touched.
      window.addEventListener("touchstart", enable, { passive: true, once: true });
    }

    return {
      // The game runs (its first frame is up) or has stopped: controls show
      // and press keys only while it runs (a stopped game takes no keys, so
      // the held ones are only let go on the page).
      setRunning: function (on) {
        running = on;
        if (!on) letAllGo();
        if (controls) controls.hidden = !on;
      },
    };
  }

  return { attach: attach };
})();

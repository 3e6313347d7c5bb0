// The touch controls of the web version. On a touch screen, and only there,
// the page gets a direction pad and the game's Z and X buttons around the
// game (layout.js places them), and a pinch on the game zooms as the mouse
// wheel does. A control held is its key held: each press and release goes to
// the game's platform layer (pebble_touch_key), which queues it with the
// keyboard's own events, so the game reads both alike, as a level once a
// frame. The pinch is handed to the game as the browser's own wheel events
// are, one notch per step.
//
// Two parts: the gestures (fingers to keys: which key a finger holds, keys
// held by several fingers, a release that waits for the game to have seen
// the press), plain logic that the node tests drive; and the page's side
// (the controls' elements and their touch events).
"use strict";
(function (root, factory) {
  if (typeof module === "object" && module.exports) module.exports = factory();
  else root.PebbleTouch = factory();
})(typeof self !== "undefined" ? self : this, function () {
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

  function inside(r, x, y) {
    return x >= r.left - SLACK && x <= r.right + SLACK && y >= r.top - SLACK && y <= r.bottom + SLACK;
  }

  // The key a finger at (x, y) holds on control ("pad", "Z" or "X") whose
  // rectangle (left, top, right, bottom) is r: on the pad the direction it
  // points to from the centre (near the centre the one it held, current),
  // on a button that button's; none off the control.
  function keyAt(control, r, x, y, current) {
    if (!inside(r, x, y)) return null;
    if (control !== "pad") return KEYS[control];
    var dx = x - (r.left + r.right) / 2, dy = y - (r.top + r.bottom) / 2;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < (r.right - r.left) * PAD_HUB) return current;
    if (Math.abs(dx) > Math.abs(dy)) return dx > 0 ? KEYS.Right : KEYS.Left;
    return dy > 0 ? KEYS.Down : KEYS.Up;
  }

  // Fingers to keys. rectOf(control) is a control's rectangle now;
  // press(key, down) is called as a key goes down (its first finger) and up
  // (its last finger let go). The game reads keys as a level once a frame,
  // so a key pressed and let go between two of its frames would never be
  // seen: a release waits until frame() has been called once since the
  // press (the page calls it at each frame the game presents).
  function gestures(rectOf, press) {
    var touches = {};  // touch identifier -> { control, key: held key or null }
    var holds = {};    // key -> how many touches hold it
    var pressedAt = {};  // key -> the frame count when it went down
    var waiting = {};    // key -> true: let go, its release waits for a frame
    var frames = 0;

    function hold(key) {
      holds[key] = (holds[key] || 0) + 1;
      if (holds[key] !== 1) return;
      if (waiting[key]) {
        // Pressed again before its release went out: it simply stays down.
        delete waiting[key];
        return;
      }
      pressedAt[key] = frames;
      press(key, true);
    }

    function release(key) {
      if (!holds[key]) return;
      holds[key]--;
      if (holds[key] !== 0) return;
      if (pressedAt[key] === frames) waiting[key] = true;
      else press(key, false);
    }

    function sendWaiting() {
      for (var key in waiting) {
        delete waiting[key];
        press(Number(key), false);
      }
    }

    function follow(id, x, y) {
      var s = touches[id];
      if (!s) return;
      var key = keyAt(s.control, rectOf(s.control), x, y, s.key);
      if (key === s.key) return;
      if (s.key !== null) release(s.key);
      s.key = key;
      if (key !== null) hold(key);
    }

    function end(id) {
      var s = touches[id];
      if (!s) return;
      delete touches[id];
      if (s.key !== null) release(s.key);
    }

    return {
      // A finger put down on control at (x, y).
      start: function (id, control, x, y) {
        touches[id] = { control: control, key: null };
        follow(id, x, y);
      },
      move: follow,
      end: end,
      // Every finger let go at once (the page lost the focus, or the game
      // stopped): nothing waits for a frame then.
      endAll: function () {
        for (var id in touches) end(id);
        sendWaiting();
      },
      // The game has presented a frame: releases that waited for it go out.
      frame: function () {
        frames++;
        sendWaiting();
      },
      // Fingers on control right now, as the page lights it.
      held: function (key) { return (holds[key] || 0) > 0; },
    };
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

  function place(e, r) {
    e.style.left = r.x + "px";
    e.style.top = r.y + "px";
    e.style.width = r.w + "px";
    e.style.height = r.h + "px";
  }

  // Sets up the touch controls of the game drawn on canvas, inside main.
  // onEnable() is called once the page turns out to be on a touch screen
  // (at once, or at the first touch of a screen that also has a mouse): the
  // page then lays itself out for touch and calls place.
  function attach(main, canvas, onEnable) {
    var controls = null;  // the controls' layer, once the screen is known to be touched
    var pad = null;
    var arms = {};        // direction name -> its element on the pad
    var buttons = {};     // "Z", "X" -> element
    var running = false;
    var pinch = null;     // { spread } while two fingers are on the game

    function game() { return window.Module; }

    function controlOf(key) {
      for (var name in KEYS) {
        if (KEYS[name] === key) return arms[name] || buttons[name];
      }
      return null;
    }

    var fingers = gestures(function (control) {
      return (control === "pad" ? pad : buttons[control]).getBoundingClientRect();
    }, function (key, down) {
      var m = game();
      if (running && m && m._pebble_touch_key) m._pebble_touch_key(key, down ? 1 : 0);
      controlOf(key).classList.toggle("pressed", down);
    });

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
        if (control) fingers.start(t.identifier, control, t.clientX, t.clientY);
      }
    }

    function onMove(e) {
      keep(e);
      for (var i = 0; i < e.changedTouches.length; i++) {
        var t = e.changedTouches[i];
        fingers.move(t.identifier, t.clientX, t.clientY);
      }
    }

    function onEnd(e) {
      keep(e);
      for (var i = 0; i < e.changedTouches.length; i++) fingers.end(e.changedTouches[i].identifier);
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
      main.appendChild(controls);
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
      window.addEventListener("blur", fingers.endAll);
      document.addEventListener("visibilitychange", function () { if (document.hidden) fingers.endAll(); });
      onEnable();
    }

    if (window.matchMedia && matchMedia("(pointer: coarse)").matches) {
      enable();
    } else {
      // A screen that also has a mouse (a laptop's) shows the controls once
      // it is touched.
      window.addEventListener("touchstart", enable, { passive: true, once: true });
    }

    return {
      // Whether the page is laid out for touch.
      active: function () { return !!controls; },
      // Puts the controls where layout (PebbleLayout.touch) says.
      place: function (layout) {
        if (!controls) return;
        place(pad, layout.pad);
        place(buttons.Z, layout.Z);
        place(buttons.X, layout.X);
        controls.style.setProperty("--button-font", Math.round(layout.Z.w * 0.45) + "px");
        controls.style.setProperty("--arrow", Math.round(layout.pad.w * 0.075) + "px");
      },
      // The game runs (its first frame is up) or has stopped: controls show
      // and press keys only while it runs (a stopped game takes no keys, so
      // the held ones are only let go on the page).
      setRunning: function (on) {
        running = on;
        if (!on) fingers.endAll();
        if (controls) controls.hidden = !on;
      },
      // The game has presented a frame.
      frame: fingers.frame,
    };
  }

  return { attach: attach, gestures: gestures, keyAt: keyAt, KEYS: KEYS };
});

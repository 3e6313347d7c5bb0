// The game's place on the page: the stage as large as the page allows
// (layout.js), in whole device pixels at whole device pixel places, so its
// size in device pixels is known exactly; that size, for the game's layer
// to make the canvas's backing store and present its frame at
// (Module.canvasPixelSize); the notes and the fullscreen button, in the
// header or, on a touch screen, beside the controls; and the fullscreen
// button itself (the Fullscreen API on main, the game letterboxed in it).
"use strict";
window.PebbleScreen = (function () {
  // The header band above the game: the title, the notes, the button.
  var HEADER_HEIGHT = 56;

  function place(e, r) {
    e.style.left = r.x + "px";
    e.style.top = r.y + "px";
    e.style.width = r.w + "px";
    e.style.height = r.h + "px";
  }

  function unplace(e) {
    e.style.left = e.style.top = e.style.width = e.style.height = "";
  }

  // parts: main, stage, notes, turnHint, fullscreen (the button),
  // touch (PebbleTouch's controls); onFullscreenClick() runs after the
  // button's press (the page gives the game its keys back).
  function attach(parts, onFullscreenClick) {
    var main = parts.main, stage = parts.stage;
    var notes = parts.notes, button = parts.fullscreen, touch = parts.touch;

    function fullscreen() { return document.fullscreenElement === main; }

    function tell(width, height) {
      var m = window.Module;
      if (m) m.canvasPixelSize = { width: width, height: height };
    }

    function layout() {
      var width = main.clientWidth, height = main.clientHeight;
      var dpr = window.devicePixelRatio || 1;
      var game;
      if (touch.active()) {
        var t = PebbleLayout.touch(width, height, dpr);
        touch.place(t);
        place(notes, t.note);
        place(button, t.fullscreen);
        parts.turnHint.hidden = height <= width;
        game = t.game;
      } else {
        unplace(notes);
        unplace(button);
        game = PebbleLayout.desktop(width, height, dpr, fullscreen() ? 0 : HEADER_HEIGHT).game;
      }
      place(stage, game);
      tell(game.deviceW, game.deviceH);
    }

    // The button, where the browser can put an element in fullscreen.
    function showState() {
      var on = fullscreen();
      button.setAttribute("aria-pressed", on ? "true" : "false");
      button.title = on ? "Leave fullscreen" : "Fullscreen";
      button.querySelector(".label").textContent = on ? "Leave fullscreen" : "Fullscreen";
    }
    button.hidden = !document.fullscreenEnabled;
    button.addEventListener("click", function () {
      var done = fullscreen() ? document.exitFullscreen() : main.requestFullscreen({ navigationUI: "hide" });
      Promise.resolve(done).catch(function () {}).then(onFullscreenClick);
    });
    document.addEventListener("fullscreenchange", function () {
      showState();
      layout();
    });
    showState();

    window.addEventListener("resize", layout);
    if (window.visualViewport) visualViewport.addEventListener("resize", layout);
    // A new device pixel ratio (the window moved to another screen, or the
    // page was zoomed) is a new size in device pixels.
    (function watchRatio() {
      if (!window.matchMedia) return;
      var query = matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
      var once = function () {
        query.removeEventListener("change", once);
        layout();
        watchRatio();
      };
      query.addEventListener("change", once);
    })();
    layout();

    return { layout: layout };
  }

  return { attach: attach };
})();

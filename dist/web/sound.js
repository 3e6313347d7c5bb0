// Sound for a player with a game controller. Browsers keep a page silent
// until the player has pressed a key, clicked or touched it (the game's
// layer opens its sound then); a controller's button counts in some
// browsers too (Chrome: when the page reads, through getGamepads, a button
// pressed past half way), but only for a page that asks at that moment. So
// until the sound runs, the page reads the controllers once a display frame
// and, at a press, has the game start its sound at once. Where the browser
// still refuses, the page says once, in its notes, that a key or a tap turns
// the sound on.
"use strict";
window.PebbleSound = (function () {
  // How long the browser may take to start the sound before the page says.
  var GRACE_MS = 1000;
  // How long the note stays (it also goes once the sound runs).
  var NOTE_MS = 10000;

  function padPressed() {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < pads.length; i++) {
      var p = pads[i];
      if (!p || !p.connected) continue;
      for (var b = 0; b < p.buttons.length; b++) {
        if (p.buttons[b].pressed || p.buttons[b].value > 0.5) return true;
      }
    }
    return false;
  }

  // The state of the game's audio context: "none" before the layer has made
  // it, else the browser's ("suspended", "running", ...).
  function soundState() {
    var al = window.AL;
    return al && al.currentCtx && al.currentCtx.audioCtx ? al.currentCtx.audioCtx.state : "none";
  }

  // note: the element that says so (hidden until then); running(): whether
  // the game runs; start(): has the game open and resume its sound.
  function attach(note, running, start) {
    var said = false;
    var wasPressed = false;
    var hideTimer = 0;

    function hide() {
      note.hidden = true;
      if (hideTimer) clearTimeout(hideTimer);
      hideTimer = 0;
    }

    function check() {
      if (soundState() === "running" || said) return;
      said = true;
      note.hidden = false;
      hideTimer = setTimeout(hide, NOTE_MS);
    }

    function watch() {
      if (soundState() === "running") {
        hide();
        return;
      }
      var pressed = running() && padPressed();
      if (pressed && !wasPressed) {
        start();
        setTimeout(check, GRACE_MS);
      }
      wasPressed = pressed;
      requestAnimationFrame(watch);
    }
    requestAnimationFrame(watch);
  }

  return { attach: attach };
})();

// The page's service worker: it keeps every file of the site, so that the
// game starts and plays again without a network (a phone that added it to
// its home screen, a lost connection). Each file is asked of the server
// first, so a new version is seen at once, and the copy kept is renewed;
// only when the server cannot be reached does the kept copy answer.
"use strict";
var CACHE = "pebbleheart";
// Everything the page loads (scripts/web.sh copies the same files).
var FILES = [
  "./",
  "index.html",
  "layout.js",
  "touch.js",
  "touch.css",
  "screen.js",
  "sound.js",
  "manifest.webmanifest",
  "icons/pebbleheart-16.png",
  "icons/pebbleheart-32.png",
  "icons/pebbleheart-192.png",
  "icons/pebbleheart-512.png",
  "pebbleheart.js",
  "pebbleheart.wasm",
  "pebbleheart.data",
];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES);
  }).then(function () {
    return self.skipWaiting();
  }));
});

// The page that registered the worker is served by it from now on, not
// only after its next load.
self.addEventListener("activate", function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok && response.type === "basic") {
      var copy = response.clone();
      event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.put(request, copy); }));
    }
    return response;
  }, function () {
    return caches.match(request, { ignoreSearch: true }).then(function (kept) {
      return kept || Response.error();
    });
  }));
});

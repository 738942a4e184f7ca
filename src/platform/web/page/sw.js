// SPDX-License-Identifier: GPL-2.0-or-later
// The player's service worker: keeps the player's files and the game files
// the page fetched, so the page plays again without a network. Every request
// goes to the network first (a game republished on the site is played as it
// is now) and is answered from what was kept when the network does not
// answer. Saved games never pass here: they live in the browser's store.
'use strict';

const CACHE = 'quv-player-1';
const PLAYER = ['./', 'index.html', 'player.js', 'player.css', 'store.js', 'text-view.js', 'quv.js',
  'quv.wasm', 'manifest.webmanifest', 'favicon.png', 'quv.svg', 'quv-256.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    Promise.all(PLAYER.map((name) => cache.add(name).catch(() => {})))).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((n) => n.startsWith('quv-player-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page names the files it fetched before this worker took charge.
self.addEventListener('message', (event) => {
  const urls = (event.data && event.data.keep) || [];
  const page = event.data && event.data.page;
  const all = page ? urls.concat([page]) : urls;
  event.waitUntil(caches.open(CACHE).then((cache) =>
    Promise.all(all.map((url) => cache.add(new Request(url, { cache: 'no-cache' })).catch(() => {})))).then(() => {
    if (event.ports[0]) event.ports[0].postMessage('kept');
  }));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok && response.type === 'basic') {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  }, () => caches.open(CACHE).then((cache) =>
    cache.match(request).then((kept) => kept ||
      cache.match(request, { ignoreSearch: request.mode === 'navigate' })).then((kept) =>
      kept || (request.mode === 'navigate' ? cache.match('index.html') : undefined)).then((kept) =>
      kept || Response.error()))));
});

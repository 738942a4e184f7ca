// SPDX-License-Identifier: GPL-2.0-or-later
// The studio's service worker: it serves the play pane's folder,
// play/PROJECT/, where the web player finds the project's files as if they
// were published beside it. A name the project holds comes from the
// project's records in this browser (as last saved); anything else is the
// player's own file, from the player's folder next to the studio's. It also
// keeps the studio's and the player's files, so the studio works offline.
'use strict';

const CACHE = 'quv-studio-v1';
const PLAY = /\/play\/([^/]+)\/(.+)$/;

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));

function openStore() {
  return new Promise((resolve, reject) => {
    const r = indexedDB.open('quv-studio');
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
    r.onupgradeneeded = () => { r.transaction.abort(); };
  });
}

function projectFile(project, name) {
  return openStore().then((db) => new Promise((resolve) => {
    if (!db.objectStoreNames.contains('files')) return resolve(null);
    const r = db.transaction('files').objectStore('files').get([project, name]);
    r.onsuccess = () => resolve(r.result || null);
    r.onerror = () => resolve(null);
  }), () => null);
}

const TYPES = { html: 'text/html', js: 'text/javascript', css: 'text/css', wasm: 'application/wasm', png: 'image/png',
  json: 'application/json', svg: 'image/svg+xml' };

function typeOf(name) {
  return TYPES[(/\.([a-z0-9]+)$/i.exec(name) || [])[1]?.toLowerCase()] || 'application/octet-stream';
}

// Network first (a rebuilt studio is seen at once), the cache when offline.
function fromNetworkOrCache(request) {
  return fetch(request).then((response) => {
    if (response.ok && request.method === 'GET') {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  }, () => caches.match(request).then((hit) => hit || Response.error()));
}

async function playFile(url, project, name) {
  // The player's own worker would take the folder over: the studio's serves it.
  if (name === 'sw.js' || name.endsWith('/sw.js')) return new Response('', { status: 404 });
  const record = await projectFile(decodeURIComponent(project), decodeURIComponent(name));
  if (record) {
    return new Response(record.content, { headers: { 'Content-Type': typeOf(name), 'Cache-Control': 'no-store' } });
  }
  const player = new URL('../' + name, self.registration.scope);
  if (/\.(adv|quv|sv\d)$/i.test(name)) return new Response('', { status: 404 });
  return fromNetworkOrCache(new Request(player.href));
}

self.addEventListener('fetch', (e) => {
  const url = new URL(e.request.url);
  if (url.origin !== self.location.origin) return;
  const m = PLAY.exec(url.pathname);
  if (m && url.pathname.startsWith(new URL(self.registration.scope).pathname)) {
    e.respondWith(playFile(url, m[1], m[2]));
    return;
  }
  if (e.request.method === 'GET') e.respondWith(fromNetworkOrCache(e.request));
});

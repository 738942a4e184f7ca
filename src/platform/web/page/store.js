// SPDX-License-Identifier: GPL-2.0-or-later
// The browser's store of the player's files (saved games, screenshots,
// uploaded files, games opened from disk): one IndexedDB record per file,
// keyed by [scope, name], so writing one file never touches another and two
// tabs of the same game each keep what they wrote. A scope is a folder of
// pages (and, apart from it, the games opened from disk there).
'use strict';

window.quvStore = (function () {
  const DATABASE = 'quv-files';
  const FILES = 'files';
  let opening = null;

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }

  function database() {
    if (!opening) {
      opening = new Promise((resolve, reject) => {
        if (!window.indexedDB) {
          reject(new Error('this browser keeps no files for pages'));
          return;
        }
        const r = indexedDB.open(DATABASE, 1);
        r.onupgradeneeded = () => r.result.createObjectStore(FILES, { keyPath: ['scope', 'name'] });
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => reject(r.error);
        r.onblocked = () => reject(new Error('another tab holds an older store open'));
      });
      opening.catch(() => { opening = null; });
    }
    return opening;
  }

  function files(mode) {
    return database().then((db) => db.transaction(FILES, mode).objectStore(FILES));
  }

  // Every file of `scope`: [{scope, name, bytes, time}], by name.
  function list(scope) {
    return files('readonly').then((store) =>
      request(store.getAll(IDBKeyRange.bound([scope, ''], [scope, '\uffff']))));
  }

  // The file `name` of `scope`, or null.
  function get(scope, name) {
    return files('readonly').then((store) => request(store.get([scope, name]))).then((r) => r || null);
  }

  function put(scope, name, bytes) {
    return files('readwrite').then((store) =>
      request(store.put({ scope, name, bytes: new Uint8Array(bytes), time: Date.now() })));
  }

  function remove(scope, name) {
    return files('readwrite').then((store) => request(store.delete([scope, name])));
  }

  // Asks the browser not to clear the store when space runs short; the
  // answer (which browsers may give without asking) changes nothing here.
  function persist() {
    if (navigator.storage && navigator.storage.persist) return navigator.storage.persist().catch(() => false);
    return Promise.resolve(false);
  }

  return { list, get, put, remove, persist };
})();

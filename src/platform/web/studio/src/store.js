// SPDX-License-Identifier: GPL-2.0-or-later
// Projects kept in the browser (IndexedDB): a record for each project and one
// for each of its files, so that saving one file never rewrites another.
// Every file record carries a revision; a save that finds the stored
// revision moved on since this tab read it (another tab saved) is refused,
// and the tabs of the studio tell each other of every save.
const DB_NAME = 'quv-studio';
const DB_VERSION = 1;
let opened = null;

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

export function openStore() {
  if (!opened) {
    const r = indexedDB.open(DB_NAME, DB_VERSION);
    r.onupgradeneeded = () => {
      const db = r.result;
      db.createObjectStore('projects', { keyPath: 'id' });
      const files = db.createObjectStore('files', { keyPath: ['project', 'name'] });
      files.createIndex('project', 'project');
    };
    opened = request(r);
  }
  return opened;
}

async function transaction(stores, mode, work) {
  const db = await openStore();
  const t = db.transaction(stores, mode);
  const result = await work(t);
  await new Promise((resolve, reject) => {
    t.oncomplete = resolve;
    t.onerror = () => reject(t.error);
    t.onabort = () => reject(t.error || new Error('the browser refused to store the change'));
  });
  return result;
}

export const listProjects = () =>
  transaction(['projects'], 'readonly', (t) => request(t.objectStore('projects').getAll()))
    .then((all) => all.sort((a, b) => b.modified - a.modified));

export const getProject = (id) =>
  transaction(['projects'], 'readonly', (t) => request(t.objectStore('projects').get(id)));

export const projectFiles = (id) =>
  transaction(['files'], 'readonly', (t) => request(t.objectStore('files').index('project').getAll(id)));

// A new project from {name: content}; its id.
export async function createProject(name, main, files) {
  const id = 'p' + Date.now().toString(36) + Math.random().toString(36).slice(2, 8);
  const now = Date.now();
  await transaction(['projects', 'files'], 'readwrite', async (t) => {
    t.objectStore('projects').put({ id, name, main, created: now, modified: now });
    for (const [file, content] of Object.entries(files))
      t.objectStore('files').put({ project: id, name: file, content, rev: 1 });
  });
  return id;
}

export const deleteProject = (id) =>
  transaction(['projects', 'files'], 'readwrite', async (t) => {
    const keys = await request(t.objectStore('files').index('project').getAllKeys(id));
    for (const key of keys) t.objectStore('files').delete(key);
    t.objectStore('projects').delete(id);
  });

// Saves one file if the stored one is still at revision `baseRev` (0: the
// file is new). Returns {saved: true, rev} or {saved: false, stored} with the
// record another tab wrote.
export const saveFile = (project, name, content, baseRev, force = false) =>
  transaction(['projects', 'files'], 'readwrite', async (t) => {
    const files = t.objectStore('files');
    const stored = await request(files.get([project, name]));
    const storedRev = stored ? stored.rev : 0;
    if (storedRev !== baseRev && !force) return { saved: false, stored };
    const rev = storedRev + 1;
    files.put({ project, name, content, rev });
    const p = await request(t.objectStore('projects').get(project));
    if (p) t.objectStore('projects').put({ ...p, modified: Date.now() });
    return { saved: true, rev };
  });

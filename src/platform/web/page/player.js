// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the web player (quv.js and quv.wasm): it shows the
// program's screen in the canvas, or the same game as text (text-view.js),
// turns the page's keyboard into the program's key codes, answers the
// program's waits, fetches the game's files from this page's folder, and keeps
// the player's files in the browser (store.js), one record a file.
//
// The program calls the page through the object quvPage (see
// src/platform/web/web_window.cpp and web_files.cpp); the calls that make it
// wait get a `wake` function to call when the page is done.
//
// The address takes only what a player may set: ?game=NAME plays NAME (else
// the page's data-game, else "demo"), ?seed=N fixes the random numbers and
// ?debug plays in debug mode. Anything else is ignored, with a note.
'use strict';

(function () {
  const SCREEN_WIDTH = 800;
  const SCREEN_HEIGHT = 600;
  const KEY_WAIT_MS = 500;  // the program waits this long at a time for a key
  const DRAW_AT_LEAST_MS = 100;  // a program that never waits is still shown this often
  const TRANSCRIPT = '/tmp/transcript.txt';
  const PAGE_TEXT = 0x1000000;  // an input that is a typed Unicode value
  const KEY_SCREENSHOT = 256 + 0x72;  // Ctrl+Print Screen
  const SAVED_GAME = /\.sv([1-9])$/i;
  const SCREENSHOT = 'scrshot.bmp';
  const VIEW_CHOICE = 'quv-view';  // the view the player chose last, in localStorage
  const DISK_GAME = 'quv-disk-game';  // the game from disk this tab plays, in sessionStorage
  const DISK_FILE = 'quv-disk-file';  // and the name of its file
  const ADDRESS_OPTIONS = new Set(['game', 'seed', 'debug']);

  const $ = (id) => document.getElementById(id);
  const stage = $('stage');
  const canvas = $('screen');
  const context = canvas.getContext('2d');
  const frame = context.createImageData(SCREEN_WIDTH, SCREEN_HEIGHT);
  const frameWords = new Uint32Array(frame.data.buffer);
  const keyboard = $('keyboard');
  const command = $('command');

  const params = new URLSearchParams(location.search);
  const publishedGame = document.body.dataset.game || 'demo';
  const game = params.get('game') || publishedGame;
  // The program's game name: cut at the first "." of the name's last part.
  const gameName = game.replace(/\.[^/]*$/, '');
  // A game named with a folder (?game=games/castle) saves beside itself, as
  // on a disk: in that folder among the saved games (plain parts only), under
  // the first 8 characters of its own name.
  const gameParts = gameName.split('/');
  const ownName = gameParts.pop();
  const gameFolder = gameParts.every((p) => p && p !== '.' && p !== '..') ? gameParts.join('/') : '';
  const saveStem = (gameFolder ? gameFolder + '/' : '') + ownName.slice(0, 8);
  // A game opened from disk is played from the browser's store, apart from
  // the games of this page's folder and with saves of its own.
  const fromDisk = sessionStorage.getItem(DISK_GAME) === game;
  const baseScope = location.pathname.replace(/\/[^/]*$/, '') || '/';
  const scope = fromDisk ? baseScope + ' (from disk)' : baseScope;
  const folder = '/play';

  let FS = null;  // the program's file system, once it runs
  let inputs = [];
  let inputsHead = 0;
  let waiter = null;  // {wake, timer, keyWait} while the program waits for input
  let running = false;  // a game is on the screen: leaving asks first
  let opened = false;
  let exited = false;
  let exitCode = null;
  let writes = 0;  // files being written to the store
  const kept = new Map();  // name -> size:mtime of each file as the store has it
  let screenshotTime = null;
  let pendingFrame = null;  // the address of a frame not drawn yet
  let frameAddress = null;  // the address of the program's screen
  let lastDrawn = 0;
  let firstKeyWait = null;  // when the program first waited for a key (ms since the page opened)
  let lastKeyWait = null;
  let lastError = '';  // the text of the last box captioned "Error"
  let networkFailed = false;  // a fetch failed for want of a network
  let offlineReady = false;
  let offlineWorker = null;  // the service worker, once it was told what the page fetched
  const fetched = new Set();
  const missing = new Set();
  let textView = null;

  // ------------------------------------------------------------ messages on the page

  function notice(text, link) {
    const bar = $('notice');
    bar.textContent = text;
    if (link) {
      bar.append(' ');
      bar.append(link);
    }
  }

  function log(line) {
    const out = $('log');
    out.hidden = false;
    out.textContent += line + '\n';
    out.scrollTop = out.scrollHeight;
  }

  // Emscripten's own words about a failed start are for developers.
  function logError(line) {
    if (/^(Aborted\(|failed to asynchronously prepare wasm|falling back to ArrayBuffer|Build with -s|wasm streaming compile failed|RuntimeError)/.test(line)) {
      console.warn(line);
      return;
    }
    log(line);
  }

  function downloadLink(name, bytes, type) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type: type || 'application/octet-stream' }));
    a.download = name;
    a.textContent = 'Download ' + name;
    return a;
  }

  function download(name, bytes, type) {
    const a = downloadLink(name, bytes, type);
    document.body.append(a);
    a.click();
    a.remove();
  }

  // ------------------------------------------------------------ the two views

  // The text view when the player chose it last, or (with no choice made) on
  // a screen too narrow for one whole 800x600 picture, with only a touch
  // screen to point with, or when the reader asks for reduced motion or
  // forced colours; else the canvas.
  function firstView() {
    let chosen = null;
    try { chosen = localStorage.getItem(VIEW_CHOICE); } catch (e) { /* storage refused */ }
    if (chosen === 'text' || chosen === 'canvas') return chosen;
    const asks = (query) => window.matchMedia && matchMedia(query).matches;
    if (window.innerWidth < SCREEN_WIDTH || asks('(prefers-reduced-motion: reduce)') ||
        asks('(forced-colors: active)') || (asks('(pointer: coarse)') && !asks('(any-pointer: fine)')))
      return 'text';
    return 'canvas';
  }

  let view = firstView();

  function showView(which, remember) {
    view = which;
    const text = which === 'text';
    $('text-view').hidden = !text;
    stage.hidden = text;
    document.body.classList.toggle('text', text);
    const button = $('switch-view');
    button.textContent = 'Text view';
    button.setAttribute('aria-pressed', String(text));
    button.title = text ? 'Back to the picture of the screen' : 'The game as text, for reading and screen readers';
    if (remember) {
      try { localStorage.setItem(VIEW_CHOICE, which); } catch (e) { /* kept for this page only */ }
    }
    if (textView) textView.flush(null, text);
    if (!text) {
      fit();
      if (frameAddress !== null) pendingFrame = frameAddress;
      draw();
    }
    focusInput();
  }

  // Inside another page (the studio's play pane, or an author's own page)
  // the page around decides when the focus comes in: the input takes it only
  // once this page has it, so a game that starts while someone types
  // elsewhere does not take their keys.
  function focusInput() {
    if (dialogOpen()) return;
    if (window.top !== window && !document.hasFocus()) return;
    (view === 'text' ? command : keyboard).focus({ preventScroll: true });
  }

  // ------------------------------------------------------------ the screen

  // The largest whole multiple of 800x600 in CSS pixels that fits the stage
  // (crisp pixels), else the largest size that fits, scaled down smoothly.
  // Browser zoom makes CSS pixels larger, and so the picture.
  function fit() {
    if (stage.hidden) return;
    const width = stage.clientWidth;
    const height = stage.clientHeight;
    const largest = Math.min(width / SCREEN_WIDTH, height / SCREEN_HEIGHT);
    const whole = Math.floor(largest);
    const scale = whole >= 1 ? whole : largest;
    canvas.style.width = (SCREEN_WIDTH * scale) + 'px';
    canvas.style.height = (SCREEN_HEIGHT * scale) + 'px';
    canvas.classList.toggle('smooth', whole < 1);
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (!document.fullscreenEnabled || !document.documentElement.requestFullscreen) {
      notice('This browser does not allow full screen here.');
    } else {
      const target = view === 'text' ? document.documentElement : stage;
      target.requestFullscreen().catch((e) =>
        notice('The browser refused full screen' + (e && e.message ? ': ' + e.message : '.')));
    }
    focusInput();
  }

  function draw() {
    if (pendingFrame === null) return;
    if (view !== 'canvas') return;  // drawn when the canvas is shown again
    const pixels = window.Module.HEAPU32;
    const first = pendingFrame >> 2;
    for (let i = 0; i < frameWords.length; ++i) frameWords[i] = pixels[first + i] | 0xFF000000;
    context.putImageData(frame, 0, 0);
    pendingFrame = null;
    lastDrawn = performance.now();
  }

  function screenPixel(x, y) {
    return window.Module.HEAPU32[(frameAddress >> 2) + y * SCREEN_WIDTH + x];
  }

  // ------------------------------------------------------------ the keyboard

  // The navigation keys' PC BIOS codes: alone, with Ctrl, with Alt.
  const NAV_KEYS = {
    Home: [0x47, 0x77, 0x97], ArrowUp: [0x48, 0x8D, 0x98], PageUp: [0x49, 0x84, 0x99],
    ArrowLeft: [0x4B, 0x73, 0x9B], ArrowRight: [0x4D, 0x74, 0x9D], End: [0x4F, 0x75, 0x9F],
    ArrowDown: [0x50, 0x91, 0xA0], PageDown: [0x51, 0x76, 0xA1], Insert: [0x52, 0x92, 0xA2],
    Delete: [0x53, 0x93, 0xA3],
  };
  // BIOS scan codes of the letters a-z, which Alt+letter gives.
  const LETTER_SCAN = [0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C];
  // Ctrl+these stay the browser's: copy, cut, paste and select all, find,
  // print, save, open, reload, new tab or window, close, the address bar,
  // history, downloads, bookmarks, source.
  const BROWSER_CTRL = new Set('ACDFGHJKLNOPQRSTUVWX'.split('').map((c) => 'Key' + c));

  function functionKey(n, shift, ctrl, alt) {
    const low = [0x3B, 0x54, 0x5E, 0x68];   // F1: plain, Shift, Ctrl, Alt
    const high = [0x85, 0x87, 0x89, 0x8B];  // F11
    const kind = alt ? 3 : ctrl ? 2 : shift ? 1 : 0;
    return 256 + (n <= 10 ? low[kind] + n - 1 : high[kind] + n - 11);
  }

  // Keys the browser keeps whatever the view: Cmd+anything, Ctrl+Shift+
  // anything (developer tools, reopen tab), Tab to move between the page's
  // controls, F5 and Ctrl+R to reload, Ctrl+Tab and Ctrl+PgUp/PgDn to change
  // tabs, zoom, and Shift+Insert (paste).
  function browsersKey(e) {
    if (e.metaKey) return true;
    if (e.key === 'Tab' || e.key === 'F5') return true;
    if (e.ctrlKey && e.shiftKey) return true;
    if (e.ctrlKey && ['PageUp', 'PageDown', '+', '-', '=', '0'].includes(e.key)) return true;
    if (e.shiftKey && e.key === 'Insert') return true;
    return false;
  }

  // The key code of a key press the way the window gives it, PAGE_TEXT plus
  // the character for a typed one, or null for a key the program has no code
  // for (or that is the browser's). Alt is the left Alt: AltGr types
  // characters.
  function codeOf(e) {
    if (browsersKey(e)) return null;
    const shift = e.shiftKey;
    const ctrl = e.ctrlKey && !e.getModifierState('AltGraph');
    const alt = e.altKey && !e.getModifierState('AltGraph');
    switch (e.key) {
      case 'Enter': return 13;
      case 'Backspace': return 8;
      case 'Escape': return 27;
      case 'PrintScreen': return ctrl ? KEY_SCREENSHOT : null;
      default: break;
    }
    const f = /^F([1-9]|1[0-2])$/.exec(e.key);
    if (f) return functionKey(Number(f[1]), shift, ctrl, alt);
    const nav = NAV_KEYS[e.key];
    if (nav) return 256 + (alt ? nav[2] : ctrl ? nav[1] : nav[0]);
    const letter = /^Key([A-Z])$/.exec(e.code);
    if (letter && (alt || ctrl)) {
      if (!alt && BROWSER_CTRL.has(e.code)) return null;
      const index = letter[1].charCodeAt(0) - 65;
      return alt ? 256 + LETTER_SCAN[index] : index + 1;  // Ctrl+A is 1
    }
    const digit = /^Digit([0-9])$/.exec(e.code);
    if (digit && alt) return 256 + (digit[1] === '0' ? 0x81 : 0x78 + Number(digit[1]) - 1);
    if (!ctrl && !alt && [...e.key].length === 1) return PAGE_TEXT + e.key.codePointAt(0);
    return null;
  }

  // A pasted text is typed, a line break as Enter, however long: the page
  // queues it and the program takes it a queue's worth at a time. The text
  // view's input takes a paste as any input does.
  function onPaste(e) {
    if (dialogOpen() || view === 'text') return;
    const text = e.clipboardData ? e.clipboardData.getData('text') : '';
    if (!text) return;
    e.preventDefault();
    typeText(text);
  }

  function typeText(text) {
    const codes = [];
    for (const c of text.replace(/\r\n?/g, '\n')) codes.push(c === '\n' ? 13 : PAGE_TEXT + c.codePointAt(0));
    pushAll(codes);
  }

  function dialogOpen() { return document.querySelector('dialog[open]') !== null; }

  // The wheel pages back through the conversation, one code a notch as in the
  // window (up 496, down 497). Touchpads scroll by small steps: they add up to
  // notches of 100 pixels (or 3 lines).
  let wheelTravel = 0;
  function onWheel(e) {
    if (dialogOpen()) return;
    e.preventDefault();
    wheelTravel += e.deltaMode === 0 ? e.deltaY / 100 : e.deltaMode === 1 ? e.deltaY / 3 : e.deltaY;
    const notches = Math.trunc(wheelTravel);
    if (notches === 0) return;
    wheelTravel -= notches;
    const codes = [];
    for (let i = 0; i < Math.min(Math.abs(notches), 10); ++i) codes.push(notches < 0 ? 256 + 0xF0 : 256 + 0xF1);
    pushAll(codes);
  }

  function onKeyDown(e) {
    if (dialogOpen() || e.isComposing || e.keyCode === 229) return;
    if ((e.key === 'F11' && !e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) ||
        (e.key === 'Enter' && e.altKey)) {
      e.preventDefault();
      toggleFullScreen();
      return;
    }
    if (view === 'text') {
      onTextViewKey(e);
      return;
    }
    // A field of the page takes every key; a button or a link only those that
    // press it (Enter and Space): the rest still play.
    const target = e.target && e.target !== keyboard && e.target.closest ? e.target : null;
    if (target && target.closest('input, select, textarea')) return;
    if (target && target.closest('button, a') && (e.key === 'Enter' || e.key === ' ')) return;
    const code = codeOf(e);
    if (code === null) return;
    e.preventDefault();
    push(code);
  }

  // In the text view the command input edits the line; the keys that are no
  // editing (function keys, Esc, Ctrl+Print Screen, Ctrl+Z to undo) go to the
  // program, and so does every key of a question or a pause.
  function onTextViewKey(e) {
    if (e.target !== command) return;
    if (textView.key(e)) {
      e.preventDefault();
      return;
    }
    const code = codeOf(e);
    if (code === null || code === 13 || code === 8 || code >= PAGE_TEXT) return;
    if (code >= 256 && NAV_KEYS[e.key] && !e.ctrlKey && !e.altKey) return;  // moving in the input
    e.preventDefault();
    push(code);
  }

  // Phones type through the hidden input: their keyboards send text as input
  // events rather than as key presses. A keyboard that composes words sends
  // each step of the word while it is composed: only the committed word is
  // typed (at compositionend).
  function onInput(e) {
    if (e.isComposing || e.inputType === 'insertCompositionText') return;
    if (e.inputType === 'deleteContentBackward') push(8);
    else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') push(13);
    else if (e.data) typeTyped(e.data);
    keyboard.value = '';
  }

  function onCompositionEnd(e) {
    if (e.data) typeTyped(e.data);
    keyboard.value = '';
  }

  function typeTyped(text) {
    const codes = [];
    for (const c of text) codes.push(c === '\n' ? 13 : PAGE_TEXT + c.codePointAt(0));
    pushAll(codes);
  }

  // ------------------------------------------------------------ the program's waits

  // Wakes the program; its exit arrives here as an exception to let pass.
  function resume(wake, value) {
    try {
      wake(value);
    } catch (e) {
      if (!(e && e.name === 'ExitStatus')) throw e;
    }
  }

  // Queues inputs for the program and wakes it when it waits for them.
  function pushAll(codes) {
    if (exited) return;
    for (const c of codes) inputs.push(c);
    if (waiter) {
      const w = waiter;
      waiter = null;
      clearTimeout(w.timer);
      resume(w.wake, 0);
    }
  }

  function push(...codes) { pushAll(codes); }

  function queued() { return inputs.length - inputsHead; }

  function nextInput() {
    if (inputsHead >= inputs.length) return 0;
    const code = inputs[inputsHead++];
    if (inputsHead > 4096 && inputsHead * 2 > inputs.length) {
      inputs = inputs.slice(inputsHead);
      inputsHead = 0;
    }
    return code;
  }

  // What the page does while the program waits: keeps what the program wrote
  // in the browser and offers a new screenshot.
  function housekeeping() {
    keepFiles();
    const shot = fileTime(folder + '/' + SCREENSHOT);
    if (shot !== screenshotTime) {
      screenshotTime = shot;
      if (shot !== null)
        notice('Screenshot taken:', downloadLink(SCREENSHOT, FS.readFile(folder + '/' + SCREENSHOT), 'image/bmp'));
    }
  }

  function fileTime(path) {
    try {
      return FS.stat(path).mtime.getTime();
    } catch (e) {
      return null;
    }
  }

  // ------------------------------------------------------------ the player's files

  // The files of the folder and of its folders, as names relative to it.
  function folderFiles(under = '') {
    const names = [];
    for (const name of FS.readdir(folder + under)) {
      if (name === '.' || name === '..') continue;
      const path = under + '/' + name;
      const mode = FS.stat(folder + path).mode;
      if (FS.isFile(mode)) names.push(path.slice(1));
      else if (FS.isDir(mode)) names.push(...folderFiles(path));
    }
    return names.sort();
  }

  function signature(name) {
    const s = FS.stat(folder + '/' + name);
    return s.size + ':' + s.mtime.getTime();
  }

  function storeWrite(promise, what) {
    writes += 1;
    return promise.catch((error) => {
      notice(what + ' could not be kept in this browser: ' + (error && error.message ? error.message : error));
    }).finally(() => { writes -= 1; });
  }

  // Writes each file of the folder that changed since the store last had it
  // (a save, a screenshot, an upload) as a record of its own.
  function keepFiles() {
    if (!FS) return Promise.resolve();
    const done = [];
    for (const name of folderFiles()) {
      const now = signature(name);
      if (kept.get(name) === now) continue;
      kept.set(name, now);
      done.push(storeWrite(quvStore.put(scope, name, FS.readFile(folder + '/' + name)), name));
    }
    return Promise.all(done).then(() => { if ($('files').open) showFileList(); });
  }

  function writeFromStore(record) {
    const slash = record.name.lastIndexOf('/');
    if (slash > 0) FS.mkdirTree(folder + '/' + record.name.slice(0, slash));
    FS.writeFile(folder + '/' + record.name, record.bytes);
    kept.set(record.name, signature(record.name));
  }

  // Reads the store afresh: files another tab wrote or deleted are taken in.
  // A file this tab is still writing stays as it is.
  function refreshFromStore() {
    return keepFiles().then(() => quvStore.list(scope)).then((records) => {
      const names = new Set();
      for (const r of records) {
        names.add(r.name);
        const here = fileTime(folder + '/' + r.name) !== null;
        if (!here || !sameBytes(FS.readFile(folder + '/' + r.name), r.bytes)) writeFromStore(r);
      }
      for (const name of folderFiles()) {
        if (!names.has(name) && kept.has(name)) {
          FS.unlink(folder + '/' + name);
          kept.delete(name);
        }
      }
    });
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // The program is about to read `name` from its folder: a file the store
  // keeps is read afresh first, so a save another tab made is there.
  function readStored(name, wake) {
    if (!FS || name.includes('/')) {
      resume(wake, 0);
      return;
    }
    // Written here and not kept yet: this tab's copy is the newest.
    if (fileTime(folder + '/' + name) !== null && kept.get(name) !== signature(name)) {
      keepFiles();
      resume(wake, 1);
      return;
    }
    quvStore.get(scope, name).then((record) => {
      if (record) writeFromStore(record);
      return record ? 1 : 0;
    }, () => 0).then((found) => setTimeout(() => resume(wake, found)));
  }

  // The name an uploaded file is kept under: a saved game of any slot (a
  // browser names a second download "demo (1).sv3") is this game's save of
  // that slot, as the program names it; other files keep a name of plain
  // letters.
  function keptName(name) {
    const slot = SAVED_GAME.exec(name);
    if (slot) return saveStem + '.sv' + slot[1];
    const base = name.replace(/^.*[\\/]/, '').replace(/[^A-Za-z0-9._-]/g, '_');
    return base.replace(/^\.+/, '') || 'file';
  }

  function readFiles(files, naming) {
    return Promise.all([...files].map((file) =>
      file.arrayBuffer().then((buffer) => ({ name: naming(file.name), bytes: new Uint8Array(buffer) }))));
  }

  function plainName(name) {
    const base = name.replace(/^.*[\\/]/, '').replace(/[^A-Za-z0-9._-]/g, '_');
    return base.replace(/^\.+/, '') || 'file';
  }

  // Games from the player's disk: kept in the browser apart from this page's
  // own games (a game named like the page's does not hide it), then played in
  // this tab by loading the page again with their name.
  function openGames(fileList) {
    readFiles(fileList, plainName).then((files) => {
      const chosen = files.find((f) => /\.(quv|adv)$/i.test(f.name));
      if (!chosen) {
        notice('Choose a game file (.quv, or .adv with its include files).');
        return;
      }
      const diskScope = baseScope + ' (from disk)';
      return Promise.all(files.map((f) => storeWrite(quvStore.put(diskScope, f.name, f.bytes), f.name))).then(() => {
        const name = chosen.name.replace(/\.(quv|adv)$/i, '');
        sessionStorage.setItem(DISK_GAME, name);
        sessionStorage.setItem(DISK_FILE, chosen.name);
        running = false;
        const next = new URLSearchParams();
        next.set('game', name);
        if (params.has('seed')) next.set('seed', params.get('seed'));
        location.search = next.toString();
      });
    });
  }

  let listShown = null;  // what the list shows, so it is drawn again only when that changed

  function showFileList() {
    const list = $('file-list');
    const names = folderFiles();
    const shown = names.map((name) => name + ':' + signature(name)).join('/');
    if (shown === listShown && list.childElementCount) return;
    listShown = shown;
    list.textContent = '';
    if (names.length === 0) list.append(Object.assign(document.createElement('li'), { textContent: 'None yet.' }));
    for (const name of names) {
      const item = document.createElement('li');
      const bytes = FS.readFile(folder + '/' + name);
      item.append(name + ' (' + bytes.length + ' bytes)', downloadLink(name, bytes));
      const remove = Object.assign(document.createElement('button'), { type: 'button', textContent: 'Delete' });
      remove.setAttribute('aria-label', 'Delete ' + name);
      remove.onclick = () => {
        FS.unlink(folder + '/' + name);
        kept.delete(name);
        storeWrite(quvStore.remove(scope, name), name).then(showFileList);
        showFileList();
      };
      item.append(' ', remove);
      list.append(item);
    }
  }

  // Shows the list at once, then as the store has it now.
  function listFiles() {
    if (!FS) return;
    showFileList();
    if (!$('files').open) $('files').showModal();
    refreshFromStore().catch((error) => notice('The browser\'s files cannot be read: ' + error.message))
      .then(showFileList);
  }

  function upload(fileList) {
    readFiles(fileList, keptName).then((files) => {
      for (const f of files) FS.writeFile(folder + '/' + f.name, f.bytes);
      const names = files.map((f) => f.name).join(', ');
      return keepFiles().then(() => notice('Kept in this browser: ' + names));
    });
  }

  // ------------------------------------------------------------ files from the page's folder

  // Fetches `path` from this page's folder into `into` for the program.
  // Names are relative and plain (the program checked); each part is encoded,
  // so the address stays inside the page's folder. Saved games and
  // screenshots are the browser's alone: never asked of the web server.
  function fetchFile(path, into, wake) {
    // A game from disk has all its files in the browser: the site's files
    // of the same names are another game's.
    if (fromDisk || missing.has(path) || SAVED_GAME.test(path) || path === SCREENSHOT) {
      resume(wake, 0);
      return;
    }
    const url = new URL(path.split('/').map(encodeURIComponent).join('/'), document.baseURI);
    const passesTheWorker = !(navigator.serviceWorker && navigator.serviceWorker.controller);
    fetch(url, { cache: 'no-cache' }).then((response) => {
      if (!response.ok || response.redirected) throw new Error(response.ok ? 'a folder' : 'HTTP ' + response.status);
      return response.arrayBuffer();
    }).then((buffer) => {
      FS.mkdirTree(into.replace(/\/[^/]*$/, ''));
      FS.writeFile(into, new Uint8Array(buffer));
      fetched.add(url.href);
      // Fetched past a worker that had not taken charge of the page yet: it
      // is named to the worker, which keeps it for offline play.
      if (passesTheWorker && offlineWorker) offlineWorker.postMessage({ keep: [url.href] });
      return 1;
    }, (error) => {
      missing.add(path);
      // fetch rejects with a TypeError when there is no answer at all.
      if (error instanceof TypeError) networkFailed = true;
      reportMissing(path, error instanceof TypeError ? 'no answer from the site' : error.message);
      return 0;
    }).then((found) => setTimeout(() => resume(wake, found)));
  }

  // The game's own two names are the program's to report (it tries the
  // source first, then the compiled file).
  function reportMissing(path, why) {
    const own = (p) => p === gameName + '.adv' || p === gameName + '.quv';
    if (own(path)) return;
    const names = [...missing].filter((p) => !own(p));
    notice('Not found beside this page (' + why + '): ' + names.join(', '));
  }

  // ------------------------------------------------------------ what the program calls

  window.quvPage = {
    open(title) {
      opened = true;
      running = true;
      $('loading').hidden = true;
      document.title = title;
      fit();
      focusInput();
      return 0;
    },
    setVisible(visible) {
      running = !!visible && !exited;
    },
    setTitle(title) {
      document.title = title;
    },
    focus() {
      focusInput();
    },
    // The program shows a new frame whenever it looks for input; the canvas
    // is drawn when the program is about to wait for it, so a burst of keys
    // already typed is not drawn key by key.
    present(address) {
      pendingFrame = address;
      frameAddress = address;
      if (performance.now() - lastDrawn > DRAW_AT_LEAST_MS) draw();
    },
    lastFrame(address) {
      frameAddress = address;
      pendingFrame = address;
      draw();
    },
    waitForInput(ms, wake) {
      draw();
      housekeeping();
      if (queued() > 0) {
        resume(wake, 0);
        return;
      }
      const keyWait = ms >= KEY_WAIT_MS;
      if (keyWait) {
        lastKeyWait = performance.now();
        if (firstKeyWait === null) {
          firstKeyWait = lastKeyWait;
          setTimeout(startOffline, 0);
        }
        textView.flush(frameAddress !== null ? screenPixel : null, view === 'text');
        updateScreenshotButton();
      }
      waiter = {
        wake,
        keyWait,
        timer: setTimeout(() => {
          const w = waiter;
          waiter = null;
          if (w) resume(w.wake, 0);
        }, ms),
      };
    },
    nextInput,
    messageBox(caption, text, yesNo, wake) {
      const box = $('box');
      if (caption === 'Error') lastError = text;
      textView.flush(null, view === 'text');
      $('box-caption').textContent = caption;
      $('box-text').textContent = text;
      const extra = $('box-extra');
      extra.hidden = !(caption === 'Error' && networkFailed && !opened);
      extra.textContent = 'The game could not be downloaded from this site: is the network there?';
      $('box-yes').hidden = !yesNo;
      $('box-no').hidden = !yesNo;
      $('box-ok').hidden = !!yesNo;
      box.returnValue = '';
      box.addEventListener('close', () => {
        focusInput();
        setTimeout(() => resume(wake, yesNo ? (box.returnValue === 'yes' ? 1 : 0) : 0));
      }, { once: true });
      box.showModal();
    },
    fetchFile,
    readStored,
    text(kind, utf8) {
      textView.text(kind, utf8);
    },

    // For tests and for the curious: where the program stands.
    state() {
      return {
        opened, running, exited, exitCode, firstKeyWait, lastKeyWait, offlineReady, view,
        syncing: writes > 0,
        waitingForKey: !!(waiter && waiter.keyWait) && queued() === 0 && writes === 0,
        editing: textView.editing,
        inputs: queued(),
        boxOpen: $('box').open,
        boxText: $('box').open ? $('box-caption').textContent + ': ' + $('box-text').textContent : '',
        notice: $('notice').textContent,
      };
    },
    // Empty until the game has begun writing it (a click on Transcript while
    // the page loads gets an empty file, not an error).
    transcript() {
      return FS && fileTime(TRANSCRIPT) !== null ? FS.readFile(TRANSCRIPT, { encoding: 'utf8' }) : '';
    },
    textLines() {
      textView.flush(null, true);  // what the canvas view has not shown yet too
      return textView.lines();
    },
    push,
  };

  textView = window.quvTextView({
    story: $('story'), input: command, label: $('command-label'), push, PAGE_TEXT,
  });

  // A screenshot is taken at the command line; elsewhere the button says why not.
  function updateScreenshotButton() {
    const button = $('take-screenshot');
    const can = !exited && opened && textView.editing;
    button.disabled = !can;
    button.title = can ? 'Ctrl+Print Screen' :
      exited ? 'No game is running' : 'A screenshot can be taken when the game waits for a command';
  }

  // ------------------------------------------------------------ starting the program

  // The program's arguments from the address: only game, seed and debug.
  function programArguments() {
    const args = [];
    const ignored = [];
    for (const [name, value] of params) {
      if (!ADDRESS_OPTIONS.has(name)) ignored.push(name);
      else if (name === 'seed') {
        if (/^[0-9]{1,10}$/.test(value)) args.push('--seed=' + value);
        else ignored.push('seed=' + value);
      } else if (name === 'debug') args.push('--debug');
    }
    if (ignored.length)
      notice('Ignored in the address: ' + ignored.join(', ') + ' (a player may set only game, seed and debug).');
    // An exported page plays its compiled game: there is no source to ask for.
    if (document.body.dataset.game && game === publishedGame && !fromDisk) args.push('-b');
    // A game from disk is played from the file that was opened.
    if (fromDisk) args.push(/\.quv$/i.test(sessionStorage.getItem(DISK_FILE) || '') ? '-b' : '-t');
    args.push('--transcript=' + TRANSCRIPT, game);
    return args;
  }

  // The folder the program plays in holds what the store keeps for this
  // scope; the program starts once it is read.
  function loadStore(Module) {
    FS = Module.FS;
    FS.mkdirTree(folder);
    FS.chdir(folder);
    Module.addRunDependency('stored files');
    quvStore.persist();
    if (gameFolder) FS.mkdirTree(folder + '/' + gameFolder);
    quvStore.list(scope).then((records) => {
      for (const r of records) writeFromStore(r);
    }, (error) => notice('Saved games cannot be read from this browser: ' + (error.message || error)))
      .then(() => {
        screenshotTime = fileTime(folder + '/' + SCREENSHOT);
        Module.removeRunDependency('stored files');
      });
  }

  // Under Asyncify main's return comes back to no caller once it has waited:
  // end the program with its result then, which runs its exit handlers (the
  // transcript's last lines) and calls `ended`. An exit from inside the
  // program rejects the same promise with its ExitStatus, which is no error.
  function finishWithMain() {
    if (!window.Asyncify || !Asyncify.currData) return;
    Asyncify.whenDone().then((code) => {
      try {
        window.Module._exit(code);
      } catch (e) {
        if (!(e && e.name === 'ExitStatus')) throw e;
      }
    }, (e) => {
      if (!(e && e.name === 'ExitStatus')) throw e;
    });
  }

  function ended(code) {
    if (exited) return;
    exited = true;
    exitCode = code;
    running = false;
    if (waiter) clearTimeout(waiter.timer);
    waiter = null;
    if (FS) keepFiles();
    textView.flush(null, view === 'text');
    updateScreenshotButton();
    command.disabled = true;
    $('command-send').disabled = true;
    $('loading').hidden = true;
    const panel = $('ended');
    const words = panel.querySelector('p');
    if (opened) words.textContent = 'The game has ended.';
    else if (lastError) words.textContent = 'The game could not be started: ' + lastError;
    else words.textContent = 'The game could not be started.';
    $('published').hidden = !(fromDisk || (!opened && game !== publishedGame));
    $('published').textContent = 'Play ' + (document.body.dataset.game ? 'this page\'s game' : publishedGame);
    panel.hidden = false;
  }

  function couldNotStart(why) {
    notice(why);
    $('loading').hidden = true;
    running = false;
  }

  window.Module = {
    arguments: programArguments(),
    thisProgram: 'quv',
    print: log,
    printErr: logError,
    // Standard input and error are no terminal here: nobody can press Enter
    // on them, and a source with warnings plays at once (they are in the log).
    stdin: () => null,
    stderr: (() => {
      const line = [];
      return (c) => {
        if (c !== 10) {
          line.push(c);
          return;
        }
        logError(new TextDecoder().decode(new Uint8Array(line.splice(0))));
      };
    })(),
    preRun: [() => loadStore(window.Module)],
    postRun: [finishWithMain],
    onExit: ended,
    onAbort: () => {
      if (opened) notice('The player stopped because of an error in it.');
      else couldNotStart('The player could not start: its program (quv.wasm) could not be downloaded or ' +
                         'does not run in this browser.' + (navigator.onLine === false ? ' The browser is offline.' : ''));
      ended(-1);
    },
  };

  // ------------------------------------------------------------ offline play

  // Once the game is on the screen, a service worker keeps the player and the
  // files the game has fetched, so the page plays again without a network.
  // It starts only then, so it never slows the first download.
  function startOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready).then((registration) => {
      offlineWorker = registration.active;
      const keep = [...fetched];
      return new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        registration.active.postMessage({ keep, page: location.href }, [channel.port2]);
      });
    }).then(() => { offlineReady = true; }, (error) => console.warn('offline play is not available:', error));
  }

  // ------------------------------------------------------------ the page's controls

  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  document.addEventListener('keydown', onKeyDown);
  keyboard.addEventListener('input', onInput);
  keyboard.addEventListener('compositionend', onCompositionEnd);
  document.addEventListener('paste', onPaste);
  stage.addEventListener('wheel', onWheel, { passive: false });
  // A tap or click on the screen keeps the focus in the hidden input (so a
  // phone's keyboard stays open): the mouse events that follow a touch would
  // otherwise take it away.
  stage.addEventListener('mousedown', (e) => {
    if (e.target !== keyboard) e.preventDefault();
    keyboard.focus({ preventScroll: true });
  });
  stage.addEventListener('pointerup', () => keyboard.focus({ preventScroll: true }));
  stage.addEventListener('touchend', (e) => {
    if (e.cancelable) e.preventDefault();
    keyboard.focus({ preventScroll: true });
  });
  $('command-form').addEventListener('submit', (e) => {
    e.preventDefault();
    textView.send(command.value);
    command.value = '';
    command.focus({ preventScroll: true });
  });
  command.addEventListener('input', (e) => {
    if (!e.isComposing) textView.inputWhileAnswering();
  });
  window.addEventListener('beforeunload', (e) => {
    if (!running) return;
    e.preventDefault();
    e.returnValue = '';
  });
  $('switch-view').onclick = () => showView(view === 'text' ? 'canvas' : 'text', true);
  $('full-screen').onclick = toggleFullScreen;
  $('take-screenshot').onclick = () => { push(KEY_SCREENSHOT); focusInput(); };
  $('get-transcript').onclick = () => download('transcript.txt', window.quvPage.transcript(), 'text/plain');
  $('open-game').onclick = () => $('open-file').click();
  $('open-file').onchange = (e) => openGames(e.target.files);
  $('show-files').onclick = listFiles;
  $('upload').onclick = () => $('upload-file').click();
  $('upload-file').onchange = (e) => upload(e.target.files);
  $('files').addEventListener('close', focusInput);
  $('again').onclick = () => location.reload();
  $('published').onclick = () => {
    sessionStorage.removeItem(DISK_GAME);
    sessionStorage.removeItem(DISK_FILE);
    location.search = document.body.dataset.game ? '' : '?game=' + encodeURIComponent(publishedGame);
  };
  // A control clicked with the mouse gives the focus back to the game; one
  // pressed from the keyboard keeps it, so Tab goes on from there.
  $('bar').addEventListener('click', (e) => {
    if (e.detail > 0 && e.target.closest('a, button') && !e.target.closest('#open-game, #show-files'))
      setTimeout(focusInput);
  });
  // A click in the story (not a selection made to copy from it) puts the
  // player back at the command input.
  $('story').addEventListener('click', () => {
    const selection = window.getSelection();
    if (!selection || selection.isCollapsed) focusInput();
  });
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    openGames(e.dataTransfer.files);
  });
  showView(view, false);
  updateScreenshotButton();

  // A browser lets a page opened as a file fetch nothing beside it, not even
  // the program: say how to serve it rather than load for ever.
  if (location.protocol === 'file:') {
    $('loading').hidden = true;
    notice('This page plays only from a web server, not opened as a file: for example, run ' +
           'python3 -m http.server --bind 127.0.0.1 8000 in its folder and open http://127.0.0.1:8000/');
    return;
  }
  const script = document.createElement('script');
  script.src = 'quv.js';
  script.onerror = () => couldNotStart('The player could not be downloaded from this site (quv.js): ' +
                                       'is the network there?');
  document.body.append(script);
})();

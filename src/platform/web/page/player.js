// The page around the web player (quv.js and quv.wasm): it shows the
// program's screen in the canvas, turns the page's keyboard into the program's
// key codes, answers the program's waits, fetches the game's files from this
// page's folder, and keeps saved games in the browser.
//
// The program calls the page through the object quvPage (see
// src/platform/web/web_window.cpp and web_files.cpp); the calls that make it
// wait get a `wake` function to call when the page is done.
//
// The address sets the game and the player's options: ?game=NAME plays NAME
// (else the page's data-game, else "demo"); every other parameter is passed on
// as an option, ?seed=1 as --seed=1 and ?debug as --debug.
'use strict';

(function () {
  const SCREEN_WIDTH = 800;
  const SCREEN_HEIGHT = 600;
  const KEY_WAIT_MS = 500;  // the program waits this long at a time for a key
  const DRAW_AT_LEAST_MS = 100;  // a program that never waits is still shown this often
  const TRANSCRIPT = '/tmp/transcript.txt';
  const PAGE_TEXT = 0x1000000;  // an input that is a typed Unicode value
  const SAVED_GAME = /\.sv[1-9]$/i;

  const $ = (id) => document.getElementById(id);
  const stage = $('stage');
  const canvas = $('screen');
  const context = canvas.getContext('2d');
  const frame = context.createImageData(SCREEN_WIDTH, SCREEN_HEIGHT);
  const frameWords = new Uint32Array(frame.data.buffer);
  const keyboard = $('keyboard');

  const params = new URLSearchParams(location.search);
  const game = params.get('game') || document.body.dataset.game || 'demo';
  // The program's game name: cut at the first "." of the name's last part.
  const gameName = game.replace(/\.[^/]*$/, '');
  // A game named with a folder (?game=games/castle) saves beside itself, as
  // on a disk: in that folder among the saved games (plain parts only).
  const gameParts = gameName.split('/').slice(0, -1);
  const gameFolder = gameParts.every((p) => p && p !== '.' && p !== '..') ? gameParts.join('/') : '';
  // Saved games (and files opened from disk) live in a folder of the
  // browser's database of its own for each folder of pages.
  const folder = '/play' + location.pathname.replace(/\/[^/]*$/, '');

  let FS = null;  // the program's file system, once it runs
  let inputs = [];
  let waiter = null;  // {wake, timer, keyWait} while the program waits for input
  let running = false;  // a game is on the screen: leaving asks first
  let opened = false;
  let exited = false;
  let exitCode = null;
  let syncing = false;
  let syncAgain = false;
  let syncedSignature = '';
  let screenshotTime = null;
  let pendingFrame = null;  // the address of a frame not drawn yet
  let lastDrawn = 0;
  let firstKeyWait = null;  // when the program first waited for a key (ms since the page opened)
  let lastKeyWait = null;
  const missing = new Set();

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

  // ------------------------------------------------------------ the screen

  // The largest whole multiple of 800x600 in device pixels that fits the
  // stage, centred; a stage smaller than that gets the picture shrunk.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const width = stage.clientWidth * ratio;
    const height = stage.clientHeight * ratio;
    let scale = Math.floor(Math.min(width / SCREEN_WIDTH, height / SCREEN_HEIGHT));
    if (scale < 1) scale = Math.min(width / SCREEN_WIDTH, height / SCREEN_HEIGHT);
    canvas.style.width = (SCREEN_WIDTH * scale / ratio) + 'px';
    canvas.style.height = (SCREEN_HEIGHT * scale / ratio) + 'px';
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
    keyboard.focus();
  }

  function draw() {
    if (pendingFrame === null) return;
    const pixels = window.Module.HEAPU32;
    const first = pendingFrame >> 2;
    for (let i = 0; i < frameWords.length; ++i) frameWords[i] = pixels[first + i] | 0xFF000000;
    context.putImageData(frame, 0, 0);
    pendingFrame = null;
    lastDrawn = performance.now();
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
  // Ctrl+these stay the browser's (reload, new tab, close ...).
  const BROWSER_CTRL = new Set(['KeyR', 'KeyT', 'KeyW', 'KeyN', 'KeyL', 'KeyQ']);

  function functionKey(n, shift, ctrl, alt) {
    const low = [0x3B, 0x54, 0x5E, 0x68];   // F1: plain, Shift, Ctrl, Alt
    const high = [0x85, 0x87, 0x89, 0x8B];  // F11
    const kind = alt ? 3 : ctrl ? 2 : shift ? 1 : 0;
    return 256 + (n <= 10 ? low[kind] + n - 1 : high[kind] + n - 11);
  }

  // The key code of a key press the way the window gives it, PAGE_TEXT plus
  // the character for a typed one, or null for a key the program has no code
  // for. Alt is the left Alt: AltGr types characters.
  function codeOf(e) {
    const shift = e.shiftKey;
    const ctrl = e.ctrlKey && !e.getModifierState('AltGraph');
    const alt = e.altKey && !e.getModifierState('AltGraph');
    switch (e.key) {
      case 'Enter': return 13;
      case 'Backspace': return 8;
      case 'Escape': return 27;
      case 'Tab': return shift ? 256 + 0x0F : 9;
      case 'PrintScreen': return ctrl ? 256 + 0x72 : null;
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

  // A pasted text is typed: a line break is Enter.
  function onPaste(e) {
    if (dialogOpen()) return;
    const text = e.clipboardData ? e.clipboardData.getData('text') : '';
    if (!text) return;
    e.preventDefault();
    const typed = [];
    for (const c of text.replace(/\r\n?/g, '\n')) typed.push(c === '\n' ? 13 : PAGE_TEXT + c.codePointAt(0));
    push(...typed);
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
    push(...codes);
  }

  function onKeyDown(e) {
    if (dialogOpen() || e.isComposing) return;
    if ((e.key === 'F11' && !e.shiftKey && !e.ctrlKey && !e.altKey) ||
        (e.key === 'Enter' && e.altKey)) {
      e.preventDefault();
      toggleFullScreen();
      return;
    }
    const code = codeOf(e);
    if (code === null) return;
    e.preventDefault();
    push(code);
  }

  // Phones type through the hidden input: their keyboards send text as input
  // events rather than as key presses.
  function onInput(e) {
    if (e.inputType === 'deleteContentBackward') push(8);
    else if (e.inputType === 'insertLineBreak') push(13);
    else if (e.data) for (const c of e.data) push(PAGE_TEXT + c.codePointAt(0));
    keyboard.value = '';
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
  function push(...typed) {
    if (exited) return;
    inputs.push(...typed);
    if (waiter) {
      const w = waiter;
      waiter = null;
      clearTimeout(w.timer);
      resume(w.wake, 0);
    }
  }

  // What the page does while the program waits: keeps what the program wrote
  // in the browser and offers a new screenshot.
  function housekeeping() {
    keepFiles();
    const shot = fileTime(folder + '/scrshot.bmp');
    if (shot !== screenshotTime) {
      screenshotTime = shot;
      if (shot !== null)
        notice('Screenshot taken:', downloadLink('scrshot.bmp', FS.readFile(folder + '/scrshot.bmp'), 'image/bmp'));
    }
  }

  function fileTime(path) {
    try {
      return FS.stat(path).mtime.getTime();
    } catch (e) {
      return null;
    }
  }

  // ------------------------------------------------------------ files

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

  function folderSignature() {
    return folderFiles().map((name) => {
      const s = FS.stat(folder + '/' + name);
      return name + ':' + s.size + ':' + s.mtime.getTime();
    }).join('/');
  }

  // Writes the folder to the browser's database when anything in it changed
  // (a save, a screenshot, an upload); then calls `done`.
  function keepFiles(done) {
    const signature = folderSignature();
    if (signature === syncedSignature) {
      if (done) done();
      return;
    }
    if (syncing) {
      syncAgain = true;
      if (done) setTimeout(() => keepFiles(done), 20);
      return;
    }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) notice('Saved games cannot be kept in this browser: ' + error);
      else syncedSignature = signature;
      if (syncAgain) {
        syncAgain = false;
        keepFiles();
      }
      if ($('files').open) listFiles();
      if (done) done();
    });
  }

  // A name a file from the player's disk may have in the folder.
  function safeName(name) {
    const base = name.replace(/^.*[\\/]/, '').replace(/[^A-Za-z0-9._-]/g, '_');
    return base.replace(/^\.+/, '') || 'file';
  }

  function readFiles(files) {
    return Promise.all([...files].map((file) =>
      file.arrayBuffer().then((buffer) => ({ name: safeName(file.name), bytes: new Uint8Array(buffer) }))));
  }

  function storeFiles(files) {
    for (const f of files) FS.writeFile(folder + '/' + f.name, f.bytes);
  }

  // Games from the player's disk: kept beside the saved games, then played
  // by loading the page again with their name.
  function openGames(fileList) {
    if (!FS) return;
    readFiles(fileList).then((files) => {
      const chosen = files.find((f) => /\.(quv|adv)$/i.test(f.name));
      if (!chosen) {
        notice('Choose a game file (.quv, or .adv with its include files).');
        return;
      }
      storeFiles(files);
      keepFiles(() => {
        const next = new URLSearchParams(location.search);
        next.set('game', chosen.name.replace(/\.(quv|adv)$/i, ''));
        location.search = next.toString();
      });
    });
  }

  function listFiles() {
    const list = $('file-list');
    list.textContent = '';
    const names = folderFiles();
    if (names.length === 0) list.append(Object.assign(document.createElement('li'), { textContent: 'None yet.' }));
    for (const name of names) {
      const item = document.createElement('li');
      const bytes = FS.readFile(folder + '/' + name);
      item.append(name + ' (' + bytes.length + ' bytes)', downloadLink(name, bytes));
      const remove = Object.assign(document.createElement('button'), { type: 'button', textContent: 'Delete' });
      remove.onclick = () => {
        FS.unlink(folder + '/' + name);
        keepFiles();
        listFiles();
      };
      item.append(' ', remove);
      list.append(item);
    }
  }

  // Fetches `path` from this page's folder into `into` for the program.
  // Names are relative and plain (the program checked); each part is encoded,
  // so the address stays inside the page's folder.
  function fetchFile(path, into, wake) {
    if (missing.has(path)) {
      resume(wake, 0);
      return;
    }
    const url = new URL(path.split('/').map(encodeURIComponent).join('/'), document.baseURI);
    fetch(url, { cache: 'no-cache' }).then((response) => {
      if (!response.ok || response.redirected) throw new Error(response.ok ? 'a folder' : 'HTTP ' + response.status);
      return response.arrayBuffer();
    }).then((buffer) => {
      FS.mkdirTree(into.replace(/\/[^/]*$/, ''));
      FS.writeFile(into, new Uint8Array(buffer));
      return 1;
    }, (error) => {
      missing.add(path);
      reportMissing(path, error.message);
      return 0;
    }).then((found) => setTimeout(() => resume(wake, found)));
  }

  // The game's own two names are the program's to report (it tries the
  // source first, then the compiled file), and saved games live in the browser.
  function reportMissing(path, why) {
    if (path === gameName + '.adv' || path === gameName + '.quv' || SAVED_GAME.test(path)) return;
    const names = [...missing].filter((p) => p !== gameName + '.adv' && p !== gameName + '.quv' && !SAVED_GAME.test(p));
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
      keyboard.focus();
      return 0;
    },
    setVisible(visible) {
      running = !!visible && !exited;
    },
    setTitle(title) {
      document.title = title;
    },
    // The program shows a new frame whenever it looks for input; the canvas
    // is drawn when the program is about to wait for it, so a burst of keys
    // already typed is not drawn key by key.
    present(address) {
      pendingFrame = address;
      if (performance.now() - lastDrawn > DRAW_AT_LEAST_MS) draw();
    },
    waitForInput(ms, wake) {
      draw();
      housekeeping();
      if (inputs.length > 0) {
        resume(wake, 0);
        return;
      }
      if (ms >= KEY_WAIT_MS) {
        lastKeyWait = performance.now();
        if (firstKeyWait === null) firstKeyWait = lastKeyWait;
      }
      waiter = {
        wake,
        keyWait: ms >= KEY_WAIT_MS,
        timer: setTimeout(() => {
          const w = waiter;
          waiter = null;
          if (w) resume(w.wake, 0);
        }, ms),
      };
    },
    nextInput() {
      return inputs.length > 0 ? inputs.shift() : 0;
    },
    messageBox(caption, text, yesNo, wake) {
      const box = $('box');
      $('box-caption').textContent = caption;
      $('box-text').textContent = text;
      $('box-yes').hidden = !yesNo;
      $('box-no').hidden = !yesNo;
      $('box-ok').hidden = !!yesNo;
      box.returnValue = '';
      box.addEventListener('close', () => {
        keyboard.focus();
        setTimeout(() => resume(wake, yesNo ? (box.returnValue === 'yes' ? 1 : 0) : 0));
      }, { once: true });
      box.showModal();
    },
    fetchFile,

    // For tests and for the curious: where the program stands.
    state() {
      return {
        opened, running, exited, exitCode, syncing, firstKeyWait, lastKeyWait,
        waitingForKey: !!(waiter && waiter.keyWait) && inputs.length === 0 && !syncing,
        inputs: inputs.length,
        boxOpen: $('box').open,
        boxText: $('box').open ? $('box-caption').textContent + ': ' + $('box-text').textContent : '',
        notice: $('notice').textContent,
      };
    },
    transcript() {
      return FS ? FS.readFile(TRANSCRIPT, { encoding: 'utf8' }) : '';
    },
    push,
  };

  // ------------------------------------------------------------ starting the program

  function programArguments() {
    const args = [];
    for (const [name, value] of params) {
      if (name === 'game' || name === '') continue;
      args.push('--' + name + (value ? '=' + value : ''));
    }
    args.push('--transcript=' + TRANSCRIPT, game);
    return args;
  }

  function mountSaves(Module) {
    FS = Module.FS;
    FS.mkdirTree(folder);
    FS.mount(FS.filesystems.IDBFS, {}, folder);
    FS.chdir(folder);
    Module.addRunDependency('saved games');
    FS.syncfs(true, (error) => {
      if (error) notice('Saved games cannot be read from this browser: ' + error);
      if (gameFolder) FS.mkdirTree(folder + '/' + gameFolder);
      syncedSignature = folderSignature();
      screenshotTime = fileTime(folder + '/scrshot.bmp');
      Module.removeRunDependency('saved games');
    });
  }

  // Under Asyncify main's return comes back to no caller once it has waited:
  // end the program with its result then, which runs its exit handlers (the
  // transcript's last lines) and calls `ended`.
  function finishWithMain() {
    if (!window.Asyncify || !Asyncify.currData) return;
    Asyncify.whenDone().then((code) => {
      try {
        window.Module._exit(code);
      } catch (e) {
        if (!(e && e.name === 'ExitStatus')) throw e;
      }
    });
  }

  function ended(code) {
    exited = true;
    exitCode = code;
    running = false;
    if (waiter) clearTimeout(waiter.timer);
    waiter = null;
    if (FS) keepFiles();
    $('loading').hidden = true;
    $('ended').querySelector('p').textContent = opened ? 'The game has ended.' : 'The game could not be started.';
    $('ended').hidden = false;
  }

  window.Module = {
    arguments: programArguments(),
    thisProgram: 'quv',
    print: log,
    printErr: log,
    stdin: () => null,  // a source with warnings plays at once; they are in the log
    preRun: [() => mountSaves(window.Module)],
    postRun: [finishWithMain],
    onExit: ended,
    onAbort: (what) => {
      notice('The player stopped: ' + what);
      ended(-1);
    },
  };

  // ------------------------------------------------------------ the page's controls

  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  document.addEventListener('keydown', onKeyDown);
  keyboard.addEventListener('input', onInput);
  document.addEventListener('paste', onPaste);
  stage.addEventListener('wheel', onWheel, {passive: false});
  stage.addEventListener('pointerdown', () => setTimeout(() => keyboard.focus()));
  window.addEventListener('beforeunload', (e) => {
    if (!running) return;
    e.preventDefault();
    e.returnValue = '';
  });
  $('full-screen').onclick = toggleFullScreen;
  $('take-screenshot').onclick = () => { push(256 + 0x72); keyboard.focus(); };
  $('get-transcript').onclick = () => download('transcript.txt', window.quvPage.transcript(), 'text/plain');
  $('open-game').onclick = () => $('open-file').click();
  $('open-file').onchange = (e) => openGames(e.target.files);
  $('show-files').onclick = () => { if (FS) { listFiles(); $('files').showModal(); } };
  $('upload').onclick = () => $('upload-file').click();
  $('upload-file').onchange = (e) => readFiles(e.target.files).then((files) => {
    storeFiles(files);
    keepFiles();
    listFiles();
  });
  $('again').onclick = () => location.reload();
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    openGames(e.dataTransfer.files);
  });
  fit();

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
  script.onerror = () => notice('The player (quv.js) is missing beside this page.');
  document.body.append(script);
})();

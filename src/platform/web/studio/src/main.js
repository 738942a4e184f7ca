// SPDX-License-Identifier: GPL-2.0-or-later
// The studio page: the start page with the projects kept in this browser,
// and a project's workspace: the editor with a tab for each file, the
// problems found as the author types, and the play, index, tests and publish
// panes. Everything runs in the page; the program itself runs as the tool
// build in a worker (tool.js) and as the web player in the play pane.
import { EditorState } from '@codemirror/state';
import { EditorView, keymap, lineNumbers, highlightActiveLine, drawSelection } from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { syntaxHighlighting, defaultHighlightStyle, HighlightStyle } from '@codemirror/language';
import { searchKeymap, highlightSelectionMatches, search } from '@codemirror/search';
import { autocompletion, completionKeymap } from '@codemirror/autocomplete';
import { setDiagnostics, lintKeymap } from '@codemirror/lint';
import { tags } from '@lezer/highlight';
import { advLanguage, advCompletion, gameNames } from './language.js';
import * as store from './store.js';
import { runTool, warmUp } from './tool.js';
import { checkFindings, diagnosticsFor } from './findings.js';
import { keyScriptOf, replayDifferences } from './replay.js';
import { showIndex } from './index_view.js';
import { runTests } from './tests_view.js';
import { zipProject, unzipProject, zipWebPage } from './publish.js';

const $ = (id) => document.getElementById(id);
const CHECK_PAUSE_MS = 300;
const SAVE_PAUSE_MS = 400;
const TEXT_FILE = /\.(adv|test|keys|txt|md)$/i;
const channel = 'BroadcastChannel' in window ? new BroadcastChannel('quv-studio') : null;
const tabId = Math.random().toString(36).slice(2);

const studio = {
  project: null,
  files: new Map(),  // name -> {content, rev, state, saveTimer, binary}
  current: null,
  findings: [],
  checkTimer: null,
  checkSerial: 0,
  lastCheckMs: null,
  play: { snapshot: null, keys: [], restarts: 0 },
  channel,
};
window.studio = studio;  // for tests and for the curious
studio.names = () => {
  const n = gameNames(textFiles().map(([, f]) => f.state.doc.toString()));
  return { verb: [...n.verb.keys()], noun: [...n.noun.keys()], variable: n.variable };
};

function say(text) { $('status').textContent = text; }

// ---------------------------------------------------------------- the editor

const highlight = HighlightStyle.define([
  { tag: tags.heading, color: '#7a1f5c', fontWeight: 'bold' },
  { tag: tags.comment, color: '#5c6370', fontStyle: 'italic' },
  { tag: tags.keyword, color: '#1f4e99', fontWeight: 'bold' },
  { tag: tags.operatorKeyword, color: '#0b6e4f' },
  { tag: tags.controlKeyword, color: '#8a3b00' },
  { tag: tags.number, color: '#a0522d' },
  { tag: tags.string, color: '#2f5d1e' },
  { tag: tags.labelName, color: '#3d3d8f' },
  { tag: tags.propertyName, color: '#7a1f5c' },
  { tag: tags.meta, color: '#555', textDecoration: 'underline' },
  { tag: tags.invalid, color: '#b00020', textDecoration: 'underline wavy' },
]);

const editorExtensions = [
  lineNumbers(), history(), drawSelection(), highlightActiveLine(), highlightSelectionMatches(),
  advLanguage, syntaxHighlighting(highlight), syntaxHighlighting(defaultHighlightStyle, { fallback: true }),
  search({ top: true }),
  autocompletion({ override: [advCompletion(() => gameNames(textFiles().map(([, f]) => f.state.doc.toString())))] }),
  keymap.of([
    { key: 'Mod-Shift-Enter', run: () => { restartGame(); return true; } },
    // Escape, then Tab, leaves the editor, whatever else Escape does first
    // (closing a list, collapsing the selection).
    { key: 'Escape', run: (v) => { v.setTabFocusMode(2000); return false; } },
    ...completionKeymap, ...searchKeymap, ...historyKeymap, ...lintKeymap, ...defaultKeymap,
    indentWithTab,
  ]),
  EditorView.contentAttributes.of({ 'aria-label': 'Source', tabindex: '0' }),
  EditorView.updateListener.of((update) => { if (update.docChanged) sourceChanged(); }),
];

const view = new EditorView({ parent: $('editor'), state: EditorState.create({ doc: '' }) });
studio.view = view;

function textFiles() {
  return [...studio.files].filter(([, f]) => !f.binary);
}

function newState(text) {
  return EditorState.create({ doc: text, extensions: editorExtensions });
}

function sourceChanged() {
  const file = studio.files.get(studio.current);
  file.state = view.state;
  scheduleSave(studio.current);
  scheduleCheck();
}

function renderTabs() {
  const tabs = $('tabs');
  tabs.textContent = '';
  for (const [name, file] of studio.files) {
    if (file.binary) continue;
    const tab = document.createElement('button');
    tab.type = 'button';
    tab.role = 'tab';
    tab.textContent = name;
    tab.dataset.file = name;
    tab.setAttribute('aria-selected', String(name === studio.current));
    tab.tabIndex = name === studio.current ? 0 : -1;
    tab.onclick = () => openFile(name);
    tabs.append(tab);
  }
  const pictures = [...studio.files].filter(([, f]) => f.binary).length;
  tabs.setAttribute('aria-description', pictures ? `${pictures} other files (pictures)` : '');
}

function openFile(name, line) {
  if (!studio.files.has(name) || studio.files.get(name).binary) return false;
  if (studio.current !== name) {
    if (studio.current && studio.files.has(studio.current)) studio.files.get(studio.current).state = view.state;
    studio.current = name;
    view.setState(studio.files.get(name).state);
    applyDiagnostics();
    renderTabs();
  }
  if (line) {
    const at = view.state.doc.line(Math.min(Math.max(line, 1), view.state.doc.lines));
    view.dispatch({ selection: { anchor: at.from, head: at.to }, scrollIntoView: true });
  }
  view.focus();
  return true;
}
studio.goTo = openFile;

// Arrow keys move between tabs, as in any tab list.
function arrowTabs(list, activate) {
  list.addEventListener('keydown', (e) => {
    const tabs = [...list.querySelectorAll('[role=tab]')];
    const at = tabs.indexOf(document.activeElement);
    if (at < 0) return;
    let next = null;
    if (e.key === 'ArrowRight') next = (at + 1) % tabs.length;
    if (e.key === 'ArrowLeft') next = (at + tabs.length - 1) % tabs.length;
    if (e.key === 'Home') next = 0;
    if (e.key === 'End') next = tabs.length - 1;
    if (next === null) return;
    e.preventDefault();
    tabs[next].focus();
    activate(tabs[next]);
  });
}
arrowTabs($('tabs'), (tab) => { openFile(tab.dataset.file); tab.focus(); });

// ---------------------------------------------------------------- saving

function scheduleSave(name) {
  const file = studio.files.get(name);
  clearTimeout(file.saveTimer);
  file.saveTimer = setTimeout(() => saveNow(name), SAVE_PAUSE_MS);
  file.unsaved = true;
}

function contentOf(file) {
  return file.binary ? file.content : file.state.doc.toString();
}

async function saveNow(name, force = false) {
  const file = studio.files.get(name);
  if (!file) return;
  clearTimeout(file.saveTimer);
  if (!file.unsaved && !force) return;
  const content = contentOf(file);
  const result = await store.saveFile(studio.project.id, name, content, file.rev, force);
  if (result.saved) {
    file.rev = result.rev;
    if (contentOf(file) === content) file.unsaved = false;
    channel?.postMessage({ tab: tabId, project: studio.project.id, name, rev: result.rev });
    return;
  }
  await conflict(name, result.stored);
}

async function saveAll() {
  for (const name of studio.files.keys()) await saveNow(name);
}
studio.saveAll = saveAll;

// Another tab saved this file since this one read it: the author chooses.
function conflict(name, stored) {
  const box = $('conflict');
  if (box.open) return Promise.resolve();
  $('conflict-text').textContent = `${name} was changed in another tab of the studio since this tab opened it. ` +
    'Load that version here (your edits in this tab are lost), or keep yours and overwrite the other tab\'s?';
  box.returnValue = '';
  return new Promise((resolve) => {
    box.addEventListener('close', async () => {
      const file = studio.files.get(name);
      if (box.returnValue === 'theirs' && stored) {
        file.rev = stored.rev;
        file.unsaved = false;
        if (file.binary) file.content = stored.content;
        else {
          file.state = newState(stored.content);
          if (studio.current === name) view.setState(file.state);
        }
        scheduleCheck();
      } else if (box.returnValue === 'mine') {
        await saveNow(name, true);
      }
      resolve();
    }, { once: true });
    box.showModal();
  });
}

// Takes the stored version of each file (or of `only`) that another tab
// saved since this one read it, where nothing is unsaved here; a file with
// edits of its own keeps them, and its next save asks which to keep. Called
// at another tab's word, and whenever this tab is shown again, since a word
// can be missed while a tab sleeps.
function followStore(only) {
  if (!studio.project) return Promise.resolve();
  return store.projectFiles(studio.project.id).then((records) => {
    let taken = false;
    for (const record of records) {
      const file = studio.files.get(record.name);
      if ((only && record.name !== only) || !file || record.rev <= file.rev) continue;
      if (file.unsaved) {
        say(`${record.name} was just saved in another tab: your next save here will ask which to keep.`);
        continue;
      }
      file.rev = record.rev;
      if (file.binary) file.content = record.content;
      else {
        file.state = newState(record.content);
        if (studio.current === record.name) view.setState(file.state);
      }
      say(`${record.name} was updated from another tab.`);
      taken = true;
    }
    if (taken) scheduleCheck();
  });
}

channel?.addEventListener('message', (e) => {
  const m = e.data;
  if (!studio.project || m.tab === tabId || m.project !== studio.project.id) return;
  const file = studio.files.get(m.name);
  if (file && m.rev > file.rev) followStore(m.name);
});

window.addEventListener('pagehide', () => { saveAll(); });
document.addEventListener('visibilitychange', () => { if (document.hidden) saveAll(); else followStore(); });
studio.followStore = followStore;

// ---------------------------------------------------------------- checking

function projectContents() {
  const files = {};
  for (const [name, file] of studio.files) files[name] = contentOf(file);
  return files;
}
studio.contents = projectContents;

function scheduleCheck() {
  clearTimeout(studio.checkTimer);
  studio.checkTimer = setTimeout(checkNow, CHECK_PAUSE_MS);
}

async function checkNow() {
  clearTimeout(studio.checkTimer);
  const serial = ++studio.checkSerial;
  const started = performance.now();
  const result = await runTool({ args: ['--check', studio.project.main], files: projectContents() });
  if (serial !== studio.checkSerial) return;
  studio.lastCheckMs = performance.now() - started;
  studio.findings = checkFindings(result.out + result.err, studio.project.main);
  studio.checked = serial;
  applyDiagnostics();
  renderProblems();
}
studio.checkNow = checkNow;

function applyDiagnostics() {
  view.dispatch(setDiagnostics(view.state, diagnosticsFor(studio.findings, studio.current, view.state.doc)));
}

function renderProblems() {
  const list = $('problems');
  list.textContent = '';
  const n = studio.findings.length;
  $('problem-count').textContent = n ? `(${n})` : '';
  // Said (and so announced) only when the count changes, not at every pause.
  if (n !== studio.saidCount) say(n === 0 ? 'No problems found.' : `${n} ${n === 1 ? 'problem' : 'problems'} found.`);
  studio.saidCount = n;
  if (n === 0) {
    list.append(Object.assign(document.createElement('li'), { textContent: 'None: the checker finds nothing to report.' }));
    return;
  }
  for (const f of studio.findings) {
    const item = document.createElement('li');
    item.className = f.severity;
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'link';
    button.dataset.file = f.file;
    button.dataset.line = String(f.line || 0);
    button.textContent = (f.line ? `${f.file}:${f.line}` : f.file) + `: ${f.severity}: ${f.message}`;
    button.onclick = () => openFile(studio.files.has(f.file) ? f.file : studio.project.main, f.line || 1);
    item.append(button);
    list.append(item);
  }
}

// ---------------------------------------------------------------- the play pane

let gameFrame = $('game');

function gameBase() { return studio.project.main.replace(/\.adv$/i, ''); }

function playAddress() {
  return `play/${encodeURIComponent(studio.project.id)}/index.html?game=${encodeURIComponent(gameBase())}&seed=1`;
}

// What the player types in the pane, as a key script, so that a restart can
// play it again.
function recordKeys(frameWindow) {
  frameWindow.addEventListener('keydown', (e) => {
    if (e.isComposing || e.ctrlKey || e.altKey || e.metaKey) return;
    const typed = keyScriptOf(e.key);
    if (typed !== null) studio.play.keys.push(typed);
  }, true);
}

function typeInto(frameWindow, script) {
  const page = frameWindow.quvPage;
  if (!page || typeof page.push !== 'function') return false;
  const codes = [];
  for (const piece of script) {
    if (piece === '\n') codes.push(13);
    else if (piece === '{Backspace}') codes.push(8);
    else if (piece === '{Esc}') codes.push(27);
    else if (piece === '{{') codes.push(0x1000000 + 123);
    else if ([...piece].length === 1) codes.push(0x1000000 + piece.codePointAt(0));
    else if (/^\{.\}$/u.test(piece)) codes.push(0x1000000 + piece.codePointAt(1));
  }
  page.push(...codes);
  return true;
}

async function startGame(replayKeys) {
  await saveAll();
  await navigator.serviceWorker?.ready;
  studio.play.snapshot = projectContents();
  studio.play.restarts += 1;
  const keys = replayKeys ? studio.play.keys.slice() : [];
  if (!replayKeys) studio.play.keys = [];
  // The new frame takes the focus only if the author was in the play pane
  // (a restart from the editor leaves the cursor where it is).
  const focusGame = document.activeElement === gameFrame || gameFrame.parentElement.contains(document.activeElement);
  // A fresh frame each time: the player's page asks before it is left while
  // a game runs, and a frame taken away asks nothing.
  const frame = gameFrame.cloneNode(false);
  frame.removeAttribute('src');
  gameFrame.replaceWith(frame);
  gameFrame = frame;
  gameFrame.onload = () => {
    const w = gameFrame.contentWindow;
    if (focusGame) {
      gameFrame.focus();
      w.quvPage?.focus();
    }
    recordKeys(w);
    if (keys.length === 0) return;
    // Once the player waits for its first key, bring it to where it was.
    const started = performance.now();
    const poll = setInterval(() => {
      const state = w.quvPage && w.quvPage.state ? w.quvPage.state() : null;
      if ((state && state.waitingForKey) || performance.now() - started > 10000) {
        clearInterval(poll);
        typeInto(w, keys);
      }
    }, 50);
  };
  gameFrame.src = playAddress();
}

async function restartGame() {
  const keys = studio.play.keys.slice();
  const before = studio.play.snapshot;
  const started = performance.now();
  let differences = null;
  if (keys.length > 0 && before) {
    differences = await replayDifferences(runTool, before, projectContents(), studio.project.main, keys);
  }
  studio.lastReplayMs = performance.now() - started;
  renderReplay(differences);
  await startGame(true);
}
studio.restart = restartGame;

function renderReplay(differences) {
  const list = $('replay');
  list.textContent = '';
  if (!differences) {
    $('replay-summary').textContent = '';
    return;
  }
  const changed = differences.filter((d) => d.changed).length;
  $('replay-summary').textContent = changed ? `(${changed} changed)` : '(no reply changed)';
  for (const d of differences) {
    const item = document.createElement('li');
    item.className = d.changed ? 'changed' : 'same';
    const command = document.createElement('code');
    command.textContent = d.command || '(the opening)';
    item.append(command);
    if (d.changed) {
      const mark = document.createElement('strong');
      mark.textContent = ' changed';
      const details = document.createElement('details');
      details.append(Object.assign(document.createElement('summary'), { textContent: 'before and after' }));
      details.append(Object.assign(document.createElement('pre'), { className: 'before', textContent: d.before }));
      details.append(Object.assign(document.createElement('pre'), { className: 'after', textContent: d.after }));
      item.append(mark, details);
    }
    list.append(item);
  }
}

$('restart').onclick = restartGame;
$('fresh-start').onclick = () => { renderReplay(null); startGame(false); };
document.addEventListener('keydown', (e) => {
  if (e.key === 'Enter' && e.shiftKey && (e.ctrlKey || e.metaKey) && studio.project && !e.defaultPrevented) {
    e.preventDefault();
    restartGame();
  }
});

// ---------------------------------------------------------------- side tabs

function showSide(tab) {
  for (const t of document.querySelectorAll('#side-tabs [role=tab]')) {
    const selected = t === tab;
    t.setAttribute('aria-selected', String(selected));
    t.tabIndex = selected ? 0 : -1;
    $(t.getAttribute('aria-controls')).hidden = !selected;
  }
  if (tab.id === 'tab-tests') listTestFiles();
}
for (const t of document.querySelectorAll('#side-tabs [role=tab]')) t.onclick = () => showSide(t);
arrowTabs($('side-tabs'), showSide);

// ---------------------------------------------------------------- index, tests, publish

$('make-index').onclick = async () => {
  $('make-index').disabled = true;
  say('Drawing the index…');
  try {
    await showIndex($('index'), runTool, projectContents(), studio.project.main, openFile);
    say('The index is drawn: follow a box or a rule to its line.');
  } finally {
    $('make-index').disabled = false;
  }
};

function listTestFiles() {
  const select = $('test-file');
  const chosen = select.value;
  select.textContent = '';
  for (const name of studio.files.keys()) {
    if (!/\.test$/i.test(name)) continue;
    select.append(new Option(name, name, false, name === chosen));
  }
  $('run-tests').disabled = select.options.length === 0;
  if (select.options.length === 0) $('test-summary').textContent = 'Add a test file (NAME.test) to the project to run tests.';
}

$('run-tests').onclick = async () => {
  const file = $('test-file').value;
  if (!file) return;
  $('run-tests').disabled = true;
  $('test-summary').textContent = 'Running…';
  try {
    await runTests({ runTool, files: projectContents(), main: studio.project.main, testFile: file, goTo: openFile,
      summary: $('test-summary'), failures: $('test-failures'), output: $('test-output') });
  } finally {
    $('run-tests').disabled = false;
  }
};

function download(name, bytes, type) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([bytes], { type }));
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 60000);
}

$('download-web').onclick = async () => {
  $('publish-note').textContent = 'Making the web page…';
  const made = await zipWebPage(runTool, projectContents(), studio.project.main);
  if (!made.zip) {
    $('publish-note').textContent = 'The web page could not be made: ' + made.error;
    return;
  }
  download(gameBase() + '-web.zip', made.zip, 'application/zip');
  $('publish-note').textContent = `Downloaded ${gameBase()}-web.zip: unpack it on a web server and open index.html.`;
};

$('download-project').onclick = async () => {
  await saveAll();
  download(studio.project.name.replace(/[^\w.-]+/g, '_') + '.zip', zipProject(projectContents()), 'application/zip');
  $('publish-note').textContent = 'Downloaded the project: open it again here with "Open a project zip" on the start page.';
};

// ---------------------------------------------------------------- files

function askName(caption, value) {
  const box = $('ask-name');
  $('ask-caption').textContent = caption;
  $('ask-input').value = value || '';
  box.returnValue = '';
  return new Promise((resolve) => {
    box.addEventListener('close', () => resolve(box.returnValue === 'ok' ? $('ask-input').value.trim() : null), { once: true });
    box.showModal();
  });
}

function plainName(name) {
  return /^[\w][\w.-]*(\/[\w][\w.-]*)*$/.test(name) && !name.includes('..');
}

function addFile(name, content) {
  const binary = !(typeof content === 'string');
  const file = studio.files.get(name) || { rev: 0 };
  file.binary = binary;
  if (binary) file.content = content;
  else file.state = newState(content);
  studio.files.set(name, file);
  scheduleSave(name);
}

$('new-file').onclick = async () => {
  const name = await askName('New file', 'more.adv');
  if (!name) return;
  if (!plainName(name) || studio.files.has(name)) {
    say(studio.files.has(name) ? `${name} is already in the project.` : 'A file name is letters, digits, ".", "-" and "_".');
    return;
  }
  addFile(name, '');
  renderTabs();
  openFile(name);
};

async function addDroppedFiles(list) {
  for (const f of list) {
    const name = f.name.replace(/[^\w.-]+/g, '_');
    const picture = /\.(png|bmp|jpe?g|gif)$/i.test(name);
    const target = picture && !studio.files.has(name) ? picturePath(name) : name;
    if (TEXT_FILE.test(name)) addFile(target, await f.text());
    else addFile(target, new Uint8Array(await f.arrayBuffer()));
    say(`Added ${target}.`);
  }
  renderTabs();
  scheduleCheck();
}

// Pictures go where the game's ImagePath setting says.
function picturePath(name) {
  const main = studio.files.get(studio.project.main);
  const m = main && !main.binary ? /^ImagePath=(.*)$/mi.exec(main.state.doc.toString()) : null;
  const folder = m ? m[1].trim().replace(/\\/g, '/').replace(/\/+$/, '') : '';
  return folder && plainName(folder) ? folder + '/' + name : name;
}

$('add-files').onclick = () => $('add-files-input').click();
$('add-files-input').onchange = (e) => addDroppedFiles(e.target.files);
$('workspace').addEventListener('dragover', (e) => e.preventDefault());
$('workspace').addEventListener('drop', (e) => {
  if (!e.dataTransfer.files.length) return;
  e.preventDefault();
  addDroppedFiles(e.dataTransfer.files);
});

// ---------------------------------------------------------------- projects

async function starterProject() {
  const listing = await (await fetch('starter/files.json')).json();
  const files = {};
  for (const name of listing.files) {
    const response = await fetch('starter/' + name.split('/').map(encodeURIComponent).join('/'));
    files[name] = TEXT_FILE.test(name) ? await response.text() : new Uint8Array(await response.arrayBuffer());
  }
  return { name: listing.name, main: listing.main, files };
}

async function showStart() {
  studio.project = null;
  $('workspace').hidden = true;
  $('start').hidden = false;
  $('project-name').textContent = '';
  document.title = 'Q.U.V. Studio';
  const list = $('projects');
  list.textContent = '';
  const projects = await store.listProjects();
  if (projects.length === 0) list.append(Object.assign(document.createElement('li'), { textContent: 'No project yet.' }));
  for (const p of projects) {
    const item = document.createElement('li');
    const link = Object.assign(document.createElement('a'), { href: '#project=' + p.id, textContent: p.name });
    const when = Object.assign(document.createElement('span'), { textContent: ' (' + p.main + ', changed ' + new Date(p.modified).toLocaleString() + ') ' });
    const remove = Object.assign(document.createElement('button'), { type: 'button', textContent: 'Delete' });
    remove.setAttribute('aria-label', 'Delete ' + p.name);
    remove.onclick = async () => {
      if (!window.confirm(`Delete the project ${p.name} from this browser?`)) return;
      await store.deleteProject(p.id);
      showStart();
    };
    item.append(link, when, remove);
    list.append(item);
  }
  studio.ready = true;
}

async function openProject(id) {
  const project = await store.getProject(id);
  if (!project) {
    location.hash = '';
    return;
  }
  studio.project = project;
  studio.files = new Map();
  studio.current = null;
  studio.play = { snapshot: null, keys: [], restarts: 0 };
  studio.saidCount = null;
  const records = await store.projectFiles(id);
  records.sort((a, b) => (a.name === project.main ? -1 : b.name === project.main ? 1 : a.name.localeCompare(b.name)));
  for (const r of records) {
    const binary = typeof r.content !== 'string';
    studio.files.set(r.name, { rev: r.rev, binary, content: binary ? r.content : undefined,
      state: binary ? undefined : newState(r.content) });
  }
  $('start').hidden = true;
  $('workspace').hidden = false;
  $('project-name').textContent = project.name;
  document.title = project.name + ' - Q.U.V. Studio';
  renderTabs();
  openFile(project.main);
  renderReplay(null);
  checkNow();
  startGame(false);
  studio.ready = true;
}

$('new-project').onclick = async () => {
  const starter = await starterProject();
  const id = await store.createProject(starter.name, starter.main, starter.files);
  location.hash = 'project=' + id;
};
$('open-zip').onclick = () => $('open-zip-file').click();
$('open-zip-file').onchange = async (e) => {
  const file = e.target.files[0];
  if (!file) return;
  const opened = unzipProject(new Uint8Array(await file.arrayBuffer()), TEXT_FILE);
  if (!opened.main) {
    say('That zip holds no game source (.adv).');
    return;
  }
  const id = await store.createProject(file.name.replace(/\.zip$/i, ''), opened.main, opened.files);
  location.hash = 'project=' + id;
};

async function route() {
  studio.ready = false;
  if (studio.project) await saveAll();
  const m = /^#project=(.+)$/.exec(location.hash);
  if (m) await openProject(decodeURIComponent(m[1]));
  else await showStart();
}
window.addEventListener('hashchange', route);

if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch((e) => say('The play pane cannot start here: ' + e.message));
warmUp();
route();

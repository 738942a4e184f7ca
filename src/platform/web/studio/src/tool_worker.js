// SPDX-License-Identifier: GPL-2.0-or-later
// The worker that runs the studio's tool (quv-tool.js and .wasm): every job
// is a fresh start of the program over an in-memory folder, so one run never
// sees another's state. The wasm is compiled once and instantiated per job.
//
// A job: {id, args, files: {name: text or bytes}, env, collect: [folders],
// graphviz}. The answer: {id, status, out, err, files: {path: bytes}, ms}.
/* global createQuvTool, QuvGraphviz */
'use strict';

const PROJECT = '/project';
let wasmModule = null;
let graphviz = null;

async function compiledTool() {
  if (!wasmModule) {
    self.importScripts('quv-tool.js');
    const response = await fetch('quv-tool.wasm');
    if (!response.ok) throw new Error('quv-tool.wasm could not be loaded (HTTP ' + response.status + ')');
    wasmModule = await WebAssembly.compile(await response.arrayBuffer());
  }
  return wasmModule;
}

async function loadedGraphviz() {
  if (!graphviz) {
    self.importScripts('graphviz.js');
    graphviz = await QuvGraphviz.Graphviz.load();
  }
  return graphviz;
}

function writeTree(FS, root, files) {
  for (const [name, content] of Object.entries(files)) {
    const path = root + '/' + name;
    FS.mkdirTree(path.replace(/\/[^/]*$/, ''));
    FS.writeFile(path, content);
  }
}

// Every file under `folder` (or the file itself) into `into`, by path.
function readTree(FS, folder, into) {
  let names;
  try {
    if (!FS.isDir(FS.stat(folder).mode)) {
      into[folder] = FS.readFile(folder);
      return;
    }
    names = FS.readdir(folder);
  } catch (e) {
    return;
  }
  for (const name of names) {
    if (name === '.' || name === '..') continue;
    const path = folder + '/' + name;
    if (FS.isDir(FS.stat(path).mode)) readTree(FS, path, into);
    else into[path] = FS.readFile(path);
  }
}

async function run(job) {
  const started = performance.now();
  const module = await compiledTool();
  const dot = job.graphviz ? await loadedGraphviz() : null;
  let out = '';
  let err = '';
  const tool = await createQuvTool({
    thisProgram: 'quv',
    noInitialRun: true,
    // The C library reads its environment as it starts, before callMain.
    preRun: [(m) => Object.assign(m.ENV, job.env || {})],
    print: (line) => { out += line + '\n'; },
    printErr: (line) => { err += line + '\n'; },
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(module, imports).then((instance) => done(instance));
      return {};
    },
    studioDot: dot ? (text, args) => dot.layout(withGraphOptions(text, args), 'svg', 'dot') : undefined,
  });
  const FS = tool.FS;
  FS.mkdirTree(PROJECT);
  writeTree(FS, PROJECT, job.files || {});
  if (job.extra) writeTree(FS, '', job.extra);
  FS.chdir(PROJECT);
  let status;
  try {
    status = tool.callMain(job.args);
  } catch (e) {
    if (e && e.name === 'ExitStatus') status = e.status;
    else {
      err += 'quv: ' + (e && e.message || e) + '\n';
      status = -1;
    }
  }
  const files = {};
  for (const folder of job.collect || []) readTree(FS, folder, files);
  return { id: job.id, status, out, err, files, ms: performance.now() - started };
}

// dot's -G options, as the index passes them, become the graph's attributes.
function withGraphOptions(text, args) {
  const attributes = [];
  for (const arg of args) {
    const m = /^-G([a-z0-9]+)=([a-z0-9.]+)$/i.exec(arg);
    if (m) attributes.push(m[1] + '=' + JSON.stringify(m[2]));
  }
  if (attributes.length === 0) return text;
  const open = text.indexOf('{');
  return text.slice(0, open + 1) + '\n  graph [' + attributes.join(', ') + '];' + text.slice(open + 1);
}

self.onmessage = (e) => {
  run(e.data).then((answer) => self.postMessage(answer),
    (error) => self.postMessage({ id: e.data.id, status: -1, out: '', err: String(error && error.message || error), files: {} }));
};

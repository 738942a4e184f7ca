// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the program's tool build (see tool_worker.js) in a worker, one job at
// a time in order. A job that runs too long (a game in an endless loop) has
// its worker stopped and a fresh one started for the next.
const TOOL_SECONDS = 20;
let worker = null;
let queue = Promise.resolve();
let nextId = 1;

function freshWorker() {
  worker = new Worker('tool-worker.js');
  return worker;
}

function runNow(job) {
  return new Promise((resolve) => {
    const w = worker || freshWorker();
    const id = nextId++;
    const timer = setTimeout(() => {
      w.terminate();
      worker = null;
      resolve({ id, status: -1, out: '', err: `quv: stopped after ${TOOL_SECONDS} seconds\n`, files: {}, timedOut: true });
    }, TOOL_SECONDS * 1000);
    w.onmessage = (e) => {
      if (e.data.id !== id) return;
      clearTimeout(timer);
      resolve(e.data);
    };
    w.onerror = (e) => {
      clearTimeout(timer);
      worker = null;
      resolve({ id, status: -1, out: '', err: 'quv: ' + (e.message || 'the tool could not start') + '\n', files: {} });
    };
    w.postMessage({ ...job, id });
  });
}

export function runTool(job) {
  const result = queue.then(() => runNow(job));
  queue = result.catch(() => {});
  return result;
}

// Starts the worker and compiles the program ahead of the first real job.
export function warmUp() {
  return runTool({ args: ['--version'], files: {} });
}

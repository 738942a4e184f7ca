// SPDX-License-Identifier: GPL-2.0-or-later
// Walkthrough tests in the page. The browser cannot fork, so the runner
// plays each test in a fresh start of the program: every run finds the tests
// played so far in the folder QUV_PLAYED_TESTS names, plays the next one and
// ends; the run that finds them all played prints the report. Failures link
// to the test's line and, where the text the game showed is written in a
// source, to that line too.
const PLAYED = '/played';
const MOST_RUNS = 2000;

function playedTests(files) {
  const tests = new Map();
  for (const [path, bytes] of Object.entries(files)) {
    const m = /^\/played\/(\d+)\/(.+)$/.exec(path);
    if (!m) continue;
    if (!tests.has(m[1])) tests.set(m[1], {});
    tests.get(m[1])[m[2]] = bytes;
  }
  return tests;
}

export async function playAllTests(runTool, files, main, testFile) {
  let carried = {};
  for (let run = 0; run < MOST_RUNS; ++run) {
    const result = await runTool({ args: ['--test=' + testFile, main], files, extra: carried,
      env: { QUV_PLAYED_TESTS: PLAYED }, collect: [PLAYED] });
    const tests = playedTests(result.files);
    const fresh = [...tests].filter(([, t]) => !t.status);
    if (fresh.length === 0 || result.timedOut) return result;
    carried = {};
    for (const [path, bytes] of Object.entries(result.files)) carried[path.slice(1)] = bytes;
    for (const [n] of fresh) carried[`played/${n}/status`] = String(result.status);
  }
  return { status: -1, out: '', err: 'quv: too many tests\n', files: {} };
}

// The first source line that holds `text`, as {file, line}.
function sourceLineOf(text, files) {
  const wanted = text.trim();
  if (wanted.length < 4) return null;
  for (const [name, content] of Object.entries(files)) {
    if (typeof content !== 'string' || !/\.adv$/i.test(name)) continue;
    const lines = content.split(/\r?\n/);
    const at = lines.findIndex((l) => l.includes(wanted));
    if (at >= 0) return { file: name, line: at + 1 };
  }
  return null;
}

function linkButton(text, goTo, file, line) {
  const b = document.createElement('button');
  b.type = 'button';
  b.className = 'link';
  b.textContent = text;
  b.onclick = () => goTo(file, line);
  return b;
}

export async function runTests({ runTool, files, main, testFile, goTo, summary, failures, output }) {
  const result = await playAllTests(runTool, files, main, testFile);
  const report = result.out + result.err;
  output.textContent = report;
  failures.textContent = '';
  const lines = report.split('\n');
  const last = lines.filter((l) => l.trim()).pop() || '';
  summary.textContent = result.status === 0 ? 'Every test passed: ' + last : last || 'The tests could not be run.';
  for (let i = 0; i < lines.length; ++i) {
    const m = /^(.+?\.test):(\d+): (.*)$/.exec(lines[i]);
    if (!m) continue;
    const item = document.createElement('li');
    item.append(linkButton(`${m[1]}:${m[2]}`, goTo, m[1], Number(m[2])), ' ' + m[3]);
    // The first shown line after "shown:" names where the game's text is.
    const shown = lines.slice(i + 1).find((l) => /^ {2}\| /.test(l));
    const place = shown && sourceLineOf(shown.slice(4), files);
    if (place) item.append(' (the game: ', linkButton(`${place.file}:${place.line}`, goTo, place.file, place.line), ')');
    failures.append(item);
  }
  return result;
}

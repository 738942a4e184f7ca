// SPDX-License-Identifier: GPL-2.0-or-later
// Replaying what was typed in the play pane against two versions of the
// game, and what changed: each version is played headless from the same key
// script with the same seed, its transcript cut into turns at the prompt,
// and the turns compared one by one.
const SEED = '1';
const KEYS_FILE = 'studio-replay.keys';
const TRANSCRIPT = 'studio-replay.txt';
const NAMED_KEYS = { Enter: '\n', Backspace: '{Backspace}', Escape: '{Esc}', ArrowUp: '{Up}', ArrowDown: '{Down}',
  PageUp: '{PgUp}', PageDown: '{PgDn}' };

// A key press as a piece of a key script, or null for one not replayed.
export function keyScriptOf(key) {
  if (NAMED_KEYS[key]) return NAMED_KEYS[key];
  if ([...key].length !== 1) return null;
  if (key === '{') return '{{';
  return key.codePointAt(0) < 128 ? key : '{' + key + '}';
}

function promptOf(files, main) {
  const m = /^Prompt=(.*)$/mi.exec(typeof files[main] === 'string' ? files[main] : '');
  return m ? m[1] : '>';
}

// The transcript as turns: {command, reply}, the first being the opening.
export function turnsOf(transcript, prompt) {
  const turns = [{ command: '', lines: [] }];
  for (const line of transcript.split('\n')) {
    if (prompt && line.startsWith(prompt)) turns.push({ command: line.slice(prompt.length), lines: [] });
    else turns[turns.length - 1].lines.push(line);
  }
  return turns.map((t) => ({ command: t.command, reply: t.lines.join('\n').trim() }));
}

export async function playKeys(runTool, files, main, keys) {
  const result = await runTool({
    args: ['--keys=' + KEYS_FILE, '--transcript=' + TRANSCRIPT, '--seed=' + SEED, main],
    files: { ...files, [KEYS_FILE]: keys.join('') },
    collect: ['/project/' + TRANSCRIPT],
  });
  const bytes = result.files['/project/' + TRANSCRIPT];
  return { transcript: bytes ? new TextDecoder().decode(bytes) : '', result };
}

export async function replayDifferences(runTool, before, after, main, keys) {
  const old = await playKeys(runTool, before, main, keys);
  const now = await playKeys(runTool, after, main, keys);
  const a = turnsOf(old.transcript, promptOf(before, main));
  const b = turnsOf(now.transcript, promptOf(after, main));
  const differences = [];
  for (let i = 0; i < Math.max(a.length, b.length); ++i) {
    const x = a[i] || { command: '', reply: '' };
    const y = b[i] || { command: '', reply: '' };
    differences.push({ command: y.command || x.command, before: x.reply, after: y.reply, changed: x.reply !== y.reply });
  }
  return differences;
}

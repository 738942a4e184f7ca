// SPDX-License-Identifier: GPL-2.0-or-later
// Publishing: the game's web page (what quv --export-web writes, made by the
// tool from this studio's copy of the player) and the whole project, each as
// a zip; and a project zip opened again.
import { zipSync, unzipSync, strToU8, strFromU8 } from 'fflate';
import { PLAYER_FILES } from './tables.js';

const PLAYER_FOLDER = '../';
const OUT = '/published';

function bytesOf(content) {
  return typeof content === 'string' ? strToU8(content) : content;
}

export function zipProject(files) {
  const entries = {};
  for (const [name, content] of Object.entries(files)) entries[name] = bytesOf(content);
  return zipSync(entries);
}

// {main, files} from a project zip: text files as text; main is the .adv no
// other source includes.
export function unzipProject(bytes, textFile) {
  let entries;
  try {
    entries = unzipSync(bytes);
  } catch (e) {
    return { main: null, files: {} };
  }
  const files = {};
  for (const [name, data] of Object.entries(entries)) {
    if (name.endsWith('/') || name.split('/').some((part) => part === '..' || part === '')) continue;
    files[name] = textFile.test(name) ? strFromU8(data) : data;
  }
  return { main: mainSource(files), files };
}

export function mainSource(files) {
  const sources = Object.keys(files).filter((n) => /\.adv$/i.test(n) && !n.includes('/'));
  const included = new Set();
  for (const n of sources)
    for (const m of String(files[n]).matchAll(/^@\s*(\S+)/gm)) included.add(m[1].toLowerCase());
  return sources.find((n) => !included.has(n.toLowerCase())) || sources[0] || null;
}

export async function zipWebPage(runTool, files, main) {
  const player = {};
  for (const name of PLAYER_FILES) {
    const response = await fetch(PLAYER_FOLDER + name);
    if (!response.ok) return { error: `the player's ${name} is missing beside the studio` };
    player['share/quv/web/' + name] = new Uint8Array(await response.arrayBuffer());
  }
  const result = await runTool({ args: ['--export-web=' + OUT, main], files, extra: player, collect: [OUT] });
  if (result.status !== 0) return { error: (result.err || result.out).trim() };
  const entries = {};
  for (const [path, bytes] of Object.entries(result.files)) entries[path.slice(OUT.length + 1)] = bytes;
  return { zip: zipSync(entries) };
}

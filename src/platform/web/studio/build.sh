#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the studio page into OUT (scripts/web.sh gives build/web/studio):
# installs its npm packages as package-lock.json pins them (the browser
# tests take axe-core from node_modules/ here), writes the
# program's tables for the editor, bundles the page, its worker and Graphviz
# with esbuild, and copies the page's files and the starting project (the
# tutorial's game when examples/tutorial/ exists, else the demo). The tool
# build of the program (quv-tool.js, .wasm) is built into OUT by the web
# player's CMake project.
#   build.sh OUT
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../../.." && pwd)"
mkdir -p "$1"
out="$(cd "$1" && pwd)"
cd "$here"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund >/dev/null
fi
node tables.mjs "$root/src" src/tables.js
esbuild=node_modules/.bin/esbuild
"$esbuild" src/main.js --bundle --minify --format=iife --target=es2020 --outfile="$out/studio.js" --log-level=warning
"$esbuild" src/tool_worker.js --bundle --minify --format=iife --target=es2020 --outfile="$out/tool-worker.js" --log-level=warning
"$esbuild" src/graphviz_entry.js --bundle --minify --format=iife --global-name=QuvGraphviz --target=es2020 \
  --outfile="$out/graphviz.js" --log-level=warning
cp page/* "$out/"

# The starting project.
starter="$out/starter"
rm -rf "$starter"
mkdir -p "$starter"
if [ -d "$root/examples/tutorial" ]; then
  cp -r "$root/examples/tutorial/." "$starter/"
  name="The tutorial's game"
else
  cp "$root/examples/demo.adv" "$root/examples/demo.test" "$starter/"
  cp -r "$root/examples/pictures" "$starter/"
  name="The Owl House"
fi
node - "$starter" "$name" <<'JS'
// files.json: the starting project's files and its main source, the .adv
// that no other includes.
const { readdirSync, statSync, readFileSync, writeFileSync } = require('node:fs');
const { join, relative } = require('node:path');
const [folder, name] = process.argv.slice(2);
const files = [];
(function walk(dir) {
  for (const entry of readdirSync(dir).sort()) {
    const path = join(dir, entry);
    if (statSync(path).isDirectory()) walk(path);
    else if (entry !== 'files.json') files.push(relative(folder, path));
  }
})(folder);
const sources = files.filter((f) => /\.adv$/i.test(f) && !f.includes('/'));
const included = new Set();
for (const f of sources)
  for (const m of readFileSync(join(folder, f), 'latin1').matchAll(/^@\s*(\S+)/gm)) included.add(m[1].toLowerCase());
const main = sources.find((f) => !included.has(f.toLowerCase())) || sources[0];
if (!main) throw new Error('the starting project has no .adv source');
writeFileSync(join(folder, 'files.json'), JSON.stringify({ name, main, files }, null, 1) + '\n');
JS
echo "studio: $out"

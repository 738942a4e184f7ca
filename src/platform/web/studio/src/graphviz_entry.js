// SPDX-License-Identifier: GPL-2.0-or-later
// Graphviz compiled to WebAssembly, bundled as the global QuvGraphviz for the
// tool's worker, which loads it only when the map is drawn.
export { Graphviz } from '@hpcc-js/wasm-graphviz';

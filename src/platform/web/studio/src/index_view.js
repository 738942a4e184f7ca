// SPDX-License-Identifier: GPL-2.0-or-later
// The index pane: the game's index (quv --index) made by the tool, its map
// laid out by Graphviz in the worker, shown in the pane with its anchors
// kept apart from the studio's own, and every place link, map box and rule
// leading to its line in the editor.
const FOLDER = '/index';

function placeOf(link) {
  const m = /^(.*):(\d+)$/.exec(link.textContent.trim());
  return m ? { file: m[1], line: Number(m[2]) } : null;
}

export async function showIndex(pane, runTool, files, main, goTo) {
  const result = await runTool({ args: ['--index=' + FOLDER, main], files, collect: [FOLDER], graphviz: true });
  const page = result.files[FOLDER + '/index.html'];
  pane.textContent = '';
  if (!page) {
    pane.append(Object.assign(document.createElement('pre'), { textContent: result.err || result.out || 'No index was written.' }));
    return;
  }
  const doc = new DOMParser().parseFromString(new TextDecoder().decode(page), 'text/html');
  for (const unwanted of doc.querySelectorAll('script, style, link, meta, title')) unwanted.remove();
  for (const element of doc.querySelectorAll('[id]')) element.id = 'ix-' + element.id;
  for (const a of doc.querySelectorAll('a')) {
    for (const attribute of ['href', 'xlink:href']) {
      const target = a.getAttribute(attribute);
      if (target && target.startsWith('#')) a.setAttribute(attribute, '#ix-' + target.slice(1));
    }
  }
  for (const img of doc.querySelectorAll('img[src]')) {
    const bytes = result.files[FOLDER + '/' + img.getAttribute('src')];
    if (bytes) img.src = URL.createObjectURL(new Blob([bytes]));
    else img.removeAttribute('src');
  }
  for (const a of doc.querySelectorAll('a[href]')) {
    const href = a.getAttribute('href');
    if (href && !href.startsWith('#') && !a.classList.contains('place')) a.removeAttribute('href');
  }
  const content = document.createElement('div');
  content.className = 'index-page';
  content.append(...doc.body.childNodes);
  pane.append(content);
  for (const svg of pane.querySelectorAll('svg')) {
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', 'The map: each box is a location, each arrow an exit');
  }
  pane.onclick = (e) => {
    const a = e.target.closest('a');
    if (!a || !pane.contains(a)) return;
    e.preventDefault();
    if (a.classList.contains('place')) {
      const place = placeOf(a);
      if (place) goTo(place.file, place.line);
      return;
    }
    const href = a.getAttribute('href') || a.getAttribute('xlink:href') || '';
    if (!href.startsWith('#')) return;
    const entry = pane.querySelector('#' + CSS.escape(href.slice(1)));
    if (!entry) return;
    // A box or a rule of the map goes to its line when the entry names one.
    const inMap = !!a.closest('svg');
    const link = entry.querySelector('a.place') || entry.parentElement?.querySelector('a.place');
    const place = link && placeOf(link);
    if (inMap && place && goTo(place.file, place.line)) return;
    entry.scrollIntoView();
    entry.tabIndex = -1;
    entry.focus();
  };
}

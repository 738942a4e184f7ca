// SPDX-License-Identifier: GPL-2.0-or-later
// The game source language for the editor: colouring of section headers,
// settings, numbered entries, texts, numbers, comments and the rule lines'
// keywords (all taken from the program's own tables, see tables.mjs), and
// completion of keywords and of the game's own verbs, nouns, variables and
// numbered objects, locations and messages, shown with their names.
import { StreamLanguage } from '@codemirror/language';
import { WORDS } from './tables.js';

const RULE_SECTIONS = new Set(['[events]', '[actions]']);
const lower = (list) => new Set(list.map((w) => w.toLowerCase()));
const LINE_WORDS = lower([...WORDS.lineWords, ...WORDS.blockWords]);
const CONDITIONS = lower(WORDS.conditions);
const ACTIONS = lower(WORDS.actions);
const SECTIONS = lower(WORDS.sections);
const SETTINGS = lower(WORDS.settings);

function sectionOf(line) {
  const m = /^\s*(\[[A-Za-z]+\])\s*$/.exec(line);
  return m ? m[1].toLowerCase() : null;
}

export const advLanguage = StreamLanguage.define({
  name: 'quv-source',
  startState: () => ({ section: '', entryText: false }),
  copyState: (s) => ({ ...s }),
  token(stream, state) {
    if (stream.sol()) {
      const header = sectionOf(stream.string);
      if (header) {
        state.section = header;
        stream.skipToEnd();
        return SECTIONS.has(header) ? 'heading' : 'invalid';
      }
      if (stream.match(/^\s*\|.*/)) return 'comment';
      if (stream.match(/^@\S.*/)) return 'meta';
      if (state.section === '[system]') {
        const m = stream.match(/^([A-Za-z]+)(?==)/);
        if (m) return SETTINGS.has(m[1].toLowerCase()) ? 'propertyName' : 'invalid';
      }
      if (stream.match(/^#-?\d+/)) {
        state.entryText = true;
        return 'number';
      }
      state.entryText = false;
    }
    if (RULE_SECTIONS.has(state.section)) return ruleToken(stream);
    if (stream.eatSpace()) return null;
    if (state.section === '[system]') {
      if (stream.eat('=')) return 'operator';
      stream.skipToEnd();
      return 'string';
    }
    if (state.entryText) {
      if (stream.eat(',')) return 'punctuation';
      if (stream.match(/^-?\d+(?=,|$)/)) return 'number';
      stream.match(/^[^,]*/);
      return ['[sysmsg]', '[messages]', '[intro]', '[shows]'].includes(state.section) ? 'string' : 'labelName';
    }
    stream.skipToEnd();
    return 'string';
  },
  languageData: { commentTokens: { line: '|' } },
});

function ruleToken(stream) {
  if (stream.eatSpace()) return null;
  if (stream.match(/^[{}][/+]?/)) return 'brace';
  if (stream.match(/^-?\d+\b/)) return 'number';
  const word = stream.match(/^[^\s{}]+/);
  if (!word) {
    stream.next();
    return null;
  }
  const w = word[0].toLowerCase();
  if (LINE_WORDS.has(w)) return 'keyword';
  if (CONDITIONS.has(w) && ACTIONS.has(w)) return 'keyword';
  if (CONDITIONS.has(w)) return 'operatorKeyword';
  if (ACTIONS.has(w)) return 'controlKeyword';
  return 'variableName';
}

// ---------------------------------------------------------------- the game's own names

// What the sources define, read the simple way the studio needs: numbered
// entries with their names, and the words.
export function gameNames(files) {
  const names = { verb: new Map(), noun: new Map(), variable: [], object: new Map(), location: new Map(),
    message: new Map(), show: new Map(), sysmsg: new Map(), direction: new Map() };
  for (const text of files) {
    let section = '';
    for (const line of text.split(/\r?\n/)) {
      const header = sectionOf(line);
      if (header) { section = header; continue; }
      if (/^\s*\|/.test(line)) continue;
      const entry = /^#(\d+),(.*)$/.exec(line);
      const fields = entry ? entry[2].split(',') : [];
      const number = entry ? Number(entry[1]) : 0;
      switch (section) {
        case '[verbs]': for (const w of fields) if (w.trim()) names.verb.set(w.trim(), number); break;
        case '[nouns]': for (const w of fields) if (w.trim()) names.noun.set(w.trim(), number); break;
        case '[vars]': for (const w of line.split(',')) if (w.trim()) names.variable.push(w.trim()); break;
        case '[objects]': if (entry) names.object.set(number, fields[0]); break;
        case '[locations]': if (entry) names.location.set(number, fields[0]); break;
        case '[messages]': if (entry) names.message.set(number, entry[2]); break;
        case '[shows]': case '[intro]': if (entry) names.show.set(number, fields[0]); break;
        case '[sysmsg]': if (entry) names.sysmsg.set(number, entry[2]); break;
        case '[directions]': if (entry) names.direction.set(number, fields[0]); break;
        default: break;
      }
    }
  }
  return names;
}

const short = (text) => (text.length > 50 ? text.slice(0, 49) + '…' : text);

function numbered(map, type) {
  return [...map].map(([n, name]) => ({ label: String(n), detail: short(name || ''), type }));
}

// The completions at the end of `before` (the line up to the cursor) in a
// rule section: the previous word's meaning decides what the current one may be.
export function ruleCompletions(before, names) {
  const words = before.trimStart().split(/\s+/);
  const previous = (words.length > 1 ? words[words.length - 2] : '').toLowerCase();
  const actionLine = /^(then|do)\b/i.test(before.trimStart());
  const means = (actionLine ? WORDS.actionMeans[previous] : undefined) ??
    WORDS.conditionMeans[previous] ?? WORDS.actionMeans[previous];
  switch (means) {
    case 'verb': return [...names.verb].map(([w, n]) => ({ label: w, detail: 'verb ' + n, type: 'constant' }));
    case 'noun': return [...names.noun].map(([w, n]) => ({ label: w, detail: 'noun ' + n, type: 'constant' }));
    case 'variable': return names.variable.map((v) => ({ label: v, detail: 'variable', type: 'variable' }));
    case 'object': return numbered(names.object, 'enum');
    case 'location': case 'place': return numbered(names.location, 'enum');
    case 'message': return numbered(names.message, 'text');
    case 'show': return numbered(names.show, 'text');
    case 'sysmsg': return numbered(names.sysmsg, 'text');
    case 'direction': return numbered(names.direction, 'enum');
    default: break;
  }
  const keywords = words.length <= 1 ? [...WORDS.lineWords, ...WORDS.blockWords]
    : actionLine ? WORDS.actions : [...WORDS.conditions, 'not'];
  return [...new Set(keywords)].map((w) => ({ label: w, type: 'keyword' }))
    .concat(names.variable.map((v) => ({ label: v, detail: 'variable', type: 'variable' })));
}

// The completion source for the editor; `namesNow` gives the game's names.
export function advCompletion(namesNow) {
  return (context) => {
    const word = context.matchBefore(/[\w[\]]*/);
    if (!word || (word.from === word.to && !context.explicit)) return null;
    const line = context.state.doc.lineAt(context.pos);
    const before = line.text.slice(0, context.pos - line.from);
    let section = '';
    for (let n = line.number - 1; n >= 1; --n) {
      const header = sectionOf(context.state.doc.line(n).text);
      if (header) { section = header; break; }
    }
    let options;
    if (/^\[?\w*$/.test(before) && before.startsWith('[')) options = WORDS.sections.map((s) => ({ label: s, type: 'namespace' }));
    else if (section === '[system]' && /^\w*$/.test(before)) options = WORDS.settings.map((s) => ({ label: s + '=', type: 'property' }));
    else if (RULE_SECTIONS.has(section)) options = ruleCompletions(before, namesNow());
    else return null;
    return { from: word.from, options, validFor: /^[\w[\]]*$/ };
  };
}

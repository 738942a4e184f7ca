// SPDX-License-Identifier: GPL-2.0-or-later
// The text view: the game as text in the page, beside the canvas. It is fed
// by the program itself, line by line, from the transcript's stream (see
// src/platform/text_observer.h): finished conversation lines, location
// blocks (name and status line as a heading, then the description, objects
// and exits), the bottom line still pending (a question, a pause) and whether
// a command line is being typed. Lines arrive while the program runs and are
// shown together when it next waits for a key, so a screen reader hears each
// turn's new text once, in the story's live log.
//
// The player types into a visible, labelled input: a whole command (with its
// own history on Up and Down) while the program reads a command line, single
// keys while it asks a question or pauses.
'use strict';

window.quvTextView = function (options) {
  const TEXT_LINE = 0, PLACE_BEGIN = 1, PLACE_NAME = 2, PLACE_STATUS = 3, PLACE_DESCRIPTION = 4,
    PLACE_END = 5, PENDING = 6, EDITING = 7, PLACE_STATUS_QUIET = 8;
  const CONTINUES = 16;  // or'ed into a kind: the line goes on the one before it
  const HISTORY_SIZE = 100;
  const story = options.story;
  const input = options.input;
  const label = options.label;
  const push = options.push;  // (...codes) to the program
  const PAGE_TEXT = options.PAGE_TEXT;

  let incoming = document.createDocumentFragment();
  let place = null;       // the location block being received: {section, heading, body}
  let placeName = '';     // the last location's name, the picture's text alternative
  let pendingText = '';
  let pendingNode = null;  // the pending bottom line, shown at a question or a pause
  let editing = false;
  let commandNext = false;  // the next finished line is the command just entered
  let pictureKey = null;
  const history = [];
  let historyAt = 0;
  let draft = '';

  function lineNode(tag, text, kind) {
    const node = document.createElement(tag);
    node.className = 'line' + (kind ? ' ' + kind : '');
    node.textContent = text;
    return node;
  }

  function add(node) {
    incoming.append(node);
  }

  // A line of the story into `into`: a paragraph of its own, or, where the
  // program broke a paragraph only to fit its screen, onto the paragraph
  // before it, so that the page wraps it to its own width and a screen
  // reader reads it without a break. Each line keeps its node, as the
  // transcript has it.
  let paragraph = null;  // the last paragraph a line went into
  function lastOf(into) {
    if (into !== incoming || incoming.firstChild) return into.lastChild;
    // Nothing new yet: the story as shown, its waiting line aside (a line
    // the program wrote only after a wait goes on what was shown before it).
    const last = story.lastChild;
    return last && last === pendingNode ? last.previousSibling : last;
  }
  function addLine(into, node, continues) {
    if (continues && paragraph && paragraph === lastOf(into)) {
      paragraph.append(' ', node);
      return;
    }
    paragraph = document.createElement('div');
    paragraph.className = 'paragraph';
    paragraph.append(node);
    into.append(paragraph);
  }

  const PICTURE = 100;  // a picture taken from the screen, as an image address
  // What arrived and is not shown yet, kind and text in turn: it becomes the
  // story's nodes only when the text view is shown, so the canvas view pays
  // for nothing but keeping it.
  let received = [];

  // One line of the program's stream.
  function text(kind, utf8) {
    if (kind === PENDING) pendingText = utf8;
    else if (kind === EDITING) editing = utf8 === '1';
    received.push(kind, utf8);
  }

  let editingShown = false;  // `editing` as the lines shown so far left it

  function show(kind, utf8) {
    const continues = (kind & CONTINUES) !== 0;
    kind &= ~CONTINUES;
    switch (kind) {
      case PICTURE: {
        const img = document.createElement('img');
        img.className = 'picture';
        img.width = PICTURE_WIDTH;
        img.height = PICTURE_HEIGHT;
        img.alt = placeName || document.title;
        img.src = utf8;
        // Beside the block of its location when that came with it.
        const places = incoming.querySelectorAll('section.place');
        const last = places.length ? places[places.length - 1].querySelector('h2') : null;
        if (last) last.after(img);
        else add(img);
        break;
      }
      case TEXT_LINE: {
        const node = lineNode('span', utf8, commandNext ? 'command' : '');
        // The player hears the command as typed; the log keeps it to read.
        if (commandNext) node.setAttribute('aria-hidden', 'true');
        addLine(incoming, node, continues && !commandNext);
        commandNext = false;
        break;
      }
      case PLACE_BEGIN: {
        const section = document.createElement('section');
        section.className = 'place';
        const heading = document.createElement('h2');
        section.append(lineNode('div', utf8, 'gap'), heading);
        place = { section, heading, body: null, name: [] };
        add(section);
        break;
      }
      case PLACE_NAME:
        if (place) {
          place.heading.append(lineNode('span', utf8, 'name'));
          if (utf8.trim()) place.name.push(utf8.trim());
        } else add(lineNode('div', utf8));
        break;
      case PLACE_STATUS:
        if (place) place.heading.append(lineNode('span', utf8, 'status'));
        else add(lineNode('div', utf8, 'status'));
        break;
      case PLACE_STATUS_QUIET: {
        // Only a turn counter moved on: shown, but not read out every turn.
        const node = lineNode('div', utf8, 'status');
        node.setAttribute('aria-hidden', 'true');
        add(node);
        break;
      }
      case PLACE_DESCRIPTION:
        if (!place) {
          add(lineNode('div', utf8));
          break;
        }
        if (!place.body) {
          place.body = document.createElement('div');
          place.body.className = 'description';
          place.section.append(place.body);
        }
        addLine(place.body, lineNode('span', utf8), continues);
        break;
      case PLACE_END:
        if (place && place.name.length) placeName = place.name.join(' ');
        if (place && !place.heading.textContent.trim()) {
          // A block without a name still reads as a heading of its place.
          place.heading.setAttribute('aria-label', placeName || document.title);
        }
        place = null;
        break;
      case EDITING: {
        const now = utf8 === '1';
        if (editingShown && !now) commandNext = true;
        editingShown = now;
        break;
      }
      default:
        break;
    }
  }

  // The picture region as an image, when it changed: the location's picture,
  // with the location's name as its text alternative. `pixels` is the
  // program's screen (800 wide, colour values red + 256 green + 65536 blue).
  const PICTURE_WIDTH = 382, PICTURE_HEIGHT = 254;  // the picture region inside its frame
  function picture(pixels) {
    const LEFT = 1, TOP = 1, WIDTH = PICTURE_WIDTH, HEIGHT = PICTURE_HEIGHT;
    let key = 0, first = pixels(LEFT, TOP), plain = true;
    for (let y = TOP; y < TOP + HEIGHT; y += 1) {
      for (let x = LEFT; x < LEFT + WIDTH; x += 3) {
        const p = pixels(x, y);
        key = (Math.imul(key, 31) + p) | 0;
        if (p !== first) plain = false;
      }
    }
    if (plain) key = 'none';
    if (key === pictureKey) return;
    pictureKey = key;
    if (plain) return;
    const canvas = document.createElement('canvas');
    canvas.width = WIDTH;
    canvas.height = HEIGHT;
    const context = canvas.getContext('2d');
    const image = context.createImageData(WIDTH, HEIGHT);
    const words = new Uint32Array(image.data.buffer);
    for (let y = 0; y < HEIGHT; ++y)
      for (let x = 0; x < WIDTH; ++x) words[y * WIDTH + x] = pixels(LEFT + x, TOP + y) | 0xFF000000;
    context.putImageData(image, 0, 0);
    received.push(PICTURE, canvas.toDataURL('image/png'));
  }

  // Called whenever the program waits for a key: takes the picture when it
  // changed and, while the text view is `visible`, shows what arrived since
  // the last time, in one addition to the live log, and the question or
  // pause that waits.
  function flush(pixels, visible) {
    if (pixels) picture(pixels);
    if (!visible) return;
    for (let i = 0; i < received.length; i += 2) show(received[i], received[i + 1]);
    received = [];
    if (pendingNode) {
      pendingNode.remove();
      pendingNode = null;
    }
    const waitingText = !editing && pendingText.trim() ? pendingText : '';
    if (waitingText) {
      pendingNode = lineNode('div', waitingText, 'pending');
      incoming.append(pendingNode);
    }
    const atBottom = story.scrollHeight - story.scrollTop - story.clientHeight < 40;
    const first = incoming.firstElementChild;
    if (incoming.childNodes.length) story.append(incoming);
    incoming = document.createDocumentFragment();
    label.textContent = editing ? 'Command' : 'Answer (one key)';
    input.setAttribute('enterkeyhint', editing ? 'send' : 'done');
    if (first && first !== pendingNode && (atBottom || story.scrollTop === 0)) {
      // The turn's first new line at the top, or as far as the story goes.
      story.scrollTop = Math.max(story.scrollTop, first.offsetTop - story.offsetTop - 8);
      if (story.scrollHeight - story.scrollTop - story.clientHeight > story.clientHeight)
        story.scrollTop = first.offsetTop - story.offsetTop - 8;
    }
    if (atBottom) story.scrollTop = Math.max(story.scrollTop, story.scrollHeight);
  }

  function typed(text) {
    const codes = [];
    for (const c of text) codes.push(PAGE_TEXT + c.codePointAt(0));
    return codes;
  }

  function send(line) {
    if (editing) {
      if (line.trim() && history[history.length - 1] !== line) {
        history.push(line);
        if (history.length > HISTORY_SIZE) history.shift();
      }
      historyAt = history.length;
      draft = '';
      push(...typed(line), 13);
    } else {
      const first = [...line][0];
      push(first ? PAGE_TEXT + first.codePointAt(0) : 13);
    }
  }

  function recall(step) {
    if (history.length === 0) return;
    if (historyAt === history.length) draft = input.value;
    historyAt = Math.max(0, Math.min(history.length, historyAt + step));
    input.value = historyAt === history.length ? draft : history[historyAt];
    input.setSelectionRange(input.value.length, input.value.length);
  }

  // Keys in the command input. Returns true when the key was used.
  function key(e) {
    if (e.isComposing || e.metaKey) return false;
    const plain = !e.ctrlKey && !e.altKey;
    if (editing) {
      if (plain && e.key === 'ArrowUp') recall(-1);
      else if (plain && e.key === 'ArrowDown') recall(1);
      else return false;
      return true;
    }
    // A question or a pause takes single keys at once.
    if (!plain) return false;
    if (e.key === 'Enter') push(13);
    else if (e.key === 'Backspace') push(8);
    else if (e.key === 'Escape') push(27);
    else if ([...e.key].length === 1) push(PAGE_TEXT + e.key.codePointAt(0));
    else return false;
    return true;
  }

  // Text a phone's keyboard put in the input while single keys are wanted.
  function inputWhileAnswering() {
    if (editing || !input.value) return;
    const first = [...input.value][0];
    input.value = '';
    push(PAGE_TEXT + first.codePointAt(0));
  }

  // The lines as the transcript has them, for the curious and for tests.
  function lines() {
    return [...story.querySelectorAll('.line:not(.pending)')].map((n) => n.textContent);
  }

  return {
    text, flush, send, key, inputWhileAnswering, lines,
    get editing() { return editing; },
  };
};

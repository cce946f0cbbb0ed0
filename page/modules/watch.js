// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The watch view's start-up (watch.html), imported by page.js in start.js's
// stead. The program (snake_watch, run by program.js) reads and draws; this module hands it
// the bytes of the trace the player opens, with the file picker or by
// dropping a file on the board, and shows what it says: the verdict, in
// snake_replay --check's words, the tick the board shows, and its pace on
// the buttons. The buttons and the player's keys go to it, the keys as the
// desktop's window has them: Space pauses and goes on, Right and Left step
// a tick (pausing), Up and Down (+ and -) double and halve the speed, Home
// and End go to the start and the last tick. A link's fragment (#...) is a
// game too: the program rebuilds its trace, or refuses it. Share makes
// the link of the game watched and hands it to the system's share sheet
// where there is one, else to the clipboard. A game's page hands its game
// over through the tab's session storage (handover.js), to be watched, or
// shared: its link then made as soon as its verdict says it keeps the
// rules.
import {takeHandedGame} from './handover.js';
import {sayInPlace} from './notices.js';
import {programFunction, runProgram} from './program.js';
import {keepForOffline} from './updates.js';

// No game's trace comes near this; a larger file is refused before it is read.
const largestTrace = 512 * 1024 * 1024;

const canvas = document.getElementById('canvas');
const board = document.getElementById('board');
const message = document.getElementById('message');
const verdict = document.getElementById('verdict');
const progress = document.getElementById('progress');
const link = document.getElementById('link');
const pause = document.getElementById('pause');
const share = document.getElementById('share');
const shared = document.getElementById('shared');
const speeds = [...document.querySelectorAll('button[data-speed]')];
const otherSpeed = document.getElementById('other-speed');
const say = (text) => sayInPlace(document.getElementById('status'), board, text);

let running = false;  // the program has started
let waiting = null;   // what to watch once it has, as a call
let lastTick = 0;     // of the trace watched
let shareOnVerdict = false;  // the game handed over to be shared
let watching = false;  // a game is on the board
let paused = false;    // the board is held, as the program last said

// What the program reads next: `bytes` (a Uint8Array), named `name`.
function handOver(name, bytes) {
  Object.assign(window.Module, {
    watchedName: name,
    watchedPiece: (offset, size) => bytes.subarray(offset, offset + size),
  });
}

// Watches `bytes` (a Uint8Array), the trace named `name`, from its start.
function watchTrace(name, bytes) {
  if (!running) {
    waiting = () => watchTrace(name, bytes);
    return;
  }
  handOver(name, bytes);
  started();
  window.Module._watch_open();
}

// Watches the game of a link's fragment (without its #), or says why not.
function watchLink(fragment) {
  if (!running) {
    waiting = () => watchLink(fragment);
    return;
  }
  handOver('link', new TextEncoder().encode(fragment));
  window.Module._watch_open_link();
}

function onLinkRefused(words) {
  message.textContent = words;
}

// A game is being shown from its start.
function started() {
  message.textContent = '';
  shared.hidden = true;
  share.disabled = false;
  progress.hidden = true;
  board.removeAttribute('data-ended');
  pause.disabled = false;
  watching = true;
}

async function watchFile(file) {
  if (file.size > largestTrace) {
    message.textContent = `${file.name} is not opened: at ${file.size} bytes it is larger than any game's trace.`;
    return;
  }
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    message.textContent = `${file.name} cannot be read.`;
    return;
  }
  watchTrace(file.name, bytes);
}

function onVerdict(line, keepsRules, ticks) {
  started();
  share.disabled = !keepsRules;
  lastTick = ticks;
  verdict.textContent = line;
  verdict.classList.toggle('fault', !keepsRules);
  verdict.hidden = false;
  message.textContent = keepsRules ? 'This game keeps the rules.'
                                   : 'This trace breaks the rules where the verdict says; ' +
                                     'the board shows it up to the last whole tick before that.';
  if (shareOnVerdict && keepsRules) setTimeout(() => window.Module._watch_make_link());  // once this call is back
  shareOnVerdict = false;
}

function onShown(tick, last) {
  progress.hidden = false;
  progress.textContent = last ? `Tick ${tick} of ${lastTick}: the end.` : `Tick ${tick} of ${lastTick}`;
  board.toggleAttribute('data-ended', last);
}

// A speed as the buttons name it: "2x", "1/4x".
const speedName = (speed) => (speed < 1 && Number.isInteger(1 / speed) ? `1/${1 / speed}x` : `${speed}x`);

// The pace the program keeps, whatever changed it (a button, a key, a
// step): the button of the speed in force pressed, or the speed beside
// them where none names it; Pause says what it will do.
function onPace(speed, held) {
  paused = held;
  for (const button of speeds) button.setAttribute('aria-pressed', String(Number(button.dataset.speed) === speed));
  const named = speeds.some((button) => Number(button.dataset.speed) === speed);
  otherSpeed.hidden = named;
  otherSpeed.textContent = named ? '' : speedName(speed);
  pause.setAttribute('aria-pressed', String(held));
  pause.textContent = held ? 'Go on' : 'Pause';
}

// What each of the player's keys does (by KeyboardEvent.key).
const keyActions = {
  ' ': () => window.Module._watch_pause(paused ? 0 : 1),
  ArrowRight: () => window.Module._watch_step(1),
  ArrowLeft: () => window.Module._watch_step(-1),
  ArrowUp: () => window.Module._watch_speed_by(2),
  ArrowDown: () => window.Module._watch_speed_by(0.5),
  '+': () => window.Module._watch_speed_by(2),
  '=': () => window.Module._watch_speed_by(2),  // the + key without Shift
  '-': () => window.Module._watch_speed_by(0.5),
  '_': () => window.Module._watch_speed_by(0.5),
  Home: () => window.Module._watch_seek(0),
  End: () => window.Module._watch_seek(lastTick),
};

// Whether `element`, having the focus, takes `key` itself: a field that
// is typed in takes every key; a button, a file picker or a box to tick
// takes Space (it presses it). A link does not: Space would only scroll.
function takesKey(element, key) {
  if (!element) return false;
  const tag = element.tagName;
  const pressed = ['button', 'submit', 'reset', 'file', 'checkbox'].includes(element.type);
  if (element.isContentEditable || tag === 'TEXTAREA' || tag === 'SELECT' || (tag === 'INPUT' && !pressed)) return true;
  const button = tag === 'BUTTON' || tag === 'SUMMARY' || tag === 'INPUT' || element.getAttribute('role') === 'button';
  return button && key === ' ';
}

// The player's keys, while a game is on the board, wherever the focus is
// but on a control that takes the key; kept from the browser, so that none
// scrolls the page. With Ctrl, Alt or Meta they stay the browser's (Alt+Left
// goes back).
function onKey(event) {
  const action = keyActions[event.key];
  if (!action || !running || !watching || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
  if (takesKey(document.activeElement, event.key)) return;
  event.preventDefault();
  if (event.key === ' ' && event.repeat) return;  // held down: one pause, not a flicker
  action();
}

// The link made (`made`), to be shared; or why there is none.
async function onLink(words, made) {
  if (!made) {
    message.textContent = words;
    return;
  }
  // The watch view's own address and the game: none of this page's query.
  const url = new URL(location.pathname, location.href);
  url.hash = words;
  link.href = url.href;
  link.textContent = url.href;
  shared.hidden = false;
  // Made on its own (a game handed over to be shared), with no press of the
  // player's to go on: the share sheet and the clipboard wait for one.
  if (navigator.userActivation && !navigator.userActivation.isActive) {
    message.textContent = 'The link to this game is below; Share this game hands it on.';
    share.focus();
    return;
  }
  if (navigator.share) {
    try {
      await navigator.share({title: 'A game of snake_game', url: url.href});
      message.textContent = 'The link to this game was shared.';
      return;
    } catch (error) {
      if (error.name === 'AbortError') {
        message.textContent = 'Nothing was shared. The link is below.';
        return;
      }
      // no share sheet after all: the clipboard, then
    }
  }
  try {
    await navigator.clipboard.writeText(url.href);
    message.textContent = 'The link to this game is copied to the clipboard.';
  } catch {
    message.textContent = 'The clipboard cannot be reached here: copy the link below.';
  }
}

function controls() {
  share.addEventListener('click', () => {
    if (running) window.Module._watch_make_link();
  });
  window.addEventListener('hashchange', () => {
    if (location.hash.length > 1) watchLink(location.hash.slice(1));
  });
  const input = document.getElementById('file');
  input.addEventListener('change', () => {
    if (input.files.length > 0) watchFile(input.files[0]);
    input.value = '';
  });
  board.addEventListener('dragover', (event) => {
    event.preventDefault();
    board.classList.add('dropping');
  });
  board.addEventListener('dragleave', () => board.classList.remove('dropping'));
  board.addEventListener('drop', (event) => {
    event.preventDefault();
    board.classList.remove('dropping');
    const file = event.dataTransfer?.files[0];
    if (file) watchFile(file);
  });
  for (const button of speeds) {
    button.addEventListener('click', () => {
      if (running) {
        window.Module._watch_speed(Number(button.dataset.speed));  // onPace shows it
      } else {
        for (const other of speeds) other.setAttribute('aria-pressed', String(other === button));
      }
    });
  }
  pause.addEventListener('click', () => {
    if (running) window.Module._watch_pause(paused ? 0 : 1);
  });
  window.addEventListener('keydown', onKey);
}

function start() {
  // The program draws the board only when it changes: a new drawing buffer,
  // or a context back, is drawn on at once.
  const redraw = programFunction('_watch_redraw');
  controls();
  runProgram(canvas, {
    say,
    none: () => say('This page cannot run here: the browser offers no WebGL, or has it turned off.'),
    restored: redraw,
    resized: redraw,
    print: (line) => console.log(line),
    postRun: () => {
      running = true;
      const speed = speeds.find((button) => button.getAttribute('aria-pressed') === 'true');
      window.Module._watch_speed(Number(speed.dataset.speed));
      const handed = takeHandedGame();
      shareOnVerdict = Boolean(handed?.share);
      if (handed) watchTrace(handed.name, new TextEncoder().encode(handed.trace));
      else if (location.hash.length > 1) watchLink(location.hash.slice(1));
      else waiting?.();
      waiting = null;
      keepForOffline();
    },
    onVerdict,
    onShown,
    onPace,
    onLink,
    onLinkRefused,
  });
}

start();

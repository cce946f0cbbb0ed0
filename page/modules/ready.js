// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The game starts when the player is ready. The program is loaded and run
// at once, so main() writes its first food line and GLUT draws the board
// with the snake at its start; only the tick thread waits, before its first
// sleep, until the page calls the program's snake_start (web_platform.cpp).
// So the waiting board is the program's own drawing, nothing here draws it
// a second time, and the trace begins with the program's first line as
// ever. The player starts the game with an arrow key while the board (or
// the Start button) has the keyboard focus, Enter or Space on the board, a
// swipe, a tap or a click on the board, a gamepad's button or D-pad, or
// the notice's Start button. An arrow (a key's, a swipe's, a D-pad's) is
// then pressed on the board as the program's first key before the game is
// let go, so that the first tick heads that way if the rules allow it; the
// others start it without a key. A start that comes while the program is
// still loading waits for it to run. A page that does not wait (no
// data-ready, or ?start=now in its address) starts the game at once, and so
// does the new game that the player asked for after the last one's end
// (newGame(): the New game button, a gamepad's A or Start), since the player
// is ready by then.
import {pressArrow} from './input.js';
import {keysToBoard} from './notices.js';

const arrowKeys = new Set(['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown']);
// Set in the tab's session storage for the one load that a new game asked
// for makes.
const newGameFlag = 'snake-new-game';

// Whether a page that waits for the player starts at once all the same:
// ?start=now, or the load of a new game asked for (taken, so that a later
// reload waits again).
export function startsNow() {
  let asked = false;
  try {
    asked = sessionStorage.getItem(newGameFlag) === '1';
    sessionStorage.removeItem(newGameFlag);
  } catch {
    // storage turned off: a new game waits for the player like any load
  }
  return asked || new URLSearchParams(location.search).get('start') === 'now';
}

// A new game, asked for by the player after the last one's end: the page
// loaded again, and the game started at once.
export function newGame() {
  try {
    sessionStorage.setItem(newGameFlag, '1');
  } catch {
    // it waits for the player, then
  }
  location.reload();
}

// The start of the program on `canvas` (inside `board`); `wait` says whether
// it waits for the player, and `waiting(on)` is told when that begins and
// ends. Registered before the other keys' listeners (input.js, GLUT), so
// that the key that starts the game goes nowhere else first.
// {begin(arrow), runs()}: begin starts the game, with the arrow key named
// `arrow` as its first key or none; runs is called once the program runs.
export function readyStart(canvas, board, wait, waiting) {
  let started = false;
  let running = false;
  let firstKey = null;
  const letGo = () => {
    if (firstKey) pressArrow(canvas, firstKey);  // through GLUT: its line, then the goal it sets
    window.Module._snake_start?.();  // a program without the wait (the demo) has none
  };
  function begin(arrow = null) {
    if (started) return;
    started = true;
    firstKey = arrow;
    waiting(false);
    if (running) letGo();
  }
  if (wait) {
    waiting(true);
    window.addEventListener('keydown', (event) => {
      if (started) return;
      const focused = document.activeElement;
      const toBoard = focused === canvas || (focused !== null && focused.hasAttribute(keysToBoard));
      const arrow = arrowKeys.has(event.key);
      if (!toBoard || !(arrow || (focused === canvas && (event.key === 'Enter' || event.key === ' ')))) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      if (event.repeat) return;
      begin(arrow ? event.key : null);
    }, true);
    board.addEventListener('click', () => begin());
  } else {
    begin();
  }
  return {
    begin,
    runs() {
      running = true;
      if (started) letGo();
    },
  };
}

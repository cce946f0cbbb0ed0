// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Input: the keys the program gets, and a swipe on the board as the arrow key
// of its direction. As freeglut under X does, GLUT gets the special keys only
// while the board has the keyboard focus (or an element marked keysToBoard,
// the New game button, which takes it when the game is over), and never
// Backspace or Delete, which X reports as characters (the game has no
// callback for those). Only the keys that steer are kept from the browser:
// Page Down still scrolls, Alt+F4 still closes, and F5 and Ctrl+R start a
// new game, once the program's buffered output, the key's own line with
// it, has been written out. Registered before the program's GLUT, so these
// listeners run first. Which notice the focus calls for is left to
// notices.js, through `focusChanged`.
import {keysToBoard} from './notices.js';

const arrows = {ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40};
const steering = new Set(Object.values(arrows));
const swipeMinimum = 24;  // CSS pixels; anything shorter is a tap

// The keys for the board's `canvas`; `flushOutput` writes out the program's
// buffered output.
export function handleKeys(canvas, focusChanged, flushOutput) {
  const toBoard = (element) => element === canvas || (element !== null && element.hasAttribute(keysToBoard));
  window.addEventListener('keydown', (event) => {
    focusChanged();
    if (!toBoard(document.activeElement) || event.keyCode === 8 || event.keyCode === 46) {
      event.stopImmediatePropagation();
      return;
    }
    if (!steering.has(event.keyCode)) event.preventDefault = function () {};
  }, true);
  // F5 and Ctrl+R start a new game. Once GLUT has had the key, the page
  // reloads itself in the browser's stead, so that they do so also where
  // the browser leaves the keys to the page (a kiosk, a headless browser).
  window.addEventListener('keydown', (event) => {
    const plain = !event.shiftKey && !event.altKey;
    const reload = (event.keyCode === 116 && plain && !event.ctrlKey && !event.metaKey) ||
                   (event.keyCode === 82 && plain && (event.ctrlKey || event.metaKey));
    if (!reload) return;
    Event.prototype.preventDefault.call(event);
    flushOutput();  // the key's line before the page goes
    location.reload();
  });
}

// The arrow key `name` pressed on `canvas` through the same path as the key
// itself, the board given the focus first: a swipe's.
export function pressArrow(canvas, name) {
  canvas.focus({preventScroll: true, focusVisible: false});
  for (const type of ['keydown', 'keyup']) {
    const event = new KeyboardEvent(type, {key: name, code: name, bubbles: true, cancelable: true});
    Object.defineProperty(event, 'keyCode', {get: () => arrows[name]});
    canvas.dispatchEvent(event);
  }
}

// A swipe on `board` is the arrow key of its direction, pressed through the
// same path as the key itself; a tap only gives `canvas` the focus, and
// `tapped` is called.
export function handleSwipes(board, canvas, tapped = () => {}) {
  let touch = null;
  function boardTouch(event) {
    return board.contains(event.target) && !event.target.closest('button');
  }
  function onTouch(event) {
    if (!boardTouch(event)) return;
    // Ours alone: no scrolling or zooming from the board, and no mouse
    // events made up from the touch.
    event.preventDefault();
    event.stopImmediatePropagation();
    const point = event.changedTouches[0];
    if (event.type === 'touchstart') {
      touch = {id: point.identifier, x: point.clientX, y: point.clientY};
    } else if (event.type === 'touchend' && touch && point.identifier === touch.id) {
      const dx = point.clientX - touch.x;
      const dy = point.clientY - touch.y;
      touch = null;
      if (Math.max(Math.abs(dx), Math.abs(dy)) < swipeMinimum) {
        canvas.focus({preventScroll: true, focusVisible: false});
        tapped();
      } else if (Math.abs(dx) > Math.abs(dy)) {
        pressArrow(canvas, dx > 0 ? 'ArrowRight' : 'ArrowLeft');
      } else {
        pressArrow(canvas, dy > 0 ? 'ArrowDown' : 'ArrowUp');
      }
    } else if (event.type === 'touchcancel') {
      touch = null;
    }
  }
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    window.addEventListener(type, onTouch, {capture: true, passive: false});
  }
}

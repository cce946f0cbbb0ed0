// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Input: the keys the program gets, and a swipe on the page as the arrow key
// of its direction. As freeglut under X does, GLUT gets the special keys only
// while the board has the keyboard focus (or an element marked keysToBoard,
// a button of the notice's: New game takes the focus when the game is
// over), and never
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
    if (!steering.has(event.keyCode)) keepDefault(event);
  }, true);
  // F5 and Ctrl+R start a new game. Once GLUT has had the key, the page
  // reloads itself in the browser's stead, so that they do so also where
  // the browser leaves the keys to the page (a kiosk, a headless browser).
  window.addEventListener('keydown', (event) => {
    const plain = !event.shiftKey && !event.altKey;
    const reload = (event.keyCode === 116 && plain && !event.ctrlKey && !event.metaKey) ||
                   (event.keyCode === 82 && plain && (event.ctrlKey || event.metaKey));
    if (!reload) return;
    Event.prototype.preventDefault.call(event);  // past keepDefault's
    flushOutput();  // the key's line before the page goes
    location.reload();
  });
}

// The one adapter between the page and Emscripten's GLUT: its keydown
// listener (library_glut.js) calls preventDefault on every key it maps to
// a GLUT key or character (Tab, Space, letters, F1-F12, Page Up and Down
// among them), where under X the desktop's own keys come before the
// window's. The key must reach GLUT all the same, for the game writes its
// line, and once a listener has called preventDefault nothing can undo it;
// so `event`'s own preventDefault, for this event alone, does nothing.
// The prototype's is untouched (the page's own calls go through it).
function keepDefault(event) {
  event.preventDefault = () => {};
}

// The arrow key `name` pressed on `canvas` through the same path as the key
// itself, the board given the focus first: a swipe's, a gamepad's. GLUT
// reads the key's legacy keyCode, which the event is made with.
export function pressArrow(canvas, name) {
  canvas.focus({preventScroll: true, focusVisible: false});
  for (const type of ['keydown', 'keyup']) {
    canvas.dispatchEvent(new KeyboardEvent(type, {key: name, code: name, keyCode: arrows[name], bubbles: true,
                                                  cancelable: true}));
  }
}

// A swipe anywhere on the page but on a control is the arrow key of its
// direction. It counts as soon as the finger has gone swipeMinimum from
// where it touched down, or from where the last one was counted: one key
// for each new direction, none for a finger that goes on the same way. A
// touch on the board that ends without a swipe is a tap: it gives `canvas`
// the focus, and `tapped` is called. No finger alone scrolls the page
// (touch-action in the page's style, and its moves are the page's own), so
// the board stays in view; a second finger ends the swipe and is left to
// the browser, which pans and zooms with two, and so scrolls the trace.
export function handleSwipes(board, canvas, tapped = () => {}) {
  let touch = null;  // {id, x, y, onBoard, way, swiped}
  const control = (target) => target.closest('button, a, input, select, textarea, label, summary');
  function onTouch(event) {
    const onBoard = board.contains(event.target) && !event.target.closest('button');
    if (onBoard) {
      // Ours alone: no scrolling or zooming from the board, and no mouse
      // events made up from the touch.
      event.preventDefault();
      event.stopImmediatePropagation();
    }
    if (event.touches.length > 1) {
      touch = null;
      return;
    }
    if (event.type === 'touchstart') {
      const point = event.changedTouches[0];
      touch = control(event.target) ? null
                                    : {id: point.identifier, x: point.clientX, y: point.clientY, onBoard, way: null,
                                       swiped: false};
      return;
    }
    const point = touch && Array.from(event.changedTouches).find((each) => each.identifier === touch.id);
    if (!point) return;
    if (event.type === 'touchcancel') {
      touch = null;
      return;
    }
    if (event.type === 'touchmove' && !onBoard) event.preventDefault();
    const dx = point.clientX - touch.x;
    const dy = point.clientY - touch.y;
    if (Math.max(Math.abs(dx), Math.abs(dy)) >= swipeMinimum) {
      const way = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 'ArrowRight' : 'ArrowLeft')
                                              : (dy > 0 ? 'ArrowDown' : 'ArrowUp');
      [touch.x, touch.y, touch.swiped] = [point.clientX, point.clientY, true];
      if (way !== touch.way) {
        touch.way = way;
        pressArrow(canvas, way);
      }
    }
    if (event.type === 'touchend') {
      if (!touch.swiped && touch.onBoard) {
        canvas.focus({preventScroll: true, focusVisible: false});
        tapped();
      }
      touch = null;
    }
  }
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    window.addEventListener(type, onTouch, {capture: true, passive: false});
  }
}

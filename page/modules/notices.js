// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// What the page says to the player: in place of the board, why the program
// cannot run here; over the board's foot, that it has lost the keyboard
// focus (on a touch screen: that a tap steers again), that the game waits
// for the player to start it, with a Start button, or that the browser took
// the graphics away; beside the board, covering none of it, that the game
// is over, in one message: its score, the best score with the best game's
// buttons (Watch, Share) once that game is kept, and a New game button,
// which takes the focus so that Enter or Space starts one. It keeps track
// of the board's focus itself; the other states it is told of.

// The attribute of an element from which the keys still go to the game
// (input.js): each of the notice's buttons (Start, and at game over Watch,
// Share and New game, which takes the focus), so that the keys are still
// traced after the game, as on the desktop.
export const keysToBoard = 'data-keys-to-board';

// Says `text` in place of the board, for good.
export function sayInPlace(status, board, text) {
  status.textContent = text;
  status.hidden = false;
  board.hidden = true;
}

// Whether the player steers by touch: a touch screen is the main pointer.
function touchFirst() {
  return typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches;
}

// A button of the notice's, `label`, that does `action`; the keys go on to
// the board from it, as from the board itself.
function noticeButton(label, action) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = label;
  button.setAttribute(keysToBoard, '');
  button.addEventListener('click', action);
  return button;
}

// What the notice says of each state but the game's end, given `start`,
// the Start button's action.
const noticeWords = {
  lost: () => ['The graphics were lost (the browser took them back). The game goes on; the board shows again ' +
               'as soon as the browser restores them.'],
  ready: (start) => ['An arrow key, a swipe or a tap on the board starts the game. ', noticeButton('Start', start)],
  focus: () => [touchFirst() ? 'Tap the board to steer again.'
                             : 'The board has lost the keyboard focus: click it to steer again.'],
};

// The game-over message in `notice`: the score, the best, the place of the
// best game's buttons (returned, to be filled) and New game, which takes
// the focus.
function showGameOver(notice, score, best, newGame) {
  notice.append('Game over. Score: ' + score + '. ' + (best !== null ? 'Best: ' + best + '. ' : ''));
  const actionsPlace = document.createElement('span');
  actionsPlace.className = 'best-game-actions';
  const again = noticeButton('New game', newGame);
  notice.append(actionsPlace, again);
  again.focus({preventScroll: true});
  return actionsPlace;
}

// The notice (the element `notice`, if the page has one) for the board's
// canvas: {focusChanged, contextLost(lost), gameOver(score, best),
// bestGameActions(actions), waiting(start)}. `newGame` is what New game
// does.
export function boardNotices(notice, canvas, newGame = () => location.reload()) {
  let focused = document.activeElement === canvas;
  let contextLost = false;
  let over = null;  // the final score once the game is over
  let best = null;  // and the best score then, if one is known
  let start = null;  // the Start button's action while the game waits
  let bestActions = [];  // the best game's buttons at game over: [{label, action}]
  let actionsPlace = null;  // where they go in the game-over message
  let shown = '';
  function showBestActions() {
    actionsPlace?.replaceChildren(...bestActions.map(({label, action}) => noticeButton(label, action)));
  }
  function show() {
    if (!notice) return;
    const which = contextLost ? 'lost' : over !== null ? 'over' : start ? 'ready' : !focused ? 'focus' : '';
    if (which === shown) return;  // as it is: a button under the pointer stays
    shown = which;
    notice.replaceChildren();
    actionsPlace = null;
    notice.hidden = which === '';
    notice.classList.toggle('over', which === 'over');
    if (which === 'over') {
      actionsPlace = showGameOver(notice, over, best, newGame);
      showBestActions();
    } else if (which !== '') {
      notice.append(...noticeWords[which](start));
    }
  }
  return {
    // Whether the board has the keyboard focus, as found now: called on the
    // focus events and on each click and key (a browser whose window is not
    // focused may send no focus event).
    focusChanged() {
      focused = document.activeElement === canvas;
      show();
    },
    contextLost(lost) {
      contextLost = lost;
      show();
    },
    gameOver(score, bestScore = null) {
      over = score;
      best = bestScore;
      show();
    },
    // The best game's buttons for the game-over message, as {label, action}:
    // none until that game is kept (it may be the game just ended, kept
    // after its end).
    bestGameActions(actions) {
      bestActions = actions;
      showBestActions();
    },
    // While the game waits for the player: `begin`, what Start does; null
    // once it has started.
    waiting(begin) {
      start = begin;
      show();
    },
  };
}

// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The page's start-up, imported by page.js, whose script element says what
// to run (data-program, data-threads, data-arguments: program.js) and how
// (data-offline, data-ready: here). Once the page can run the program
// (isolation.js), this readies the notices (notices.js),
// the start when the player is ready (ready.js), the keys and swipes
// (input.js), gamepads (gamepad.js), the trace panel (trace_panel.js), its
// sound (sound.js), what is kept of the game (keep.js: its trace, to save,
// and the best game) and the buttons that hand a game to the watch view
// (handover.js), then runs the program with its hooks (program.js); once it
// has started, the site is kept for offline play (updates.js).
// The page runs no frame loop of its own: after each frame the program
// draws, its buffered standard output (output.cpp) is emptied.
import {handleGamepads} from './gamepad.js';
import {watchButtons} from './handover.js';
import {handleKeys, handleSwipes, pressArrow} from './input.js';
import {isolated} from './isolation.js';
import {bestGame, hasBestTrace, keepControls, traceKeeper} from './keep.js';
import {boardNotices, sayInPlace} from './notices.js';
import {pageScript as script, programFunction as call, runProgram, threads} from './program.js';
import {newGame, readyStart, startsNow} from './ready.js';
import {gameSound} from './sound.js';
import {tracePanel} from './trace_panel.js';
import {keepForOffline, keepWatchView} from './updates.js';

const offline = script.hasAttribute('data-offline');
const waits = script.hasAttribute('data-ready') && !startsNow();
const canvas = document.getElementById('canvas');
const board = document.getElementById('board') || canvas;
const say = (text) => sayInPlace(document.getElementById('status'), board, text);

const flushOutput = call('_snake_flush_output');
// New game (the button, a gamepad's A or Start), once the game's last lines
// are written out, before the page goes.
const startNewGame = () => {
  flushOutput();
  newGame();
};

function start() {
  if (!isolated(threads, say)) return;
  const notice = document.getElementById('notice');
  const notices = boardNotices(notice, canvas, startNewGame);
  const focusBoard = boardFocus(notice, notices);
  const ready = readyStart(canvas, board, waits, (on) => notices.waiting(on ? () => {
    focusBoard();
    ready.begin();
  } : null));
  const controls = handleControls(ready, notices);

  const panel = tracePanel(document.getElementById('trace'));
  const trace = traceKeeper();
  const game = watchButtons(trace, {bestGame, hasBestTrace}, notices, flushOutput);
  const keep = keepControls(document.getElementById('keep'), trace,
                            {flushOutput, focusBoard, bestChanged: game.bestChanged});
  const soundButton = document.getElementById('sound');
  const sound = soundButton ? gameSound(soundButton) : null;
  // The board takes the keyboard focus once the page has loaded.
  if (document.readyState === 'complete') focusBoard();
  else window.addEventListener('load', focusBoard, {once: true});
  runProgram(canvas, {
    say,
    none: () => say('This program cannot run here: the browser offers no WebGL, or has it turned off.'),
    lost: notices.contextLost,
    resized: call('_snake_canvas_resized'),
    print: printer(trace, panel),
    // What main() wrote (a program that does its work in main(), such as a
    // test, draws no frame).
    postRun: () => {
      flushOutput();
      ready.runs();
      if (offline) keepForOffline();
    },
    postMainLoop: () => {
      flushOutput();
      panel.show();
    },
    // Each meal and the game's end, from the program itself (web_platform.cpp).
    onMeal: () => sound?.meal(),
    onGameOver: (score) => {
      sound?.end();
      controls.gameOver();
      notices.gameOver(score, keep.gameOver(score));
      if (offline) keepWatchView();
    },
  });
}

// The board's keyboard focus, which `notices` follow: a click on the board,
// or on the notice but not on its button, gives it the focus. Returns the
// function that gives it, as the page does (without a focus ring: Tab
// brings one).
function boardFocus(notice, notices) {
  canvas.addEventListener('focus', notices.focusChanged);
  canvas.addEventListener('blur', notices.focusChanged);
  const focusBoard = () => {
    canvas.focus({preventScroll: true, focusVisible: false});
    notices.focusChanged();
  };
  board.addEventListener('click', focusBoard);
  notice?.addEventListener('click', (event) => { if (!event.target.closest('button')) focusBoard(); });
  return focusBoard;
}

// The keys, the swipes and the gamepads (input.js, gamepad.js). A
// gamepad's button that does not steer starts a game that waits (`ready`);
// after the game's end, its A or Start is the New game button's click: a
// new game, started at once (ready.js).
// Returns {gameOver()}, to be told of the end.
function handleControls(ready, notices) {
  handleKeys(canvas, notices.focusChanged, flushOutput);
  handleSwipes(board, canvas, () => ready.begin());
  let over = false;
  handleGamepads((arrow) => pressArrow(canvas, arrow), (confirm) => {
    if (!over) {
      ready.begin();
    } else if (confirm) {
      startNewGame();
    }
  });
  return {gameOver() { over = true; }};
}

// Each line the program prints: to what is kept of the game's trace
// (keep.js) and to the trace panel.
function printer(trace, panel) {
  return (line) => {
    trace.line(line);
    panel.print(line);
  };
}

start();

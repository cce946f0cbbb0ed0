// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The page's start-up, imported by page.js with the attributes of its script
// element (data-program, data-threads, data-offline, data-ready, data-arguments). Once the page can
// run the program (isolation.js), this readies the drawing buffer
// (drawing_buffer.js), the notices (notices.js), the start when the player
// is ready (ready.js), the keys and swipes (input.js), gamepads
// (gamepad.js), the trace panel (trace_panel.js), its sound (sound.js) and
// what is kept of the game (keep.js: its trace, to save, and the best
// game), then loads the program; once it has started, the site is kept for
// offline play (updates.js).
// The page runs no frame loop of its own: after each frame the program
// draws, its buffered standard output (output.cpp) is emptied, and the
// buffer is fitted when the canvas's size or the ratio changes.
import {bufferFitter, contextWhenUp, preserveDrawingBuffers, warmUpGraphics, watchContext} from './drawing_buffer.js';
import {handleGamepads} from './gamepad.js';
import {watchGame} from './handover.js';
import {handleKeys, handleSwipes, pressArrow} from './input.js';
import {isolated} from './isolation.js';
import {bestGame, hasBestTrace, keepControls, traceKeeper} from './keep.js';
import {boardNotices, sayInPlace} from './notices.js';
import {newGame, readyStart, startsNow} from './ready.js';
import {gameSound} from './sound.js';
import {tracePanel} from './trace_panel.js';
import {keepForOffline, keepWatchView} from './updates.js';

const script = document.querySelector('script[data-program]');  // page.js's
const program = script.dataset.program;
const threads = script.hasAttribute('data-threads');
const offline = script.hasAttribute('data-offline');
const waits = script.hasAttribute('data-ready') && !startsNow();
const programArguments = (script.dataset.arguments || '').split(' ').filter(Boolean);
const canvas = document.getElementById('canvas');
const board = document.getElementById('board') || canvas;
const say = (text) => sayInPlace(document.getElementById('status'), board, text);

// One of the program's own functions, once it runs (before, its exports are
// there but not yet usable).
const call = (name) => () => {
  if (window.Module.calledRun && window.Module[name]) window.Module[name]();
};
const flushOutput = call('_snake_flush_output');
// New game (the button, a gamepad's A or Start), once the game's last lines
// are written out, before the page goes.
const startNewGame = () => {
  flushOutput();
  newGame();
};

function start() {
  if (!isolated(threads, say)) return;
  preserveDrawingBuffers();
  const graphics = warmUpGraphics();
  const notice = document.getElementById('notice');
  const notices = boardNotices(notice, canvas, startNewGame);
  const focusBoard = boardFocus(notice, notices);
  watchContext(canvas, {lost: notices.contextLost, restored: call('_snake_gl_restored')});
  const buffer = bufferFitter(canvas, call('_snake_canvas_resized'));
  const ready = readyStart(canvas, board, waits, (on) => notices.waiting(on ? () => {
    focusBoard();
    ready.begin();
  } : null));
  const controls = handleControls(ready, notices);

  const panel = tracePanel(document.getElementById('trace'));
  const trace = traceKeeper();
  const game = keptGame(trace, notices);
  const keep = keepControls(document.getElementById('keep'), trace,
                            {flushOutput, focusBoard, bestChanged: game.bestChanged});
  const soundButton = document.getElementById('sound');
  const sound = soundButton ? gameSound(soundButton) : null;
  window.Module = {
    canvas,
    arguments: programArguments,
    print: printer(trace, panel),
    printErr: (line) => console.error(line),
    onAbort: (what) => say('The program stopped: ' + what),
    // Before main(): its canvas's context, once the GPU is up, or why not.
    preRun: [() => contextWhenUp(canvas, graphics, () => {
      say('This program cannot run here: the browser offers no WebGL, or has it turned off.');
    })],
    // After main(), which sized the canvas as GLUT does, and before its
    // first frame: and what main() wrote (a program that does its work in
    // main(), such as a test, draws no frame).
    postRun: () => {
      buffer.fit();
      flushOutput();
      ready.runs();
      if (offline) keepForOffline();
    },
    // After each frame the program draws (GLUT's display callback).
    postMainLoop: () => {
      flushOutput();
      panel.show();
      buffer.check();
    },
    // Each meal and the game's end, from the program itself (web_platform.cpp).
    onMeal: () => sound?.meal(),
    onGameOver: (score) => {
      sound?.end();
      controls.gameOver();
      notices.gameOver(score, keep.gameOver(score));
      if (offline) keepWatchView();
    },
  };
  // The board takes the keyboard focus once the page has loaded.
  if (document.readyState === 'complete') focusBoard();
  else window.addEventListener('load', focusBoard, {once: true});
  loadProgram();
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

// The watch view's buttons (watch.html, handover.js): Watch this game hands
// it the game being played or just ended, from what keep.js keeps of its
// trace, and Watch the best game the best one kept on the device; and the
// game-over message's Watch and Share (`notices`), the best game's too,
// Share with the view making its link at once.
// {bestChanged}: the best game may have changed (a game has ended).
const largestKept = 16 * 1024 * 1024;  // the watch view's link takes no longer trace
function keptGame(trace, notices) {
  const button = document.getElementById('watch-game');
  const best = document.getElementById('watch-best');
  const words = document.getElementById('watch-message');
  if (!button) return {bestChanged() {}};
  const hand = (text, name, options) => {
    if (text === null) words.textContent = 'This game is too long to be watched here.';
    else if (!watchGame(text, name, options)) words.textContent = 'This browser keeps no game for the watch view.';
  };
  button.addEventListener('click', async () => {
    flushOutput();
    hand(!trace.whole() || trace.size() > largestKept ? null : await trace.blob().text(), 'this game');
  });
  // The best game's trace is read back only when it is watched or shared,
  // not at each load.
  const handBest = async (options) => {
    const game = await bestGame();
    if (game?.trace) {
      hand(game.trace, 'the best game', options);
    } else {
      words.textContent = 'The best game kept here cannot be read back.';
      showBest();  // its score alone, from now on
    }
  };
  const showBest = () => {
    const kept = hasBestTrace();
    if (best) best.hidden = !kept;
    notices.bestGameActions(kept ? [{label: 'Watch', action: () => handBest()},
                                    {label: 'Share', action: () => handBest({share: true})}] : []);
  };
  best?.addEventListener('click', () => handBest());
  showBest();
  return {bestChanged: showBest};
}

// The program's script, and for a program with threads its workers' script,
// each fetched once: the workers get both from memory, not again from the
// network (as they would by their names, each worker on its own).
async function loadProgram() {
  const programScript = document.createElement('script');
  programScript.src = program + '.js';
  if (threads) {
    try {
      const [main, worker] = await Promise.all([program + '.js', program + '.worker.js'].map(async (name) => {
        const response = await fetch(name);
        if (!response.ok) throw new Error(`${name}: ${response.status}`);
        return response.blob();
      }));
      const workerScript = URL.createObjectURL(worker);
      window.Module.mainScriptUrlOrBlob = main;
      window.Module.locateFile = (path) => (path === program + '.worker.js' ? workerScript
                                                                            : new URL(path, location.href).href);
      programScript.src = URL.createObjectURL(main);
    } catch {
      // by their names, then
    }
  }
  document.body.appendChild(programScript);
}

start();

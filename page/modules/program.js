// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Runs a program with its hooks, for the game's page (start.js) and the
// watch view (watch.js) alike. The program is the one page.js's script
// element names (data-program: PROGRAM.js and PROGRAM.wasm beside the page,
// as platform_program() builds them; data-threads: PROGRAM.worker.js for its
// threads; data-arguments). Its main() is held back until its canvas has
// the program's context (drawing_buffer.js); after main() the drawing
// buffer is fitted to the canvas, and after each frame the program draws
// the ratio is checked; a lost context is kept restorable, and the GL layer
// is told first when it comes back. The page's own hooks go on its Module.
import {bufferFitter, contextWhenUp, warmUpGraphics, watchContext} from './drawing_buffer.js';

export const pageScript = document.querySelector('script[data-program]');  // page.js's
const program = pageScript.dataset.program;
export const threads = pageScript.hasAttribute('data-threads');
const programArguments = (pageScript.dataset.arguments || '').split(' ').filter(Boolean);

// One of the program's own functions, once it runs (before, its exports are
// there but not yet usable): a function that calls it, or does nothing.
export const programFunction = (name) => () => {
  if (window.Module.calledRun && window.Module[name]) window.Module[name]();
};

// Runs the program on `canvas`. `say(text)` tells the player, in place of
// the board, that the program stopped; `none()` is called where the
// browser offers no WebGL; `lost(on)` and `restored()` follow the context
// (watchContext); `resized()` once the drawing buffer has a new size;
// `postRun()` after main(), once the buffer is fitted; `postMainLoop()`
// after each frame, before the ratio is checked. The other `hooks` (print,
// the program's own calls to the page) go on the Module as they are.
export function runProgram(canvas, {say, none, lost = () => {}, restored = () => {}, resized, postRun = () => {},
                                    postMainLoop = () => {}, ...hooks}) {
  const graphics = warmUpGraphics();
  const glRestored = programFunction('_snake_gl_restored');
  watchContext(canvas, {lost, restored: () => {
    glRestored();
    restored();
  }});
  const buffer = bufferFitter(canvas, resized);
  window.Module = {
    canvas,
    arguments: programArguments,
    printErr: (line) => console.error(line),
    onAbort: (what) => say('The program stopped: ' + what),
    // Before main(): its canvas's context, once the GPU is up, or why not.
    preRun: [() => contextWhenUp(canvas, graphics, none)],
    ...hooks,
    // After main(), which sized the canvas as GLUT does, and before its
    // first frame.
    postRun: () => {
      buffer.fit();
      postRun();
    },
    // After each frame the program draws (GLUT's display callback).
    postMainLoop: () => {
      postMainLoop();
      buffer.check();
    },
  };
  loadProgram();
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

// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The game's time in a test: the page's clock fixed so that the first food
// lands where the test wants it (and every later food with it), the ticks
// held at the start until the test lets them go, and the watch view's clock
// in the test's hand, however slow the machine.
import {spawnSync} from 'node:child_process';

import {foodTimeTool} from './paths.mjs';

// The calendar time, in seconds, at which the game's first food lands on
// (row, col), as the browser build's C library draws it.
export function foodTime(row, col) {
  const result = spawnSync(process.execPath, [foodTimeTool, String(row), String(col)], {encoding: 'utf8'});
  if (result.status !== 0) throw new Error(`food_time failed (${result.status}): ${result.stderr}`);
  return Number(result.stdout.trim());
}

// Sets the clocks of `page`, before it loads, for the page itself and for
// every worker it starts, before any of their scripts runs.
// firstFood: [row, col] fixes the clock (Date.now), so that the game's
// first food lands there, and every later food too.
// holdTicks: the clock that every worker sleeps by (performance.now) stands
// still from the worker's start until releaseTicks(page), so that the tick
// thread sleeps on before its first tick and the board stays at the start.
// (The thread never returns to its worker's event loop, so the word to go
// on is a flag in memory shared with the page.)
// handClock: the page's own clock (performance.now, by which the watch view
// paces the ticks it shows) stands still from the page's start, and moves
// only as far as setHandClock(page, ms) sets it.
export async function setClocks(page, {firstFood, holdTicks = false, handClock = false}) {
  if (handClock) {
    await page.evaluateOnNewDocument(() => {
      const start = performance.now();
      let since = 0;  // the time set, from the start
      performance.now = () => start + since;
      Object.defineProperty(window, 'snakeHandClock', {value: (ms) => { since = ms; }});
    });
  }
  if (!firstFood && !holdTicks) return;
  const now = firstFood ? foodTime(...firstFood) * 1000 : null;
  await page.evaluateOnNewDocument((fixed, hold) => {
    if (fixed !== null) Date.now = () => fixed;
    // Each worker starts from a script that sets its clocks, then loads its own.
    let prelude = fixed !== null ? `Date.now = () => ${fixed};` : '';
    // Shared memory is there only on a cross-origin isolated page, the only kind that runs the game.
    const held = hold && typeof SharedArrayBuffer === 'function' ? new Int32Array(new SharedArrayBuffer(4)) : null;
    if (held) {
      Object.defineProperty(window, 'snakeTicksHeld', {value: held});
      // The flag is each worker's first message, which the program's own handler never sees.
      prelude += `{
        const now = performance.now.bind(performance);
        const start = now();
        let held = null;
        performance.now = () => (held === null || Atomics.load(held, 0) === 0 ? start : now());
        self.addEventListener('message', (event) => {
          if (!event.data || !event.data.snakeTicksHeld) return;
          held = event.data.snakeTicksHeld;
          event.stopImmediatePropagation();
        });
      }`;
    }
    const Original = window.Worker;
    window.Worker = function (url, options) {
      const script = `${prelude} importScripts(${JSON.stringify(new URL(url, location.href).href)});`;
      const worker = new Original(URL.createObjectURL(new Blob([script], {type: 'text/javascript'})), options);
      if (held) worker.postMessage({snakeTicksHeld: held});
      return worker;
    };
  }, now, holdTicks);
}

// Lets the ticks of a page opened with holdTicks go on: its workers' clocks
// run from now on.
export async function releaseTicks(page) {
  await page.evaluate(() => Atomics.store(window.snakeTicksHeld, 0, 1));
}

// Sets the clock of a page opened with handClock to `ms` milliseconds after
// the page's start. A program reads the new time from its next frame on.
export async function setHandClock(page, ms) {
  await page.evaluate((to) => window.snakeHandClock(to), ms);
}

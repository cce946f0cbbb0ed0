// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The start when the player is ready: the page runs the program, which
// draws the board with the snake at its start, and nothing ticks until the
// player starts the game; an arrow key that starts it reaches the program
// as its first key, before the first tick, and the program's own rules
// decide what it does (down, the reverse of the start's up, is refused);
// Enter on the board and the Start button start it without a key; a key
// pressed while the program still loads reaches it once it runs; and
// ?start=now starts it at once.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {browserName} from './support/browsers.mjs';
import {open, servedSite} from './support/pages.mjs';
import {until} from './support/waits.mjs';
import {openingPattern, replay, traceOf, traceUntil} from './support/trace.mjs';
import {readCanvas} from './support/canvas.mjs';

const site = servedSite();
const viewport = {width: 1400, height: 820};
const firstDelayMs = 500;

// Whether the cell (row, col) of the board is drawn white (the head's).
function white(shot, row, col) {
  const [x, y] = [col * shot.width / 16 + 20 * shot.width / 800, row * shot.height / 16 + 20 * shot.height / 800];
  return shot.at(Math.round(x), Math.round(shot.height - 1 - y)).every((v) => v >= 253);
}

// A page that waits: its board drawn with the head on its start cell (2, 2),
// and, for three first delays after that, nothing but the food line.
async function waitingPage() {
  const page = await open(site.browser, site.server.url, {viewport, waits: true});
  await traceUntil(page, 'num: ');
  await until(async () => white(await readCanvas(page), 2, 2), 20000, 'the board drawn at the start');
  const from = Date.now();
  await until(() => Date.now() - from > 3 * firstDelayMs, 10 * firstDelayMs, 'three first delays');
  assert.deepEqual(page.lines.length, 1, `only the food line before the start: ${page.lines}`);
  assert.match(traceOf(page), openingPattern({firstTick: false}));
  assert.equal(await page.evaluate(() => document.querySelector('#notice button')?.textContent), 'Start');
  return page;
}

const starts = [
  // [name, how, the key's lines (or none), the first move's [row, col]]
  ['an arrow key', (page) => page.keyboard.press('ArrowRight'), ['goal_direction: 0', 'GLUT_KEY_RIGHT 102'], [2, 3]],
  ['the reverse of up, refused by the rules', (page) => page.keyboard.press('ArrowDown'),
   ['goal_direction: 0', 'GLUT_KEY_DOWN 103'], [3, 2]],
  ['Enter on the board', (page) => page.keyboard.press('Enter'), [], [3, 2]],
  ['the Start button', (page) => page.click('#notice button'), [], [3, 2]],
];

for (const [name, how, keyLines, head] of starts) {
  test(`nothing ticks before the player starts; ${name} starts the game`, async () => {
    const page = await waitingPage();
    await how(page);
    const {trace, at} = await traceUntil(page, 'SAS ');
    const lines = trace.slice(0, at).split('\n');
    // The food line, the key's lines, then the first tick.
    assert.deepEqual(lines.slice(1, 1 + keyLines.length), keyLines, trace.slice(0, at));
    assert.equal(lines[1 + keyLines.length], 'snaik: x=2, y=2');
    const first = replay(trace.slice(0, trace.indexOf('\n', at) + 1));
    assert.deepEqual([first.faults, first.ticks, first.head], [[], 1, head]);
    assert.equal(await page.evaluate(() => document.getElementById('notice').hidden), true, 'the notice gone');
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'canvas', 'the board has the focus');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// Firefox's requests go past the interception that holds the program's
// WebAssembly back (the program had run before the key in every try), so
// the program's load is held in Chromium alone.
const holdsRequests = {skip: browserName !== 'chromium' && 'Firefox lets the WebAssembly past the interception'};

test('an arrow key pressed while the program still loads starts the game with that key once it runs', holdsRequests,
     async () => {
  // The program's WebAssembly held back until the key has been pressed.
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  const page = await open(site.browser, site.server.url, {viewport, waits: true, before: async (p) => {
    await p.setRequestInterception(true);
    p.on('request', async (request) => {
      if (new URL(request.url()).pathname.endsWith('.wasm')) await held;
      await request.continue();
    });
  }});
  await until(() => page.evaluate(() => document.activeElement?.id === 'canvas' &&
                                         document.querySelector('#notice button') !== null), 20000, 'a waiting board');
  await page.keyboard.press('ArrowRight');
  assert.deepEqual([page.lines, await page.evaluate(() => window.Module.calledRun ?? false)], [[], false],
                   'the program not yet run');
  release();
  const {trace, at} = await traceUntil(page, 'SAS ');
  assert.deepEqual(trace.slice(0, at).split('\n').slice(1, 4),
                   ['goal_direction: 0', 'GLUT_KEY_RIGHT 102', 'snaik: x=2, y=2']);
  assert.deepEqual(replay(trace.slice(0, at + 6)).head, [2, 3]);
  await page.close();
});

test('?start=now starts the game at once, with no notice', async () => {
  const page = await open(site.browser, site.server.url, {viewport});
  const {trace} = await traceUntil(page, 'SAS ');
  assert.deepEqual(replay(traceOf(page).slice(0, trace.indexOf('SAS ') + 6)).faults, []);
  assert.equal(await page.evaluate(() => location.search), '?start=now');
  await until(() => page.evaluate(() => document.getElementById('notice').hidden), 20000, 'no notice');
  await page.close();
});

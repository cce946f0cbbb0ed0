// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// A lost WebGL context, as a browser drops it on a GPU reset or under
// memory pressure: the page keeps it restorable and says so over the board
// while it is lost, the game goes on, and once it is restored the board as
// it stands shows again: while the game runs, and where no tick comes to
// draw it anew (at the start, its ticks held, and after game over). And on
// each page the program's context is the one GLUT asks for, kept drawn on,
// while any other canvas of the page gets the browser's defaults.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {releaseTicks} from './support/timing.mjs';
import {open, servedSite, visible} from './support/pages.mjs';
import {until} from './support/waits.mjs';
import {openingPattern, replay, traceOf, traceUntil} from './support/trace.mjs';
import {readFrame, readPixels} from './support/canvas.mjs';
import {playUntilOver} from './support/square.mjs';

const site = servedSite();

const white = [255, 255, 255];
const green = [26, 204, 0];
const black = [0, 0, 0];
const cellCentre = (row, col) => [col * 50 + 20, 799 - (row * 50 + 20)];
const same = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 2);

// Whether the canvas shows the head and the food where the trace's last
// complete tick left them, the two read at one moment.
async function showsTheBoard(page) {
  const {trace, shot} = await readFrame(page);
  const state = replay(trace);
  return same(shot.at(...cellCentre(...state.head)), white) && same(shot.at(...cellCentre(...state.food)), green);
}

test('each page\'s program has the context GLUT asks for, kept drawn on, and no other canvas is changed', async () => {
  const glut = {alpha: false, depth: false, stencil: false, antialias: false, preserveDrawingBuffer: true};
  for (const path of ['', 'hello_polygon.html', 'watch.html']) {
    const page = await open(site.browser, site.server.url + path);
    await until(() => page.evaluate(() => window.Module?.calledRun === true), 20000, `${path || 'the game'} running`);
    const [program, other] = await page.evaluate((names) => [document.getElementById('canvas'),
                                                             document.createElement('canvas')].map((canvas) => {
      const attributes = canvas.getContext('webgl').getContextAttributes();
      return Object.fromEntries(names.map((name) => [name, attributes[name]]));
    }), Object.keys(glut));
    assert.deepEqual(program, glut, path || 'the game');
    assert.equal(other.preserveDrawingBuffer, false, `${path || 'the game'}: another canvas keeps the default`);
    assert.deepEqual(page.errors, [], path);
    await page.close();
  }
});

test('a lost context is said over the board, and the board shows again within 2 s of its restore', async (t) => {
  // The food where the snake does not go for a while: (0, 0).
  const page = await open(site.browser, site.server.url, {viewport: {width: 1400, height: 820}, firstFood: [0, 0]});
  await until(() => showsTheBoard(page), 20000, 'the board');
  await page.evaluate(() => {
    window.loseContext = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  await until(() => visible(page, '#notice'), 5000, 'the notice');
  assert.match(await page.$eval('#notice', (notice) => notice.textContent), /graphics/);
  // The game goes on meanwhile.
  const ticks = replay(traceOf(page)).ticks;
  await until(() => replay(traceOf(page)).ticks > ticks, 20000, 'a tick while the context is lost');
  assert.equal(await page.evaluate(() => document.getElementById('canvas').getContext('webgl').isContextLost()), true);
  const [food] = await readPixels(page, [cellCentre(0, 0)]);
  assert.ok(!same(food, green), 'a lost context shows nothing');

  // Timed in the page, by the frames themselves: from the restore to the
  // first frame that shows the food again, on (0, 0) for good.
  const took = await page.evaluate(() => new Promise((resolve) => {
    const canvas = document.getElementById('canvas');
    const probe = document.createElement('canvas').getContext('2d', {willReadFrequently: true});
    const start = performance.now();
    window.loseContext.restoreContext();
    const look = () => {
      probe.clearRect(0, 0, 1, 1);
      probe.drawImage(canvas, 20, 779, 1, 1, 0, 0, 1, 1);
      const [r, g, b] = probe.getImageData(0, 0, 1, 1).data;
      if (r === 26 && g === 204 && b === 0) resolve(performance.now() - start);
      else if (performance.now() - start > 20000) resolve(null);
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  }));
  assert.ok(took !== null && took <= 2000, `the board back ${took} ms after the restore`);
  t.diagnostic(`the board showed again ${Math.round(took)} ms after the restore`);
  // And the frames show the board as it stands: the head where the trace says.
  await until(() => showsTheBoard(page), 20000, 'the board as the trace has it');
  assert.equal(await visible(page, '#notice'), false, 'the notice is gone');
  assert.deepEqual(replay(traceOf(page)).faults, []);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Keeps the canvas as it stands in the page, loses the context, then
// restores it, which leaves a cleared drawing buffer (a still canvas may
// show its last picture while the context is lost): resolves to the time
// from the restore to the first frame that is the kept board again to the
// pixel, timed in the page by the frames themselves, or null when none came
// within 20 s.
async function restoredWithin(page) {
  await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const context = copy.getContext('2d', {willReadFrequently: true});
    const pixels = () => {
      context.clearRect(0, 0, copy.width, copy.height);
      context.drawImage(canvas, 0, 0);
      return new Uint32Array(context.getImageData(0, 0, copy.width, copy.height).data.buffer);
    };
    const kept = pixels();
    window.showsKeptBoard = () => {
      const now = pixels();
      for (let i = 0; i < kept.length; ++i) if (now[i] !== kept[i]) return false;
      return canvas.width === copy.width && canvas.height === copy.height;
    };
    window.loseContext = canvas.getContext('webgl').getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  await until(async () => await visible(page, '#notice') &&
              /graphics/.test(await page.$eval('#notice', (notice) => notice.textContent)), 5000, 'the notice');
  assert.equal(await page.evaluate(() => document.getElementById('canvas').getContext('webgl').isContextLost()), true);
  return page.evaluate(() => new Promise((resolve) => {
    const start = performance.now();
    window.loseContext.restoreContext();
    const look = () => {
      if (window.showsKeptBoard()) resolve(performance.now() - start);
      else if (performance.now() - start > 20000) resolve(null);
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  }));
}

test('restored while the board is still at the start, its ticks held, the board shows again within 2 s', async (t) => {
  const page = await open(site.browser, site.server.url,
                          {viewport: {width: 1400, height: 820}, firstFood: [0, 0], holdTicks: true});
  // The start: the head on (2, 2), the food on (0, 0).
  await until(async () => {
    const [head, food] = await readPixels(page, [cellCentre(2, 2), cellCentre(0, 0)]);
    return same(head, white) && same(food, green);
  }, 20000, 'the board at the start');
  const took = await restoredWithin(page);
  assert.ok(took !== null && took <= 2000, `the board back ${took} ms after the restore`);
  t.diagnostic(`the board showed again ${Math.round(took)} ms after the restore`);
  assert.equal((await readFrame(page)).trace.includes('SAS '), false, 'no tick came: the board stood at the start');

  // Released, the game goes on from the start, and its first tick shows.
  await releaseTicks(page);
  const {trace} = await traceUntil(page, 'SAS ');
  assert.match(trace, openingPattern({food: [0, 0]}), trace.slice(0, 200));
  await until(() => showsTheBoard(page), 20000, 'the first tick on the board');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('restored after game over, the final board shows again within 2 s, and the game-over notice', async (t) => {
  const page = await open(site.browser, site.server.url, {viewport: {width: 1400, height: 820}, firstFood: [3, 2]});
  await playUntilOver(page);
  const notice = () => page.$eval('#notice', (element) => element.textContent);
  await until(async () => /^Game over\./.test(await notice()), 20000, 'the game-over notice');
  // The final board: every cell of the snake where the trace's last tick left it lit.
  let end;
  await until(async () => {
    const {trace, shot} = await readFrame(page);
    end = replay(trace);
    const lit = (cell) => !same(shot.at(...cellCentre(...cell)), black);
    return end.game_over && [end.head, ...end.body_cells].every(lit);
  }, 20000, 'the final board');
  assert.deepEqual(end.faults, []);
  const took = await restoredWithin(page);
  assert.ok(took !== null && took <= 2000, `the final board back ${took} ms after the restore`);
  t.diagnostic(`the final board showed again ${Math.round(took)} ms after the restore`);
  await until(async () => (await notice()).startsWith(`Game over. Score: ${100 * end.foods}. `), 5000,
              'the game-over notice back');
  assert.deepEqual(page.errors, []);
  await page.close();
});

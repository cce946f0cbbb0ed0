// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// A lost WebGL context, as a browser drops it on a GPU reset or under
// memory pressure: the page keeps it restorable and says so over the board
// while it is lost, the game goes on, and once it is restored the board as
// it stands shows again.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {launch, open, readPixels, replay, serve, traceOf, until, visible} from './browser.mjs';

let server;
let browser;

before(async () => {
  server = await serve();
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.stop();
});

const white = [255, 255, 255];
const green = [26, 204, 0];
const cellCentre = (row, col) => [col * 50 + 20, 799 - (row * 50 + 20)];
const same = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 2);

// Whether the canvas shows the head and the food where the trace's last
// complete tick left them.
async function showsTheBoard(page) {
  const state = replay(traceOf(page));
  const [head, food] = await readPixels(page, [cellCentre(...state.head), cellCentre(...state.food)]);
  if (replay(traceOf(page)).ticks !== state.ticks) return false;
  return same(head, white) && same(food, green);
}

test('a lost context is said over the board, and the board shows again within 2 s of its restore', async (t) => {
  // The food where the snake does not go for a while: (0, 0).
  const page = await open(browser, server.url, {viewport: {width: 1000, height: 820}, firstFood: [0, 0]});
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

  await page.evaluate(() => window.loseContext.restoreContext());
  const restored = Date.now();
  await until(() => showsTheBoard(page), 2000, 'the board within 2 s of the restore');
  const took = Date.now() - restored;
  assert.ok(took <= 2000, `${took} ms`);
  t.diagnostic(`the board showed again ${took} ms after the restore`);
  assert.equal(await visible(page, '#notice'), false, 'the notice is gone');
  assert.deepEqual(replay(traceOf(page)).faults, []);
  assert.deepEqual(page.errors, []);
  await page.close();
});

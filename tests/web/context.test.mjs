// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// A lost WebGL context, as a browser drops it on a GPU reset or under
// memory pressure: the page keeps it restorable and says so over the board
// while it is lost, the game goes on, and once it is restored the board as
// it stands shows again.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {open, readFrame, readPixels, replay, servedSite, traceOf, until, visible} from './browser.mjs';

const site = servedSite();

const white = [255, 255, 255];
const green = [26, 204, 0];
const cellCentre = (row, col) => [col * 50 + 20, 799 - (row * 50 + 20)];
const same = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 2);

// Whether the canvas shows the head and the food where the trace's last
// complete tick left them, the two read at one moment.
async function showsTheBoard(page) {
  const {trace, shot} = await readFrame(page);
  const state = replay(trace);
  return same(shot.at(...cellCentre(...state.head)), white) && same(shot.at(...cellCentre(...state.food)), green);
}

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

// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The game's page in headless Chromium: the trace in the console and in
// #trace, the first tick, an arrow key, the canvas as the desktop game
// draws it, and the whole trace replayed against the rules. Once with the
// real clock, and once for each of a table of first foods, with the page's
// clock fixed so that the first food lands there.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {open, servedSite, visible} from './support/pages.mjs';
import {until} from './support/waits.mjs';
import {openingPattern, replay, rule, traceOf, traceUntil} from './support/trace.mjs';
import {readFrame} from './support/canvas.mjs';
import {playUntilOver} from './support/square.mjs';

const white = [255, 255, 255];
const black = [0, 0, 0];
const green = [26, 204, 0];  // the food's (0.1, 0.8, 0.0)

const site = servedSite();

// The board cell (row from the bottom, col from the left) at its centre,
// y counted from the canvas's top as it is read back.
const cellCentre = (row, col) => [col * 50 + 20, 799 - (row * 50 + 20)];

// Waits for a frame that shows the board of the trace's last complete tick,
// the two read at one moment, then checks it: the head white, the food
// green unless the snake lies over it, every gap black away from the
// score's corner, and the units digit a 0 (a score is a multiple of 100),
// where a food under the digit shows through its unlit bars.
async function expectBoardShown(page) {
  let shot;
  let state;
  let foodShows;
  await until(async () => {
    const frame = await readFrame(page);
    shot = frame.shot;
    state = replay(frame.trace);
    const covered = [state.head, ...state.body_cells].some(([r, c]) => r === state.food[0] && c === state.food[1]);
    foodShows = !covered;
    const [hx, hy] = cellCentre(...state.head);
    const [fx, fy] = cellCentre(...state.food);
    return same(shot.at(hx, hy), white) && (!foodShows || same(shot.at(fx, fy), green));
  }, 20000, 'a frame that shows the trace\'s board');
  assert.deepEqual(state.faults, []);
  assert.equal(shot.width, 800);
  assert.equal(shot.height, 800);

  for (let row = 0; row < 15; ++row) {
    for (let col = 0; col < 12; ++col) {
      const [x, y] = cellCentre(row, col);
      assert.deepEqual(shot.at(x + 25, y), black, `gap right of (${row}, ${col})`);
      assert.deepEqual(shot.at(x, y - 25), black, `gap above (${row}, ${col})`);
    }
  }
  // The units digit is centred at x = 784, 784 up from the bottom.
  const [foodX, foodY] = [state.food[1] * 50, state.food[0] * 50];  // the food square's bottom left, as GL counts
  const underFood = (x, y) => foodShows && x >= foodX && x < foodX + 40 && y >= foodY && y < foodY + 40;
  const bars = {a: [0, 15], b: [8, 8], c: [8, -8], d: [0, -16], e: [-8, -8], f: [-8, 8], g: [0, 0]};
  for (const [name, [dx, dy]] of Object.entries(bars)) {
    const [x, y] = [784 + dx, 784 + dy];
    assert.equal(greenAround(shot, x, 799 - y), name !== 'g' || underFood(x, y), `units digit, bar ${name}`);
  }
}

describe('the game with the real clock', () => {
  let page;
  before(async () => {
    page = await open(site.browser, site.server.url, {viewport: {width: 1400, height: 820}});
  });
  after(async () => page?.close());

  test('the page is the game: title, canvas, focus, no border, no ring until the keyboard moves the focus', async () => {
    assert.equal(await page.title(), 'Hello world!');
    // The board takes the focus once the page's modules have run, which may be after the load.
    await until(() => page.evaluate(() => document.activeElement?.id === 'canvas'), 20000, 'the board to take the focus');
    const canvas = await page.$eval('#canvas', (c) => {
      const style = getComputedStyle(c);
      const box = c.getBoundingClientRect();
      return {width: c.width, height: c.height, shownWidth: box.width, shownHeight: box.height,
              focused: document.activeElement === c, border: style.borderTopWidth, padding: style.paddingTop,
              outline: style.outlineStyle};
    });
    assert.deepEqual(canvas, {width: 800, height: 800, shownWidth: 800, shownHeight: 800, focused: true,
                              border: '0px', padding: '0px', outline: 'none'});
  });

  test('the console gets the food line, then the first tick', async () => {
    const {trace} = await traceUntil(page, 'SAS ');
    assert.match(trace, openingPattern(), trace);
    assert.deepEqual(page.errors, []);
  });

  test('ArrowLeft is traced, turns the head at the next tick, and arrows scroll nothing', async () => {
    const scroll = () => page.evaluate(() => [window.scrollX, window.scrollY]);
    assert.deepEqual(await scroll(), [0, 0]);
    // Pressed after a tick has ended, so that the key usually falls before
    // the next one.
    const {trace: start} = await traceUntil(page, 'SAS ');
    const ended = start.lastIndexOf('SAS ');
    const lineEnd = start.indexOf('\n', ended) + 1;
    await traceUntil(page, 'SAS ', lineEnd);
    const atKey = traceOf(page);
    await page.keyboard.press('ArrowLeft');
    const {at} = await traceUntil(page, 'goal_direction: 0\nGLUT_KEY_LEFT 100\n', atKey.length - 1);
    const before = replay(traceOf(page).slice(0, at));
    assert.deepEqual(before.faults, []);
    assert.equal(before.head[1], 2, 'the head went up column 2 until the key');

    // The next tick to latch the key moves the head left along its row. The
    // ticks whose SAS line still shows the goal up latched before the key's
    // write: they went up. The first that shows it left may have latched
    // either way; the one after it went left.
    const {at: shown} = await traceUntil(page, 'SAS 3\n', at);
    const {at: next} = await traceUntil(page, 'SAS ', shown + 1);
    const through = (end, trace = traceOf(page)) => replay(trace.slice(0, trace.indexOf('\n', end) + 1));
    const latched = through(shown);
    const turned = through(next);
    assert.deepEqual(turned.faults, []);
    assert.equal(latched.head[1] === 2 || latched.head[1] === 1, true, `the head at ${latched.head} when the key showed`);
    assert.equal(turned.ticks, latched.ticks + 1);
    assert.deepEqual(turned.head, [latched.head[0], latched.head[1] - 1]);
    assert.deepEqual(turned.arrows, [100]);

    // Down, which would scroll a page taller than the window down, steers only.
    await page.evaluate(() => { document.body.style.minHeight = '3000px'; });
    await page.keyboard.press('ArrowDown');
    await traceUntil(page, 'GLUT_KEY_DOWN 103\n', at);
    assert.deepEqual(await scroll(), [0, 0]);
    await page.evaluate(() => { document.body.style.minHeight = ''; });
  });

  test('#trace shows the trace as it is written', async () => {
    const shown = await until(async () => {
      const text = await page.$eval('#trace', (element) => element.textContent);
      return text.includes('GLUT_KEY_LEFT 100') ? text : null;
    }, 10000, '#trace to show the key');
    assert.ok(shown.startsWith('num: '), shown.slice(0, 200));
    assert.ok(traceOf(page).startsWith(shown.slice(0, 200)));
  });

  test('the canvas shows the head white, the food green, the gaps black and the score', async () => {
    await expectBoardShown(page);
  });

  test('the whole trace keeps the rules', async () => {
    const from = replay(traceOf(page)).ticks;
    await until(() => replay(traceOf(page)).ticks >= from + 2, 20000, 'two more ticks');
    const result = replay(traceOf(page));
    assert.deepEqual(result.faults, []);
    assert.equal(result.goal_lines, 2);
    assert.deepEqual(result.arrows, [100, 103]);
    assert.deepEqual(page.errors, []);
  });
});

describe('the trace panel', () => {
  let page;
  before(async () => {
    page = await open(site.browser, site.server.url);
  });
  after(async () => page?.close());

  const panel = () => page.$eval('#trace', (element) => {
    const text = element.textContent;
    return {lines: text.endsWith('\n') ? text.slice(0, -1).split('\n') : text.split('\n'),
            scrollTop: element.scrollTop, end: element.scrollHeight - element.clientHeight};
  });

  test('follows the end while the player has not scrolled up, and stays where the player scrolled', async () => {
    await until(async () => (await panel()).end > 0, 20000, 'a panel taller than its box');
    const {at} = await traceUntil(page, 'SAS ');
    await until(async () => {
      const shown = await panel();
      return shown.scrollTop >= shown.end - 4;
    }, 5000, 'the panel at its end');
    await page.$eval('#trace', (element) => { element.scrollTop = 0; });
    await traceUntil(page, 'SAS ', at + 1);
    await until(async () => (await panel()).lines.length > 0, 5000, 'lines');
    assert.equal((await panel()).scrollTop, 0, 'scrolled up, the panel stays put');
  });

  test('holds exactly the last 3000 lines printed', async () => {
    // Pushed through the page's own print path, right after a tick; the
    // game's next lines may follow them. Every line printed also goes to the
    // console, in order: the panel must be the last 3000 of those.
    const {at} = await traceUntil(page, 'SAS ');
    await traceUntil(page, 'SAS ', at + 1);
    await page.evaluate(() => {
      for (let i = 0; i < 5000; ++i) window.Module.print(`pushed ${i}`);
    });
    const shown = await until(async () => {
      const now = await panel();
      return now.lines.includes('pushed 4999') ? now : null;
    }, 5000, 'the pushed lines in the panel');
    assert.equal(shown.lines.length, 3000);
    const last = page.lines.indexOf('pushed 4999');
    const end = last + 1 + (shown.lines.length - 1 - shown.lines.indexOf('pushed 4999'));
    await until(() => page.lines.length >= end, 5000, 'the console to catch up');
    assert.deepEqual(shown.lines, page.lines.slice(end - 3000, end));
  });
});

describe('the end of a game', () => {
  let page;
  before(async () => {
    page = await open(site.browser, site.server.url, {viewport: {width: 1400, height: 820}, firstFood: [3, 2]});
  });
  after(async () => page?.close());

  test('after "GAME OWER!!!" the page gives the score the trace has and offers a new game', async () => {
    await playUntilOver(page);
    // The tick that found the collision still moves the head, and may eat.
    const {trace} = await traceUntil(page, 'SAS ', traceOf(page).indexOf('GAME OWER!!!'));
    const end = replay(trace);
    assert.deepEqual(end.faults, []);
    assert.equal(end.game_over, true);
    assert.ok(end.foods >= 4, `a snake of ${end.body + 1} cannot run into itself`);
    await until(() => visible(page, '#notice'), 5000, 'the notice');
    const notice = await page.$eval('#notice', (element) => element.textContent);
    assert.match(notice, new RegExp(`^Game over\\. Score: ${100 * end.foods}\\. `), notice);
    // It covers none of the final board, and its button has the focus.
    assert.equal(await page.evaluate(() => {
      const [a, b] = ['#notice', '#canvas'].map((s) => document.querySelector(s).getBoundingClientRect());
      return a.right <= b.left || a.left >= b.right || a.bottom <= b.top || a.top >= b.bottom;
    }), true, 'the notice lies off the board');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'New game');

    // The keys are still traced.
    const before = traceOf(page).length;
    await page.keyboard.press('ArrowUp');
    await traceUntil(page, 'GLUT_KEY_UP 101\n', before);

    // Enter on the button starts a new game: the page reloads, with no notice.
    const origin = await page.evaluate(() => performance.timeOrigin);
    page.on('framenavigated', (frame) => { if (frame === page.mainFrame()) page.lines.length = 0; });
    await page.keyboard.press('Enter');
    await until(async () => (await page.evaluate(() => performance.timeOrigin).catch(() => origin)) !== origin &&
                traceOf(page).includes('SAS '), 20000, 'a new game');
    assert.match(traceOf(page), openingPattern({food: [3, 2]}), traceOf(page));
    assert.equal(await visible(page, '#notice'), false);
  });
});

describe('the frames that follow the ticks', () => {
  let page;
  before(async () => {
    // The food off the head's path up column 2.
    page = await open(site.browser, site.server.url, {viewport: {width: 1400, height: 820}, firstFood: [0, 0]});
  });
  after(async () => page?.close());

  test('every tick is on the canvas in the frame after the one whose output had its last line', async () => {
    await traceUntil(page, 'SAS ');
    // In the page, in an animation frame after each of the program's (whose
    // output is emptied as it ends): the canvas shows the head of the last
    // tick whose lines were out by the end of the frame before, or of a
    // later one (whose lines came out in this frame, after its view).
    const seen = await page.evaluate((dashes) => new Promise((resolve) => {
      const canvas = document.getElementById('canvas');
      const probe = document.createElement('canvas').getContext('2d', {willReadFrequently: true});
      const lines = window.snakePrinted;
      // The head after each complete tick among lines[0, count), the last first.
      const headsBefore = (count, from) => {
        const heads = [];
        for (let i = count - 1; i > 0; --i) {
          if (!lines[i].startsWith('SAS ')) continue;
          for (let j = i; j > 0; --j) {
            if (lines[j].startsWith('snaik: x=') && lines[j - 1] === dashes) {
              const [, x, y] = /^snaik: x=(\d+), y=(\d+)/.exec(lines[j]);
              heads.push([Number(y), Number(x)]);
              break;
            }
          }
          if (i < from) break;
        }
        return heads;
      };
      const white = ([row, col]) => {
        probe.clearRect(0, 0, 1, 1);
        probe.drawImage(canvas, col * 50 + 20, 799 - (row * 50 + 20), 1, 1, 0, 0, 1, 1);
        return Array.from(probe.getImageData(0, 0, 1, 1).data.slice(0, 3)).every((v) => v >= 253);
      };
      const frames = [];
      let before = null;
      const deadline = performance.now() + 60000;
      const ticks = () => lines.filter((line) => line.startsWith('SAS ')).length;
      const ticksAtStart = ticks();
      const look = () => {
        if (before !== null) {
          // The last tick out by the end of the frame before, and any since.
          const heads = headsBefore(lines.length, before);
          if (heads.length) frames.push({head: heads.at(-1).join(','), shown: heads.some(white)});
        }
        before = lines.length;
        if (ticks() - ticksAtStart >= 6 || performance.now() > deadline) resolve({frames, ticks: ticks() - ticksAtStart});
        else requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    }), rule.trim());
    assert.ok(seen.ticks >= 6, `six ticks within a minute: ${seen.ticks}`);
    const missed = seen.frames.filter((frame) => !frame.shown);
    assert.deepEqual(missed, [], `${missed.length} of ${seen.frames.length} frames lag behind the trace`);
    const cells = new Set(seen.frames.map((frame) => frame.head));
    assert.ok(cells.size >= 6, `the head on six cells or more: ${[...cells]}`);
  });
});

// The first foods where the first ticks differ or show differently: on the
// start path (eaten by the first tick), under the start, beside the first
// turn (either way), under the score's digits, and the corners. The clock
// stays fixed, so every later food lands on the same cell.
const firstFoods = [
  ['on the start path', 3, 2], ['under the start', 2, 2], ['right of the first turn', 3, 3],
  ['left of the first turn', 3, 1], ['under the score', 15, 14], ['bottom left', 0, 0], ['bottom right', 0, 15],
  ['top left', 15, 0], ['top right', 15, 15],
];

for (const [name, row, col] of firstFoods) {
  describe(`the first food ${name}, at (${row}, ${col})`, () => {
    let page;
    before(async () => {
      page = await open(site.browser, site.server.url, {firstFood: [row, col]});
    });
    after(async () => page?.close());

    test('the first tick is exact', async () => {
      const {trace} = await traceUntil(page, 'SAS ');
      const opening = openingPattern({food: [row, col]}).exec(trace);
      assert.ok(opening, trace.slice(0, 200));
      // Only a food on (3, 2) is eaten, and its next one drawn (on the same
      // cell, with the clock fixed), before the SAS line.
      const food = trace.slice(0, trace.indexOf('\n') + 1);
      const tick = opening[0].length;
      const rest = trace.slice(tick, trace.indexOf('SAS ', tick) + 'SAS 0\n'.length);
      assert.equal(rest, (row === 3 && col === 2 ? food : '') + 'SAS 0\n');
    });

    test('ArrowLeft after the first tick turns the head from (3, 2) to (3, 1)', async () => {
      const {at} = await traceUntil(page, 'SAS 0\n');
      await page.keyboard.press('ArrowLeft');
      const key = await traceUntil(page, 'goal_direction: 0\nGLUT_KEY_LEFT 100\n', at);
      const second = await traceUntil(page, 'SAS ', key.at);
      const turned = replay(second.trace.slice(0, second.trace.indexOf('\n', second.at) + 1));
      assert.deepEqual(turned.faults, []);
      assert.deepEqual(turned.head, [3, 1]);
      assert.equal(turned.ticks, 2);
      assert.deepEqual(turned.arrows, [100]);
    });

    test('the canvas shows the board the trace describes', async () => {
      await expectBoardShown(page);
      assert.deepEqual(page.errors, []);
    });
  });
}

function same(a, b) {
  return a.every((v, i) => Math.abs(v - b[i]) <= 2);
}

// Lines are 2 pixels wide around a pixel boundary: look around the point.
function greenAround(shot, x, y) {
  for (let dy = -1; dy <= 1; ++dy) {
    for (let dx = -1; dx <= 1; ++dx) {
      if (y + dy >= 0 && same(shot.at(x + dx, y + dy), green)) return true;
    }
  }
  return false;
}

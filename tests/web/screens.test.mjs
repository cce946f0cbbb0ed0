// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The game on other screens: a phone (390 x 844 CSS pixels at a ratio of 3,
// touch), where the whole board fits, the trace goes below it, a swipe
// steers as the arrow key of its direction does, and the notice asks for a
// tap; and a sharp screen (a
// ratio of 2), where the drawing buffer has twice the CSS size, each cell
// is one colour and each gap black to the device pixel, and the buffer
// follows the window's size and ratio.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {browserName} from './support/browsers.mjs';
import {open, servedSite, visible} from './support/pages.mjs';
import {until} from './support/waits.mjs';
import {replay, traceOf, traceUntil} from './support/trace.mjs';
import {readCanvas} from './support/canvas.mjs';

const site = servedSite();

// The offset of `text` in the trace at or after `from`, once it is there.
const traceAt = async (page, text, from = 0) => (await traceUntil(page, text, from)).at;

test('on a phone the board fits, the trace is below it, swipes steer and a tap does nothing', {
  skip: browserName !== 'chromium' && 'touch emulation is Chromium\'s',
}, async () => {
  const page = await open(site.browser, site.server.url,
                          {viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}});
  const warnings = [];
  page.on('console', (message) => {
    if (message.type() !== 'log') warnings.push(`${message.type()}: ${message.text()}`);
  });
  await traceAt(page, 'SAS ');
  const layout = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    const corners = [[box.left + 2, box.top + 2], [box.right - 2, box.top + 2], [box.left + 2, box.bottom - 2],
                     [box.right - 2, box.bottom - 2]];
    return {
      box: [box.left, box.top, box.right, box.bottom], viewport: [innerWidth, innerHeight],
      pageWidth: document.documentElement.scrollWidth, buffer: [canvas.width, canvas.height],
      corners: corners.map(([x, y]) => document.elementFromPoint(x, y) === canvas),
      traceTop: document.getElementById('trace').getBoundingClientRect().top,
    };
  });
  const [left, top, right, bottom] = layout.box;
  assert.ok(left >= 0 && top >= 0 && right <= 390 && bottom <= 844, `the board at ${layout.box}`);
  assert.ok(right - left >= 360, 'the board takes the width');
  assert.deepEqual(layout.corners, [true, true, true, true], 'every corner of the board is seen');
  assert.equal(layout.pageWidth, 390, 'nothing wider than the screen');
  assert.ok(layout.traceTop >= bottom, 'the trace below the board');
  assert.deepEqual(layout.buffer, [Math.round((right - left) * 3), Math.round((bottom - top) * 3)]);

  // Swipes on the board, one a tick: left, up, right.
  const [cx, cy] = [(left + right) / 2, (top + bottom) / 2];
  const swipes = [['left', -120, 0, 'GLUT_KEY_LEFT 100', [0, -1]], ['up', 0, -120, 'GLUT_KEY_UP 101', [1, 0]],
                  ['right', 120, 0, 'GLUT_KEY_RIGHT 102', [0, 1]]];
  const through = (end) => replay(traceOf(page).slice(0, traceOf(page).indexOf('\n', end) + 1));
  for (const [name, dx, dy, line, [dr, dc]] of swipes) {
    const at = traceOf(page).length;
    await page.touchscreen.touchStart(cx, cy);
    await page.touchscreen.touchMove(cx + dx / 2, cy + dy / 2);
    await page.touchscreen.touchMove(cx + dx, cy + dy);
    await page.touchscreen.touchEnd();
    const key = await traceAt(page, 'GLUT_KEY_', at);
    assert.equal(traceOf(page).slice(key, key + line.length + 1), line + '\n', `the swipe ${name}`);
    assert.match(traceOf(page).slice(at, key), /goal_direction: [0-3]\n$/, `the swipe ${name}'s goal line`);
    // The tick in progress may have latched before the swipe; the one after
    // it moves the swiped way.
    const first = await traceAt(page, 'SAS ', key);
    const second = await traceAt(page, 'SAS ', first + 1);
    const [h1, h2] = [through(first).head, through(second).head];
    assert.deepEqual([(h2[0] - h1[0] + 16) % 16, (h2[1] - h1[1] + 16) % 16], [(dr + 16) % 16, (dc + 16) % 16],
                     `the move after the swipe ${name}`);
  }
  const steered = replay(traceOf(page));
  assert.deepEqual(steered.faults, []);
  assert.deepEqual(steered.arrows, [100, 101, 102]);

  // A tap: nothing written (F1 after it writes the only line), no error.
  const before = traceOf(page).length;
  await page.touchscreen.tap(cx, cy);
  await page.keyboard.press('F1');
  const f1 = await traceAt(page, 'goal_direction: ', before);
  assert.doesNotMatch(traceOf(page).slice(before, f1), /goal_direction|GLUT_KEY/);
  assert.doesNotMatch(traceOf(page).slice(f1), /GLUT_KEY/);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'a tap gives the board the focus');

  // Without the focus, the notice asks for a tap, and a tap gives it back.
  await page.evaluate(() => document.getElementById('trace').focus({preventScroll: true}));
  await until(() => visible(page, '#notice'), 20000, 'the notice');
  const said = await page.$eval('#notice', (notice) => notice.textContent);
  assert.match(said, /^Tap the board/, said);
  await page.touchscreen.tap(cx, cy);
  await until(async () => !(await visible(page, '#notice')), 20000, 'the notice gone after a tap');
  assert.deepEqual(page.errors, []);
  assert.deepEqual(warnings.filter((w) => /preventDefault|passive/.test(w)), []);
  await page.close();
});

test('at a device pixel ratio of 2 the buffer is twice the CSS size and every cell is sharp', async () => {
  // A first food the test knows, away from the snake and the score.
  const page = await open(site.browser, site.server.url,
                          {viewport: {width: 1400, height: 820, deviceScaleFactor: 2}, firstFood: [0, 0]});
  await traceAt(page, 'SAS ');
  const sizes = () => page.$eval('#canvas', (canvas) => {
    const box = canvas.getBoundingClientRect();
    return {css: [box.width, box.height], buffer: [canvas.width, canvas.height]};
  });
  await until(async () => (await sizes()).buffer[0] === 1600, 5000, 'the buffer at twice the size');
  assert.deepEqual(await sizes(), {css: [800, 800], buffer: [1600, 1600]});

  // Each cell's 80 x 80 device pixels, each gap's 20, the score's bars
  // across, in a frame that shows the head.
  const key = (p) => p.join(',');
  const look = (shot) => {
    const seen = {mixed: [], gaps: [], colours: {}};
    for (let row = 0; row < 16; ++row) {
      for (let col = 0; col < 16; ++col) {
        if (row >= 14 && col >= 13) continue;  // the score's corner
        const x0 = col * 100;
        const y0 = 1599 - (row * 100 + 79);  // the square's top row, from the top
        const first = key(shot.at(x0, y0));
        let same = true;
        for (let y = y0; y < y0 + 80 && same; ++y) {
          for (let x = x0; x < x0 + 80 && same; ++x) same = key(shot.at(x, y)) === first;
        }
        if (!same) seen.mixed.push([row, col]);
        seen.colours[first] = (seen.colours[first] || 0) + 1;
        for (let k = 0; k < 20; ++k) {
          if (key(shot.at(x0 + 80 + k, y0 + 40)) !== '0,0,0' || key(shot.at(x0 + 40, y0 - 1 - k)) !== '0,0,0') {
            seen.gaps.push([row, col]);
            break;
          }
        }
      }
    }
    // The units digit 0's bars, from the middle of each across: a run of
    // green between black. Bars b, c (x = 0.98), e, f (x = 0.94), d
    // (y = 0.92) and g (y = 0.96).
    const run = (x, y, dx, dy) => {
      const green = (p) => key(p) === '26,204,0';
      if (!green(shot.at(x, y))) return null;
      let low = 0;
      let high = 0;
      while (green(shot.at(x + (low - 1) * dx, y + (low - 1) * dy))) --low;
      while (green(shot.at(x + (high + 1) * dx, y + (high + 1) * dy))) ++high;
      return high - low + 1;
    };
    seen.bars = {b: run(1584, 1599 - 1584, 1, 0), c: run(1584, 1599 - 1552, 1, 0), e: run(1552, 1599 - 1552, 1, 0),
                 f: run(1552, 1599 - 1584, 1, 0), d: run(1568, 1599 - 1536, 0, 1), g: run(1568, 1599 - 1568, 0, 1)};
    return seen;
  };
  const seen = await until(async () => {
    const shot = await readCanvas(page);
    if (shot.width !== 1600) return null;
    const found = look(shot);
    return found.colours['255,255,255'] ? found : null;
  }, 10000, 'a frame with the head');
  assert.deepEqual(seen.mixed, [], 'cells of one colour');
  assert.deepEqual(seen.gaps, [], 'black gaps');
  assert.deepEqual(Object.keys(seen.colours).sort(), ['0,0,0', '255,255,255', '26,204,0'],
                   'only black, the white head and the green food: nothing blended');
  assert.deepEqual(seen.bars, {b: 4, c: 4, e: 4, f: 4, d: 4, g: null}, 'the 0\'s 2-pixel bars are 4 device pixels wide');

  // A narrower window (one column: the board leaves the first paragraph in
  // view below it), then a ratio of 1: the buffer follows each.
  await page.setViewport({width: 700, height: 820, deviceScaleFactor: 2});
  await until(async () => (await sizes()).buffer[0] === 1312, 5000, 'the buffer after the window narrowed');
  assert.deepEqual(await sizes(), {css: [656, 656], buffer: [1312, 1312]});
  await page.setViewport({width: 700, height: 820, deviceScaleFactor: 1});
  await until(async () => (await sizes()).buffer[0] === 656, 5000, 'the buffer at a ratio of 1');
  assert.equal(await visible(page, '#canvas'), true);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The game's page in headless Chromium: the trace in the console and in
// #trace, the first tick, an arrow key, the canvas as the desktop game
// draws it, and the whole trace replayed against the rules.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {launch, open, readCanvas, replay, serve, traceOf, until} from './browser.mjs';

const rule = '\n-------------------------------\n';
const white = [255, 255, 255];
const black = [0, 0, 0];
const green = [26, 204, 0];  // the food's (0.1, 0.8, 0.0)

let server;
let browser;
let page;

before(async () => {
  server = await serve();
  browser = await launch();
  // Shorter than the page, so that a key the page let through would scroll it.
  page = await open(browser, server.url, {width: 1000, height: 600});
});

after(async () => {
  await browser?.close();
  server?.stop();
});

// Resolves to the trace once `text` appears in it after `from`, and to the
// offset where it does.
async function traceUntil(text, from = 0, ms = 20000) {
  return until(() => {
    const at = traceOf(page).indexOf(text, from);
    return at >= 0 ? {trace: traceOf(page), at} : null;
  }, ms, JSON.stringify(text) + '\n' + traceOf(page).slice(-2000));
}

// The board cell (row from the bottom, col from the left) at its centre,
// y counted from the canvas's top as it is read back.
const cellCentre = (row, col) => [col * 50 + 20, 799 - (row * 50 + 20)];

test('the page is the game: title, canvas, focus, no border', async () => {
  assert.equal(await page.title(), 'Hello world!');
  const canvas = await page.$eval('#canvas', (c) => {
    const style = getComputedStyle(c);
    const box = c.getBoundingClientRect();
    return {width: c.width, height: c.height, shownWidth: box.width, shownHeight: box.height,
            focused: document.activeElement === c, outline: style.outlineStyle, border: style.borderTopWidth,
            padding: style.paddingTop};
  });
  assert.deepEqual(canvas, {width: 800, height: 800, shownWidth: 800, shownHeight: 800, focused: true,
                            outline: 'none', border: '0px', padding: '0px'});
});

test('the console gets the food line, then the first tick exactly', async () => {
  const {trace} = await traceUntil('SAS ');
  const food = /^num: ([0-9]|1[0-5])num_2: ([0-9]|1[0-5])\n/.exec(trace);
  assert.ok(food, trace);
  const tick = 'snaik: x=2, y=2\n' + rule + 'snaik: x=2, y=3\nTEST: 0\n';
  assert.equal(trace.slice(food[0].length, food[0].length + tick.length), tick);
  assert.deepEqual(page.errors, []);
});

test('ArrowLeft is traced, turns the head at the next tick, and arrows scroll nothing', async () => {
  const scroll = () => page.evaluate(() => [window.scrollX, window.scrollY]);
  assert.deepEqual(await scroll(), [0, 0]);
  // Wait until a tick has just ended, so the key falls well before the next.
  const {trace: start} = await traceUntil('SAS ');
  const ended = start.lastIndexOf('SAS ');
  const lineEnd = start.indexOf('\n', ended) + 1;
  await traceUntil('SAS ', lineEnd);
  const atKey = traceOf(page);
  await page.keyboard.press('ArrowLeft');
  const {at} = await traceUntil('goal_direction: 0\nGLUT_KEY_LEFT 100\n', atKey.length - 1);
  const before = replay(traceOf(page).slice(0, at));
  assert.deepEqual(before.faults, []);
  assert.equal(before.head[1], 2, 'the head went up column 2 until the key');

  // The next complete tick moves it left along its row.
  await traceUntil('SAS ', at);
  const turned = replay(traceOf(page));
  assert.deepEqual(turned.faults, []);
  assert.equal(turned.ticks, before.ticks + 1);
  assert.deepEqual(turned.head, [before.head[0], 1]);
  assert.deepEqual(turned.arrows, [100]);

  // Down, which would scroll the page down, steers only.
  await page.keyboard.press('ArrowDown');
  await traceUntil('GLUT_KEY_DOWN 103\n', at);
  assert.deepEqual(await scroll(), [0, 0]);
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
  // The frame and the trace are read at different moments: wait for a frame
  // that matches the trace's last complete tick.
  let shot;
  let state;
  await until(async () => {
    state = replay(traceOf(page));
    shot = await readCanvas(page);
    const again = replay(traceOf(page));
    if (again.ticks !== state.ticks) return false;
    const [hx, hy] = cellCentre(...state.head);
    const [fx, fy] = cellCentre(...state.food);
    return same(shot.at(hx, hy), white) && same(shot.at(fx, fy), green);
  }, 20000, 'a frame that shows the trace\'s board');
  assert.equal(shot.width, 800);
  assert.equal(shot.height, 800);

  // The 10-pixel gaps right of and above each cell stay black, away from
  // the score's corner.
  for (let row = 0; row < 15; ++row) {
    for (let col = 0; col < 12; ++col) {
      const [x, y] = cellCentre(row, col);
      assert.deepEqual(shot.at(x + 25, y), black, `gap right of (${row}, ${col})`);
      assert.deepEqual(shot.at(x, y - 25), black, `gap above (${row}, ${col})`);
    }
  }
  // The units digit, centred at x = 784 and 784 up from the bottom: with a
  // score a multiple of 100 it is a 0, all bars but the middle lit.
  const bars = {a: [0, 15], b: [8, 8], c: [8, -8], d: [0, -16], e: [-8, -8], f: [-8, 8], g: [0, 0]};
  for (const [name, [dx, dy]] of Object.entries(bars)) {
    const lit = greenAround(shot, 784 + dx, 799 - (784 + dy));
    assert.equal(lit, name !== 'g', `units digit, bar ${name}`);
  }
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

// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The page's other ways to play: a gamepad, emulated (navigator.getGamepads
// answered by the test, gamepadconnected fired), steers through the arrow
// keys' path, one key for each new direction, with hysteresis on its stick,
// starts a waiting game and, with A or Start, a new one after the end,
// which starts at once, as New game's does; a swipe
// steers before the finger lifts, one from the text below the board on a
// phone scrolls nothing, two fingers on the trace panel scroll it, and on a
// waiting page a swipe starts the game with its key and a tap without one
// (touch emulation is Chromium's: in Firefox those are skipped); and the
// sound: none, and no AudioContext, until the player turns it on, then one
// for each meal and one for the end, the choice remembered, none once it is
// turned off again, and a storage that throws loses only the remembering (Web Audio observed through an
// AudioContext that counts its oscillators).
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {browserName} from './support/browsers.mjs';
import {open, servedSite} from './support/pages.mjs';
import {until} from './support/waits.mjs';
import {replay, traceOf, traceUntil} from './support/trace.mjs';
import {playUntilOver} from './support/square.mjs';

const site = servedSite();
const viewport = {width: 1400, height: 820};
const keyLine = /^GLUT_KEY_(LEFT|UP|RIGHT|DOWN) \d+$/;
const arrowsOf = (page) => page.lines.filter((line) => keyLine.test(line)).map((line) => line.split(' ')[0].slice(9));

// An emulated gamepad with the standard mapping, set by setPad.
async function withGamepad(page) {
  await page.evaluateOnNewDocument(() => {
    const pad = {index: 0, id: 'test pad', connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                 buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
    Object.defineProperty(window, 'snakePad', {value: pad});
    Object.defineProperty(navigator, 'getGamepads', {value: () => [pad, null, null, null]});
  });
}

// The pad's buttons held down (all others up) and its left stick, then
// enough animation frames for the page to have polled it.
async function setPad(page, {buttons = [], stick = [0, 0]} = {}) {
  await page.evaluate(async (down, [x, y]) => {
    window.snakePad.buttons.forEach((button, i) => {
      button.pressed = down.includes(i);
      button.value = button.pressed ? 1 : 0;
    });
    window.snakePad.axes.splice(0, 2, x, y);
    if (!window.snakePadConnected) {
      window.snakePadConnected = true;
      window.dispatchEvent(new Event('gamepadconnected'));
    }
    for (let frame = 0; frame < 4; ++frame) await new Promise((resolve) => requestAnimationFrame(resolve));
  }, buttons, stick);
}

test('a gamepad steers with its D-pad and stick, one key for each new direction, and A starts a new game', async () => {
  const page = await open(site.browser, site.server.url, {viewport, firstFood: [3, 2], before: withGamepad});
  await traceUntil(page, 'SAS ');
  // [what the pad does, the arrows traced after it]
  const steps = [
    [{buttons: [15]}, ['RIGHT']],  // held over several frames: one key
    [{buttons: [15]}, ['RIGHT']],
    [{}, ['RIGHT']],
    [{buttons: [12]}, ['RIGHT', 'UP']],
    [{stick: [-0.9, 0.1]}, ['RIGHT', 'UP', 'LEFT']],  // the D-pad let go, the stick taken
    [{stick: [-0.35, 0.1]}, ['RIGHT', 'UP', 'LEFT']],  // within the hysteresis: still left
    [{stick: [-0.9, 0]}, ['RIGHT', 'UP', 'LEFT']],
    [{stick: [0.1, 0.2]}, ['RIGHT', 'UP', 'LEFT']],
    [{stick: [0.2, 0.8]}, ['RIGHT', 'UP', 'LEFT', 'DOWN']],  // the stick's y grows downwards
    [{buttons: [1]}, ['RIGHT', 'UP', 'LEFT', 'DOWN']],  // B steers nothing, and starts nothing in a game
  ];
  for (const [pad, arrows] of steps) {
    await setPad(page, pad);
    await until(() => arrowsOf(page).length >= arrows.length, 20000, `the arrows ${arrows}`);
    assert.deepEqual(arrowsOf(page), arrows, JSON.stringify(pad));
  }
  assert.equal(await page.evaluate(() => document.activeElement?.id), 'canvas');
  await setPad(page);
  await playUntilOver(page);
  const origin = await page.evaluate(() => performance.timeOrigin);
  // A: the page reloads at once, so no frames are waited for here.
  await page.evaluate(() => {
    window.snakePad.buttons[0] = {pressed: true, value: 1};
  });
  await until(() => page.evaluate((old) => performance.timeOrigin !== old &&
                                           window.snakePrinted.some((line) => line.startsWith('SAS ')), origin)
                        .catch(() => false), 20000, 'a new game after A');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('after game over, A, Start and New game each start the next game at once, with no wait for the player', async () => {
  // Held down with no frames waited for: the page reloads at once.
  const hold = (button) => (page) => page.evaluate((b) => {
    window.snakePad.buttons[b] = {pressed: true, value: 1};
  }, button);
  const cases = [
    ['A', hold(0)],
    ['Start', hold(9)],
    ['New game', (page) => page.keyboard.press('Enter')],  // the button has the focus
  ];
  for (const [what, press] of cases) {
    const page = await open(site.browser, site.server.url, {viewport, firstFood: [3, 2], before: withGamepad, waits: true});
    await until(() => page.$eval('#notice', (element) => element.textContent.startsWith('An arrow key')), 20000,
                `${what}: a load of its own waits for the player`);
    await setPad(page, {buttons: [9]});  // Start: the game begins
    await setPad(page);
    await playUntilOver(page);
    await until(() => page.evaluate(() => document.activeElement?.textContent === 'New game'), 20000, 'the game over');
    const origin = await page.evaluate(() => performance.timeOrigin);
    page.lines.length = 0;
    await press(page);
    await until(() => page.evaluate((old) => performance.timeOrigin !== old &&
                                             window.snakePrinted.some((line) => line.startsWith('SAS ')), origin)
                          .catch(() => false), 20000, `a new game after ${what}, ticking by itself`);
    assert.deepEqual(page.errors, [], what);
    await page.close();
  }
});

test('a waiting game starts on a D-pad direction, which is its first key', async () => {
  const page = await open(site.browser, site.server.url, {viewport, before: withGamepad, waits: true});
  await traceUntil(page, 'num: ');
  await setPad(page, {buttons: [15]});
  const {trace, at} = await traceUntil(page, 'SAS ');
  assert.deepEqual(trace.slice(0, at).split('\n').slice(1, 3), ['goal_direction: 0', 'GLUT_KEY_RIGHT 102']);
  assert.deepEqual(replay(trace.slice(0, at + 6)).head, [2, 3]);
  await page.close();
});

const touch = {skip: browserName !== 'chromium' && 'touch emulation is Chromium\'s'};

test('a swipe steers as soon as the finger has moved far enough, before it lifts', touch, async () => {
  const page = await open(site.browser, site.server.url,
                          {viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}});
  await traceUntil(page, 'SAS ');
  const box = await page.$eval('#canvas', (canvas) => {
    const {left, top, width, height} = canvas.getBoundingClientRect();
    return {x: left + width / 2, y: top + height / 2};
  });
  const {x, y} = box;
  await page.touchscreen.touchStart(x, y);
  await page.touchscreen.touchMove(x + 10, y);
  await page.touchscreen.touchMove(x + 40, y + 4);
  await until(() => arrowsOf(page).length >= 1, 20000, 'the swipe\'s key');
  // On the same way: no more keys; turned: the new way's, still before the lift.
  await page.touchscreen.touchMove(x + 80, y + 6);
  await page.touchscreen.touchMove(x + 120, y + 2);
  await page.touchscreen.touchMove(x + 120, y - 40);
  await until(() => arrowsOf(page).length >= 2, 20000, 'the turn\'s key');
  await page.touchscreen.touchEnd();
  assert.deepEqual(arrowsOf(page), ['RIGHT', 'UP']);
  await page.close();
});

test('on a phone a swipe from the text below the board steers and scrolls nothing', touch, async () => {
  const page = await open(site.browser, site.server.url,
                          {viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}});
  await traceUntil(page, 'SAS ');
  const where = () => page.evaluate(() => {
    const board = document.getElementById('canvas').getBoundingClientRect();
    const text = document.querySelector('#side p:last-of-type').getBoundingClientRect();
    return {scroll: [scrollX, scrollY], board: [board.left, board.top, board.width, board.height],
            text: [text.left + text.width / 2, text.top + text.height / 2]};
  });
  const before = await where();
  assert.ok(before.text[1] > before.board[1] + before.board[3], 'the text below the board');
  assert.ok(await page.evaluate(() => document.documentElement.scrollHeight > innerHeight), 'a page that could scroll');
  const [x, y] = before.text;
  await page.touchscreen.touchStart(x, y);
  for (let step = 1; step <= 10; ++step) await page.touchscreen.touchMove(x, y - 30 * step);
  await page.touchscreen.touchEnd();
  await until(() => arrowsOf(page).length >= 1, 20000, 'the swipe\'s key');
  assert.deepEqual(arrowsOf(page), ['UP']);
  const after = await where();
  assert.deepEqual([after.scroll, after.board], [before.scroll, before.board], 'nothing scrolled');
  await page.close();
});

test('on a phone two fingers on the trace panel scroll it and steer nothing', touch, async () => {
  const page = await open(site.browser, site.server.url,
                          {viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}});
  await until(() => page.$eval('#trace', (trace) => trace.scrollHeight > trace.clientHeight + 400), 30000,
              'a trace longer than its panel');
  const [x, y] = await page.$eval('#trace', (trace) => {
    trace.scrollTop = 0;
    const box = trace.getBoundingClientRect();
    return [box.left + box.width / 2, Math.min(box.bottom, innerHeight) - 20];
  });
  const scrolls = () => page.evaluate(() => [document.getElementById('trace').scrollTop, scrollY]);
  assert.deepEqual(await scrolls(), [0, 0]);
  const fingers = (dy) => [{x: x - 40, y: y + dy, id: 1}, {x: x + 40, y: y + dy, id: 2}];
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: fingers(0)});
  for (let step = 1; step <= 10; ++step) {
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: fingers(-15 * step)});
  }
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await until(async () => (await scrolls())[0] > 0, 20000, 'the trace panel scrolled');
  assert.equal((await scrolls())[1], 0, 'the page stays');
  assert.deepEqual(arrowsOf(page), []);
  await page.close();
});

for (const [name, move, lines] of [['a swipe, its key first', 60, ['goal_direction: 0', 'GLUT_KEY_RIGHT 102']],
                                   ['a tap, without a key', 0, []]]) {
  test(`on a phone a waiting game starts on ${name}`, touch, async () => {
    const page = await open(site.browser, site.server.url, {
      viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}, waits: true,
    });
    await traceUntil(page, 'num: ');
    const [x, y] = await page.$eval('#canvas', (canvas) => {
      const box = canvas.getBoundingClientRect();
      return [box.left + box.width / 2, box.top + box.height / 4];
    });
    await page.touchscreen.touchStart(x, y);
    if (move) await page.touchscreen.touchMove(x + move, y);
    await page.touchscreen.touchEnd();
    const {trace, at} = await traceUntil(page, 'SAS ');
    assert.deepEqual(trace.slice(0, at).split('\n').slice(1, 1 + lines.length + 1), [...lines, 'snaik: x=2, y=2']);
    await page.close();
  });
}

// Counts each AudioContext made and each oscillator started, in window.snakeAudio.
async function watchAudio(page) {
  await page.evaluateOnNewDocument(() => {
    const counts = {contexts: 0, tones: 0};
    Object.defineProperty(window, 'snakeAudio', {value: counts});
    const Original = window.AudioContext;
    window.AudioContext = class extends Original {
      constructor(...args) {
        super(...args);
        ++counts.contexts;
      }
      createOscillator() {
        const oscillator = super.createOscillator();
        const start = oscillator.start.bind(oscillator);
        oscillator.start = (...args) => {
          ++counts.tones;
          return start(...args);
        };
        return oscillator;
      }
    };
  });
}

const audio = (page) => page.evaluate(() => ({...window.snakeAudio,
                                              pressed: document.getElementById('sound').getAttribute('aria-pressed')}));
const meals = (page) => page.lines.filter((line) => line.startsWith('num: ')).length - 1;

test('sound only while the player has it on: then a tone for each meal and one for the end, remembered', async () => {
  // Off: a whole game, its meals and its end, and no AudioContext.
  const quiet = await open(site.browser, site.server.url, {viewport, firstFood: [3, 2], before: watchAudio});
  await traceUntil(quiet, 'SAS ');
  await playUntilOver(quiet);
  assert.ok(meals(quiet) >= 1);
  assert.deepEqual(await audio(quiet), {contexts: 0, tones: 0, pressed: 'false'});
  await quiet.close();

  // Turned on by the keyboard, Tab to the button and Space, while the game
  // waits (its first tick eats), and then started.
  const page = await open(site.browser, site.server.url, {viewport, firstFood: [3, 2], before: watchAudio, waits: true});
  await traceUntil(page, 'num: ');
  await until(() => page.evaluate(() => document.activeElement?.id === 'canvas'), 20000, 'the board focused');
  for (let tab = 0; tab < 4 && await page.evaluate(() => document.activeElement?.id !== 'sound'); ++tab) {
    await page.keyboard.press('Tab');
  }
  assert.deepEqual(await page.evaluate(() => {
    const button = document.activeElement;
    return [button.id, button.matches(':focus-visible'), getComputedStyle(button).outlineStyle];
  }), ['sound', true, 'solid'], 'the button reached by Tab, its focus seen');
  await page.keyboard.press(' ');
  assert.deepEqual(await audio(page), {contexts: 1, tones: 0, pressed: 'true'});
  await page.focus('#canvas');
  await page.keyboard.press('ArrowUp');
  await playUntilOver(page);
  await traceUntil(page, 'GAME OWER!!!');
  await until(async () => (await audio(page)).tones === meals(page) + 1, 20000,
              `a tone for each of ${meals(page)} meals and the end: ${JSON.stringify(await audio(page))}`);
  assert.deepEqual(page.errors, []);

  // Remembered: on after a reload, but no AudioContext before a gesture.
  page.lines.length = 0;  // the new load's own
  await page.reload({waitUntil: 'load'});
  await until(() => page.evaluate(() => window.snakePrinted.some((line) => line.startsWith('num: '))), 20000,
              'the program running');
  assert.deepEqual(await audio(page), {contexts: 0, tones: 0, pressed: 'true'});
  await page.keyboard.press('Shift');
  assert.equal((await audio(page)).contexts, 1, 'made on the first key');

  // Turned off again, with its AudioContext made: the meals and the end
  // that follow make no sound.
  await page.click('#sound');
  const off = await audio(page);
  assert.equal(off.pressed, 'false');
  assert.equal(await page.$eval('#sound', (button) => button.textContent), 'Sound: off');
  const mealsBefore = meals(page);
  await page.focus('#canvas');
  await page.keyboard.press('ArrowUp');  // the waiting game's start
  await playUntilOver(page);
  await traceUntil(page, 'GAME OWER!!!');
  assert.ok(meals(page) > mealsBefore, 'a meal with the sound off');
  assert.deepEqual(await audio(page), off, 'no tone with the sound off');
  await page.close();
});

test('a storage that throws loses only the remembering of the sound', async () => {
  const page = await open(site.browser, site.server.url, {viewport, before: async (p) => {
    await watchAudio(p);
    await p.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'localStorage', {get() { throw new DOMException('blocked', 'SecurityError'); }});
    });
  }});
  await traceUntil(page, 'SAS ');
  await page.click('#sound');
  assert.deepEqual(await audio(page), {contexts: 1, tones: 0, pressed: 'true'});
  assert.ok(traceOf(page).includes('SAS '));
  assert.deepEqual(page.errors, []);
  await page.close();
});

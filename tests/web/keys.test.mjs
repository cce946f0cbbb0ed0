// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The keys in the browser: the same keys write the same lines as the
// desktop build under X (tests/support/special_keys.tsv, which the desktop's
// end-to-end test checks too); only the keys that steer are kept from the
// browser, so F5 and Ctrl+R still start a new game and Page Down still
// scrolls, though GLUT has the key too; and a board that has lost the
// keyboard focus says so, and takes it back on a click.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {open, servedSite, visible} from './support/pages.mjs';
import {until} from './support/waits.mjs';
import {openingPattern, traceOf, traceUntil} from './support/trace.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const goal = 'goal_direction: D';

// [{name, key (the browser's), lines}] from the shared table.
function keyTable() {
  return readFileSync(join(here, '..', 'support', 'special_keys.tsv'), 'utf8').split('\n')
      .filter((line) => line && !line.startsWith('#'))
      .map((line) => line.split('\t'))
      .map(([name, , key, written]) => ({
        name, key, lines: written === '-' ? [] : written.split('|').map((part) => (part === 'goal' ? goal : part)),
      }));
}

// The key lines of the trace, in order, each goal left out.
function keyLines(page) {
  return page.lines.filter((line) => line.startsWith('goal_direction: ') || line.startsWith('GLUT_KEY_'))
      .map((line) => (line.startsWith('goal_direction: ') ? goal : line));
}

const site = servedSite();

async function startedGame() {
  const page = await open(site.browser, site.server.url, {viewport: {width: 1000, height: 820}});
  await traceUntil(page, 'SAS ');  // the first tick
  return page;
}

// Resolves once `page` has a new document, other than the one of
// `origin`, whose own game has ticked and whose board has the focus: asked
// of that document itself, since the old game's last ticks can reach the
// console after the key too.
async function newGame(page, origin) {
  await until(() => page.evaluate((old) => performance.timeOrigin !== old &&
                                           window.snakePrinted.some((line) => line.startsWith('SAS ')) &&
                                           document.activeElement?.id === 'canvas', origin)
                        .catch(() => false), 20000, 'a new page with a new game');
}

test('every key of the table writes the lines the desktop build writes', async () => {
  const page = await startedGame();
  // After each key F1, whose one line shows that the key before it has
  // written all of its. F5 starts a new game: its line comes before the
  // page reloads, and the next key goes to the new game.
  const table = keyTable();
  assert.ok(table.length >= 30, 'the table has every key');
  assert.ok(table.some((row) => row.key === 'F5'), 'F5 is in the table');
  const expected = [];
  const pressed = [];
  for (const row of table) {
    const before = keyLines(page).length;
    const origin = await page.evaluate(() => performance.timeOrigin);
    await page.keyboard.press(row.key);
    if (row.lines.length) {
      await until(() => keyLines(page).length >= before + row.lines.length, 20000, `${row.name}'s lines`);
    }
    if (row.key === 'F5') await newGame(page, origin);
    // A key the browser keeps a use of may take the focus from the board
    // (Firefox's F6 goes to the address bar): the player clicks it back.
    if (await visible(page, '#notice')) {
      await page.click('#canvas');
      await until(async () => !(await visible(page, '#notice')), 20000, `the focus back after ${row.name}`);
    }
    await page.keyboard.press('F1');
    for (const line of row.lines) {
      expected.push(line);
      pressed.push(row.name);
    }
    expected.push(goal);
    pressed.push(`F1 after ${row.name}`);
  }
  const goals = expected.filter((line) => line === goal).length;
  await until(() => keyLines(page).filter((line) => line === goal).length >= goals, 20000,
              'the keys\' lines:\n' + keyLines(page).join('\n'));
  const seen = keyLines(page);
  for (let i = 0; i < Math.max(seen.length, expected.length); ++i) {
    assert.equal(seen[i] ?? '(nothing)', expected[i] ?? '(nothing)', `line ${i} of the keys, for ${pressed[i]}`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('F5 and Ctrl+R start a new game, once the key\'s line is written', async () => {
  const page = await startedGame();
  for (const [name, press] of [['F5', () => page.keyboard.press('F5')], ['Ctrl+R', async () => {
    await page.keyboard.down('Control');  // a special key: its line
    await page.keyboard.press('r');  // a character: none, and the reload
    await page.keyboard.up('Control');
  }]]) {
    const origin = await page.evaluate(() => performance.timeOrigin);
    const from = page.lines.length;
    // No more frames, so none empties the program's output before the
    // reload: what reaches the console, the page wrote out itself.
    await page.evaluate(() => new Promise((resolve) => {
      const frame = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = () => 0;
      frame(() => frame(resolve));  // the frame loops' last frames have run
    }));
    await press();
    await newGame(page, origin);
    // The old game's last lines, then the new game's from its food line.
    const lines = page.lines.slice(from);
    const start = lines.findIndex((line) => line.startsWith('num: '));
    assert.deepEqual(lines.slice(0, start).filter((line) => /^(goal_direction|GLUT_KEY)/.test(line)),
                     [lines.slice(0, start).find((line) => line.startsWith('goal_direction: '))],
                     `${name}'s one line before the reload: ${lines.slice(0, start).join('|')}`);
    assert.ok(start >= 1, `${name}'s line came before the reload`);
    assert.match(lines.slice(start).map((line) => line + '\n').join(''), openingPattern());
  }
  await page.close();
});

test('Page Down scrolls a page taller than the window, an arrow does not, and both write their lines', async () => {
  // At 700 x 700 the trace panel is below the board, and the page scrolls.
  const page = await open(site.browser, site.server.url, {viewport: {width: 700, height: 700}});
  await traceUntil(page, 'SAS ');
  const scrolled = () => page.evaluate(() => window.scrollY);
  const frames = (count) => page.evaluate((n) => new Promise((resolve) => {
    const next = () => (n-- > 0 ? requestAnimationFrame(next) : resolve());
    next();
  }), count);
  assert.ok(await page.evaluate(() => document.scrollingElement.scrollHeight > innerHeight), 'a page that scrolls');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  assert.equal(await scrolled(), 0);
  let before = keyLines(page).length;
  await page.keyboard.press('ArrowDown');
  await until(() => keyLines(page).length >= before + 2, 20000, 'the arrow\'s lines');
  await frames(4);
  assert.equal(await scrolled(), 0, 'the arrow kept from the browser');
  before = keyLines(page).length;
  await page.keyboard.press('PageDown');
  await until(() => keyLines(page).length >= before + 1, 20000, 'Page Down\'s line');
  await until(async () => (await scrolled()) > 0, 20000, 'the page scrolled by Page Down');
  assert.deepEqual(keyLines(page).slice(-3), [goal, 'GLUT_KEY_DOWN 103', goal]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a board without the keyboard focus says so, ignores the arrows, and takes the focus back on a click', async () => {
  const page = await startedGame();
  assert.equal(await visible(page, '#notice'), false);
  await page.keyboard.press('Tab');
  await until(() => visible(page, '#notice'), 20000, 'the notice over the board');
  assert.match(await page.$eval('#notice', (notice) => notice.textContent), /focus/);
  const before = keyLines(page).length;
  await page.keyboard.press('ArrowLeft');
  await page.click('#notice');
  await until(async () => !(await visible(page, '#notice')), 20000, 'the notice gone');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  await page.keyboard.press('F1');
  await until(() => keyLines(page).length > before, 20000, 'F1\'s line');
  assert.deepEqual(keyLines(page).slice(before), [goal], 'the arrow pressed without the focus wrote nothing');
  await page.keyboard.press('ArrowLeft');
  await until(() => keyLines(page).includes('GLUT_KEY_LEFT 100'), 20000, 'the arrow steering again');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The pages as a player reads them: axe-core finds nothing wrong on either
// page, while the game runs, once the board has lost the focus and at game
// over; each page has its heading, description and language, and the
// window's title; a keyboard player sees where the focus is; at common
// window sizes the whole board and the side panel's first paragraph are in
// view, with nothing to scroll and no empty column; and the trace panel
// follows its end through a resize.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {open, servedSite, traceOf, traceUntil, until, visible} from './browser.mjs';
import {playUntilOver} from './square.mjs';

const site = servedSite();
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// axe-core's violations on the page as it is: [] when there are none, else
// one line for each, with the elements it found.
async function violations(page) {
  const found = await page.evaluate(`(() => {
    ${axeSource}
    return axe.run(document, {resultTypes: ['violations']}).then((results) =>
      results.violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', ')));
  })()`);
  return found;
}

test('axe-core finds no violation on the game\'s page as it waits, runs, without the focus and at game over',
     async () => {
  const page = await open(site.browser, site.server.url,
                          {viewport: {width: 1400, height: 820}, firstFood: [3, 2], waits: true});
  await until(() => visible(page, '#notice button').catch(() => false), 20000, 'the Start button');
  assert.deepEqual(await violations(page), [], 'while the game waits');
  await page.click('#sound');
  assert.deepEqual(await violations(page), [], 'with the sound on');
  await page.click('#notice button');
  await traceUntil(page, 'SAS ');
  assert.deepEqual(await violations(page), [], 'while the game runs');

  await page.evaluate(() => document.getElementById('trace').focus());
  await until(() => visible(page, '#notice'), 20000, 'the notice that the board lost the focus');
  assert.deepEqual(await violations(page), [], 'without the focus');

  await page.click('#canvas');
  await until(async () => !(await visible(page, '#notice')), 20000, 'the focus back on the board');
  await playUntilOver(page);
  await until(() => page.evaluate(() => document.activeElement.textContent === 'New game'), 20000, 'the game over');
  assert.deepEqual(await violations(page), [], 'at game over');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('axe-core finds no violation on the demo\'s page', async () => {
  const page = await open(site.browser, site.server.url + 'hello_polygon.html');
  await until(() => page.evaluate(() => window.Module && window.Module.calledRun), 20000, 'the demo to run');
  assert.deepEqual(await violations(page), []);
  await page.close();
});

test('each page has its heading, description and language, and the window\'s title', async () => {
  for (const [path, heading] of [['', 'snake_game'], ['hello_polygon.html', 'hello_polygon']]) {
    const page = await open(site.browser, site.server.url + path);
    const seen = await page.evaluate(() => ({
      title: document.title, lang: document.documentElement.lang,
      description: document.querySelector('meta[name="description"]')?.content ?? '',
      headings: [...document.querySelectorAll('h1')].map((h) => h.textContent),
    }));
    assert.equal(seen.title, 'Hello world!');
    assert.equal(seen.lang, 'en');
    assert.ok(seen.description.length >= 50, `a description that says something: "${seen.description}"`);
    assert.deepEqual(seen.headings, [heading]);
    assert.equal(await visible(page, 'h1'), true, 'the heading is seen');
    await page.close();
  }
});

test('after Tab and back the board shows a focus ring, outside its edge', async () => {
  const page = await open(site.browser, site.server.url, {viewport: {width: 1400, height: 820}});
  await traceUntil(page, 'SAS ');
  const ring = () => page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const style = getComputedStyle(canvas);
    return {focused: document.activeElement === canvas, style: style.outlineStyle,
            width: parseFloat(style.outlineWidth), offset: parseFloat(style.outlineOffset),
            border: style.borderTopWidth, padding: style.paddingTop};
  });
  await page.keyboard.press('Tab');
  assert.equal((await ring()).focused, false, 'Tab takes the focus off the board');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  const seen = await ring();
  assert.equal(seen.focused, true, 'Shift+Tab brings it back');
  assert.notEqual(seen.style, 'none');
  assert.ok(seen.width >= 2, `a ring ${seen.width} pixels wide`);
  assert.ok(seen.offset >= 0, 'drawn outside the canvas, whose edge the score\'s top bar lies on');
  assert.deepEqual([seen.border, seen.padding], ['0px', '0px']);
  await page.close();
});

// Width and height of the window, in CSS pixels.
const windows = [[1024, 768], [900, 700], [1400, 1000], [390, 844]];

for (const [width, height] of windows) {
  test(`at ${width} x ${height} the board and the first paragraph are in view, with no empty column`, async () => {
    const page = await open(site.browser, site.server.url, {viewport: {width, height}});
    await traceUntil(page, 'SAS ');
    const seen = await page.evaluate(() => {
      const box = (element) => {
        const r = element.getBoundingClientRect();
        return {left: r.left, top: r.top, right: r.right, bottom: r.bottom};
      };
      return {board: box(document.getElementById('canvas')), paragraph: box(document.querySelector('#side p')),
              sound: box(document.getElementById('sound')),
              side: box(document.getElementById('side')), scroll: [document.documentElement.scrollWidth, innerWidth]};
    });
    const inView = (b) => b.left >= 0 && b.top >= 0 && b.right <= width && b.bottom <= height;
    assert.ok(inView(seen.board), `the board at ${JSON.stringify(seen.board)}`);
    assert.ok(inView(seen.paragraph), `the first paragraph at ${JSON.stringify(seen.paragraph)}`);
    assert.ok(inView(seen.sound), `the Sound button at ${JSON.stringify(seen.sound)}`);
    assert.equal(seen.scroll[0], seen.scroll[1], 'nothing wider than the window');
    assert.ok(width - Math.max(seen.board.right, seen.side.right) <= 16, `an empty column: ${JSON.stringify(seen)}`);
    assert.ok(seen.board.right - seen.board.left >= Math.min(width, height) / 2, 'a board of a good size');
    await page.close();
  });
}

for (const [width, height] of windows) {
  test(`at ${width} x ${height} a waiting game's Start button is in view, and reached by Tab with a visible focus`,
       async () => {
         const page = await open(site.browser, site.server.url, {viewport: {width, height}, waits: true});
         await until(() => page.evaluate(() => document.activeElement?.id === 'canvas' &&
                                                document.querySelector('#notice button') !== null),
                     20000, 'the board focused and the Start button');
         assert.equal(await visible(page, '#notice button'), true, 'the Start button seen');
         const box = await page.$eval('#notice button', (button) => {
           const r = button.getBoundingClientRect();
           return [r.left, r.top, r.right, r.bottom];
         });
         assert.ok(box[0] >= 0 && box[1] >= 0 && box[2] <= width && box[3] <= height, `the Start button at ${box}`);
         await page.keyboard.press('Tab');
         assert.deepEqual(await page.evaluate(() => {
           const focused = document.activeElement;
           return [focused.textContent, focused.matches(':focus-visible'), getComputedStyle(focused).outlineStyle];
         }), ['Start', true, 'solid']);
         await page.close();
       });
}

test('the trace panel follows its end through resizes, and stays where the player scrolled', async () => {
  const page = await open(site.browser, site.server.url, {viewport: {width: 1400, height: 1000}});
  const panel = () => page.$eval('#trace', (element) => ({
    atEnd: element.scrollTop + element.clientHeight >= element.scrollHeight - 4,
    overflows: element.scrollHeight > element.clientHeight + 4,
    height: element.clientHeight,
  }));
  // The lines of two more ticks have reached the panel.
  const twoTicks = async () => {
    const {at} = await traceUntil(page, 'SAS ', traceOf(page).length);
    await traceUntil(page, 'SAS ', at + 1);
    await until(async () => {
      const text = await page.$eval('#trace', (element) => element.textContent);
      return text.split('SAS ').length - 1 === traceOf(page).split('SAS ').length - 1;
    }, 20000, 'the panel to show them');
  };
  await until(async () => (await panel()).overflows, 30000, 'a panel taller than its box');
  for (const [width, height] of [[1024, 768], [390, 844], [1400, 1000]]) {
    const before = (await panel()).height;
    await page.setViewport({width, height});
    await until(async () => (await panel()).height !== before, 20000, `the panel resized at ${width} x ${height}`);
    await twoTicks();
    assert.equal((await panel()).atEnd, true, `at its end after the resize to ${width} x ${height}`);
  }
  await page.$eval('#trace', (element) => { element.scrollTop = 0; });
  await twoTicks();
  assert.equal(await page.$eval('#trace', (element) => element.scrollTop), 0, 'scrolled up, the panel stays put');
  await page.setViewport({width: 1024, height: 768});
  await twoTicks();
  assert.equal(await page.$eval('#trace', (element) => element.scrollTop), 0, 'and after a resize too');
  await page.close();
});

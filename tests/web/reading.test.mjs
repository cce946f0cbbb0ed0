// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The pages as a player reads them: axe-core finds nothing wrong on either
// page, while the game runs, once the board has lost the focus and at game
// over; each page has its heading, description and language, and the
// window's title; a keyboard player sees where the focus is; at common
// window sizes the whole board and the side panel's first paragraph are in
// view, with nothing to scroll and no empty column; and the trace panel
// follows its end through resizes, one that comes just after new lines
// scrolled it, and one after game over, when no new line comes; the
// game-over message's buttons fit each of those windows, clear of the
// board, and Tab reaches each with its ring.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {gameOverMessage, open, servedSite, visible} from './support/pages.mjs';
import {until} from './support/waits.mjs';
import {traceOf, traceUntil} from './support/trace.mjs';
import {playUntilOver} from './support/square.mjs';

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

test('the trace\'s legend links to TRACE.md, served with the site and kept offline; the demo links back', async () => {
  const page = await open(site.browser, site.server.url, {viewport: {width: 1024, height: 768}});
  await traceUntil(page, 'SAS ');
  const legend = await page.$eval('#legend', (element) => ({
    text: element.textContent, href: element.querySelector('a')?.href,
    above: element.nextElementSibling?.id, bottom: element.getBoundingClientRect().bottom,
    panel: document.getElementById('trace').getBoundingClientRect().top,
  }));
  for (const line of ['num: 11num_2: 8', 'SAS 0', 'TEST: 0x']) assert.ok(legend.text.includes(line), line);
  assert.deepEqual([legend.href, legend.above], [site.server.url + 'TRACE.md', 'trace']);
  assert.ok(legend.bottom <= legend.panel, 'over the panel');
  assert.equal(await visible(page, '#legend a'), true);
  const served = await page.evaluate(async () => {
    const response = await fetch('TRACE.md');
    return {type: response.headers.get('content-type'), text: await response.text()};
  });
  assert.equal(served.type, 'text/plain; charset=utf-8', 'shown as text, not offered as a download');
  assert.equal(served.text, readFileSync(new URL('../../docs/TRACE.md', import.meta.url), 'utf8'));
  // In the service worker's set of the site's files, with the rest.
  await until(() => page.evaluate(async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('snake-site-') && await (await caches.open(name)).match(new URL('TRACE.md', location.href).href)) {
        return true;
      }
    }
    return false;
  }), 30000, 'TRACE.md kept offline');
  await page.close();

  const demo = await open(site.browser, site.server.url + 'hello_polygon.html');
  const back = await demo.$eval('main a', (link) => link.href);
  assert.equal(back, site.server.url);
  assert.equal(await visible(demo, 'main a'), true);
  await demo.close();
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

// The trace panel's scroll: at its end, taller than its box, its height.
function tracePanel(page) {
  return page.$eval('#trace', (element) => ({
    atEnd: element.scrollTop + element.clientHeight >= element.scrollHeight - 4,
    overflows: element.scrollHeight > element.clientHeight + 4,
    height: element.clientHeight,
  }));
}

test('the trace panel follows its end through resizes, and stays where the player scrolled', async () => {
  const page = await open(site.browser, site.server.url, {viewport: {width: 1400, height: 1000}});
  const panel = () => tracePanel(page);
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
    await until(async () => (await panel()).atEnd, 5000,
                `the panel at its end after the resize to ${width} x ${height}`);
  }
  await page.$eval('#trace', (element) => { element.scrollTop = 0; });
  await twoTicks();
  assert.equal(await page.$eval('#trace', (element) => element.scrollTop), 0, 'scrolled up, the panel stays put');
  await page.setViewport({width: 1024, height: 768});
  await twoTicks();
  assert.equal(await page.$eval('#trace', (element) => element.scrollTop), 0, 'and after a resize too');
  await page.close();
});

test('the trace panel follows its end when it shrinks just after new lines scrolled it', async () => {
  const page = await open(site.browser, site.server.url, {viewport: {width: 1400, height: 1000}});
  await until(async () => (await tracePanel(page)).overflows, 30000, 'a panel taller than its box');
  // A line of the test's own goes to the panel in the next frame, which
  // scrolls it to its new end; the scroll's event comes in the frame after.
  // In between, as a resize of the window may, the panel gets shorter: in a
  // task after the frame, once its resize observations are done.
  const shrunk = await page.evaluate(() => new Promise((resolve) => {
    const trace = document.getElementById('trace');
    window.Module.print('a line of the test\'s');
    requestAnimationFrame(() => setTimeout(() => {
      const shown = trace.textContent.split('\n').includes('a line of the test\'s');
      const atEnd = trace.scrollTop + trace.clientHeight >= trace.scrollHeight - 4;
      const height = trace.clientHeight;
      trace.style.maxHeight = `${height - 100}px`;
      resolve({shown, atEnd, height});
    }));
  }));
  assert.deepEqual([shrunk.shown, shrunk.atEnd], [true, true], 'the line shown, the panel at its end');
  await until(async () => (await tracePanel(page)).height < shrunk.height - 50, 5000, 'the panel shorter');
  await until(async () => (await tracePanel(page)).atEnd, 5000, 'the panel at its end once shorter');
  // And it goes on following: the next tick's lines are at its end too.
  const ticks = (text) => text.split('SAS ').length - 1;
  const {trace, at} = await traceUntil(page, 'SAS ', traceOf(page).length);
  await until(async () => ticks(await page.$eval('#trace', (element) => element.textContent)) >=
              ticks(trace.slice(0, at + 4)), 20000, 'the next tick in the panel');
  await until(async () => (await tracePanel(page)).atEnd, 5000, 'the panel at its end after the next tick');
  await page.close();
});

test('after game over, when no new line comes, the trace panel is at its end after each resize', async () => {
  const page = await open(site.browser, site.server.url, {viewport: {width: 1400, height: 1000}, firstFood: [3, 2]});
  await playUntilOver(page);
  await until(async () => /^Game over\./.test(await page.$eval('#notice', (element) => element.textContent)), 20000,
              'the game-over notice');
  // Every line of the game in the panel, and the panel at its end.
  await until(async () => {
    const text = await page.$eval('#trace', (element) => element.textContent);
    return text.endsWith(traceOf(page).slice(-200)) && (await tracePanel(page)).atEnd;
  }, 20000, 'the panel at the trace\'s end');
  assert.equal((await tracePanel(page)).overflows, true, 'a panel taller than its box');
  // Each a shorter panel: a taller one keeps its end in view by itself.
  for (const [width, height] of [[1024, 768], [900, 700]]) {
    const before = (await tracePanel(page)).height;
    await page.setViewport({width, height});
    await until(async () => (await tracePanel(page)).height !== before, 20000,
                `the panel resized at ${width} x ${height}`);
    assert.ok((await tracePanel(page)).height < before, `a shorter panel at ${width} x ${height}`);
    await until(async () => (await tracePanel(page)).atEnd, 5000,
                `the panel at its end after the resize to ${width} x ${height}`);
  }
  await page.close();
});

test('the game-over message\'s buttons fit every window beside or below the board, reached by Tab with a ring',
     async () => {
  const page = await open(site.browser, site.server.url, {viewport: {width: 1400, height: 1000}, firstFood: [3, 2]});
  await playUntilOver(page);
  assert.deepEqual((await gameOverMessage(page)).buttons, ['Watch', 'Share', 'New game']);
  for (const [width, height] of windows) {
    await page.setViewport({width, height});
    await until(() => page.evaluate((w) => innerWidth === w, width), 20000, `the window at ${width} x ${height}`);
    const seen = await page.evaluate(() => {
      const box = (element) => {
        const r = element.getBoundingClientRect();
        return {left: r.left, top: r.top, right: r.right, bottom: r.bottom};
      };
      return {board: box(document.getElementById('canvas')),
              buttons: [...document.querySelectorAll('#notice button')].map(box),
              scroll: [document.documentElement.scrollWidth, innerWidth]};
    });
    const where = `at ${width} x ${height}: ${JSON.stringify(seen)}`;
    assert.equal(seen.scroll[0], seen.scroll[1], `nothing wider than the window ${where}`);
    for (const button of seen.buttons) {
      assert.ok(button.left >= 0 && button.right <= width, `a button across the window's edge ${where}`);
      const overBoard = button.left < seen.board.right && button.right > seen.board.left &&
                        button.top < seen.board.bottom && button.bottom > seen.board.top;
      assert.ok(!overBoard, `a button over the board ${where}`);
    }
  }
  // New game has the focus; Shift+Tab goes back through Share and Watch, each with its ring.
  for (const label of ['Share', 'Watch']) {
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.deepEqual(await page.evaluate(() => {
      const focused = document.activeElement;
      return [focused.textContent, focused.matches(':focus-visible'), getComputedStyle(focused).outlineStyle];
    }), [label, true, 'solid']);
  }
  await page.close();
});

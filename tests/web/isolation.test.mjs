// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The site on any host: with the two isolation headers, without them (the
// game's page isolates itself through its service worker and reloads once,
// the demo needs no isolation), from a file, with service workers turned off
// and without WebGL. What the player sees is tested: the element at the
// centre of the board or of the message.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {pathToFileURL} from 'node:url';
import {join} from 'node:path';
import {launch, open, readCanvas, serve, siteDir, traceOf, until, visible} from './browser.mjs';

const rule = '\n-------------------------------\n';
let headers;
let plain;
let browser;

before(async () => {
  headers = await serve();
  plain = await serve({isolated: false});
  browser = await launch();
});

after(async () => {
  await browser?.close();
  headers?.stop();
  plain?.stop();
});

// The game's first tick, as the trace shows it, and the board on screen.
async function expectGameRuns(page) {
  await until(() => traceOf(page).includes('SAS '), 20000, 'the first tick').catch(async (error) => {
    const status = await page.$eval('#status', (element) => element.textContent).catch(() => '');
    throw new Error(error.message + '; the page says: ' + status + '\n' + traceOf(page));
  });
  const trace = traceOf(page);
  const food = /^num: ([0-9]|1[0-5])num_2: ([0-9]|1[0-5])\n/.exec(trace);
  assert.ok(food, trace);
  const tick = 'snaik: x=2, y=2\n' + rule + 'snaik: x=2, y=3\nTEST: 0\n';
  assert.equal(trace.slice(food[0].length, food[0].length + tick.length), tick);
  assert.equal(await visible(page, '#canvas'), true, 'the board is what the player sees');
  assert.equal(await visible(page, '#status'), false);
  assert.deepEqual(page.errors, []);
}

test('with the headers the game runs isolated, without a service worker', async () => {
  const page = await open(browser, headers.url);
  await expectGameRuns(page);
  assert.deepEqual(await page.evaluate(() => [self.crossOriginIsolated, !!navigator.serviceWorker.controller]),
                   [true, false]);
  await page.close();
});

test('without the headers the game isolates itself with one reload, then runs', async () => {
  const page = await browser.newPage();
  page.lines = [];
  page.errors = [];
  page.on('console', (message) => {
    if (message.type() === 'log') page.lines.push(message.text());
    if (message.type() === 'error') page.errors.push(message.text());
  });
  page.on('pageerror', (error) => page.errors.push(String(error)));
  let documents = 0;
  page.on('framenavigated', (frame) => { if (frame === page.mainFrame()) ++documents; });
  await page.goto(plain.url, {waitUntil: 'load'});
  await expectGameRuns(page);
  assert.deepEqual(await page.evaluate(() => [self.crossOriginIsolated, !!navigator.serviceWorker.controller]),
                   [true, true]);
  assert.equal(documents, 2, 'the first load and one reload');
  await page.close();

  // A later visit is isolated from the start, by the worker already in place.
  const again = await open(browser, plain.url);
  let loads = 0;
  again.on('framenavigated', (frame) => { if (frame === again.mainFrame()) ++loads; });
  await expectGameRuns(again);
  assert.equal(loads, 0, 'no reload');
  await again.close();
});

test('the demo runs on a host without the headers, with no worker and no isolation', async () => {
  const server = await serve({isolated: false});  // no service worker was ever registered there
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    window.workersStarted = 0;
    const Original = window.Worker;
    window.Worker = function (...args) {
      ++window.workersStarted;
      return new Original(...args);
    };
  });
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(String(error)));
  await page.goto(server.url + 'hello_polygon.html', {waitUntil: 'load'});
  await until(async () => {
    const shot = await readCanvas(page);
    return shot.width === 400 && shot.at(210, 140).every((v) => v === 255);
  }, 20000, 'the triangle');
  assert.equal(await visible(page, '#canvas'), true);
  assert.equal(await page.evaluate(() => self.crossOriginIsolated), false);
  assert.equal(await page.evaluate(() => window.workersStarted), 0);
  assert.deepEqual(page.errors, []);
  await page.close();
  server.stop();
});

// Where the game cannot run, the reason takes the board's place.
async function expectMessage(page, pattern) {
  const shown = await until(async () => (await visible(page, '#status')) &&
                            page.$eval('#status', (status) => status.textContent), 10000, 'the message');
  assert.match(shown, pattern);
  assert.equal(await visible(page, '#canvas'), false, 'no empty board');
  const box = await page.$eval('#status', (status) => {
    const r = status.getBoundingClientRect();
    return {top: r.top, bottom: r.bottom};
  });
  assert.ok(box.top >= 0 && box.bottom <= 820, 'the message is in view');
  assert.deepEqual(page.lines ?? [], [], 'nothing ran');
}

test('opened from a file, the game says why it cannot run', async () => {
  const page = await open(browser, pathToFileURL(join(siteDir, 'index.html')).href,
                          {viewport: {width: 1000, height: 820}});
  await expectMessage(page, /file:\/\//);
  await page.close();
});

test('with service workers turned off and no headers, the game says why', async () => {
  // An origin of its own, where no service worker was ever registered.
  const server = await serve({isolated: false});
  const page = await browser.newPage();
  await page.setViewport({width: 1000, height: 820});
  await page.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });
  page.lines = [];
  page.on('console', (message) => { if (message.type() === 'log') page.lines.push(message.text()); });
  await page.goto(server.url, {waitUntil: 'load'});
  await expectMessage(page, /service workers/);
  await page.close();
  server.stop();
});

test('without WebGL each page says so', async () => {
  for (const path of ['', 'hello_polygon.html']) {
    const page = await browser.newPage();
    await page.setViewport({width: 1000, height: 820});
    await page.evaluateOnNewDocument(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return /webgl/.test(type) ? null : getContext.call(this, type, ...rest);
      };
    });
    page.lines = [];
    page.on('console', (message) => { if (message.type() === 'log') page.lines.push(message.text()); });
    await page.goto(headers.url + path, {waitUntil: 'load'});
    await expectMessage(page, /WebGL/);
    await page.close();
  }
});

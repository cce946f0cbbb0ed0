// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The site on any host: with the two isolation headers, without them (the
// game's page isolates itself through its service worker and reloads once,
// the demo needs no isolation), from a file, with service workers turned off
// and without WebGL; and a site published with one of its files missing or
// changed, whose service worker cannot keep it (on a host with the headers
// the game plays all the same, on one without the page names the file). What
// the player sees is tested: the element at the centre of the board or of
// the message.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {pathToFileURL} from 'node:url';
import {readFileSync, rmSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {siteDir} from './support/paths.mjs';
import {serve} from './support/server.mjs';
import {open, servedSite, visible} from './support/pages.mjs';
import {until} from './support/waits.mjs';
import {openingPattern, traceOf} from './support/trace.mjs';
import {readCanvas} from './support/canvas.mjs';
import {copySite} from './support/deploy.mjs';

const site = servedSite();  // with the headers
let plain;  // the same site without them
before(async () => {
  plain = await serve({isolated: false});
});
after(() => plain?.stop());

// The game's first tick, as the trace shows it, and the board on screen.
async function expectGameRuns(page) {
  await until(() => traceOf(page).includes('SAS '), 20000, 'the first tick').catch(async (error) => {
    const status = await page.$eval('#status', (element) => element.textContent).catch(() => '');
    throw new Error(error.message + '; the page says: ' + status + '\n' + traceOf(page));
  });
  assert.match(traceOf(page), openingPattern(), traceOf(page));
  assert.equal(await visible(page, '#canvas'), true, 'the board is what the player sees');
  assert.equal(await visible(page, '#status'), false);
  assert.deepEqual(page.errors, []);
}

test('with the headers the game runs isolated, without a service worker', async () => {
  const page = await open(site.browser, site.server.url);
  await expectGameRuns(page);
  assert.deepEqual(await page.evaluate(() => [self.crossOriginIsolated, !!navigator.serviceWorker.controller]),
                   [true, false]);
  await page.close();
});

test('without the headers the game isolates itself with one reload, then runs', async () => {
  let documents = 0;
  const page = await open(site.browser, plain.url, {
    before: async (opened) => opened.on('framenavigated', (frame) => { if (frame === opened.mainFrame()) ++documents; }),
  });
  await expectGameRuns(page);
  assert.deepEqual(await page.evaluate(() => [self.crossOriginIsolated, !!navigator.serviceWorker.controller]),
                   [true, true]);
  assert.equal(documents, 2, 'the first load and one reload');
  await page.close();

  // A later visit is isolated from the start, by the worker already in place.
  const again = await open(site.browser, plain.url);
  let loads = 0;
  again.on('framenavigated', (frame) => { if (frame === again.mainFrame()) ++loads; });
  await expectGameRuns(again);
  assert.equal(loads, 0, 'no reload');
  await again.close();
});

test('the demo runs on a host without the headers, with no worker and no isolation', async () => {
  const server = await serve({isolated: false});  // no service worker was ever registered there
  const page = await open(site.browser, server.url + 'hello_polygon.html', {
    before: (opened) => opened.evaluateOnNewDocument(() => {
      // The program's workers, each from a script of the site (the page's
      // own, which readies the GPU, runs from a blob).
      window.workersStarted = 0;
      const Original = window.Worker;
      window.Worker = function (...args) {
        if (!String(args[0]).startsWith('blob:')) ++window.workersStarted;
        return new Original(...args);
      };
    }),
  });
  await until(async () => {
    const shot = await readCanvas(page);
    return shot.width === 400 && shot.at(210, 140).every((v) => v === 255);
  }, 20000, 'the triangle');
  assert.equal(await visible(page, '#canvas'), true);
  assert.equal(await page.evaluate(() => self.crossOriginIsolated), false);
  assert.equal(await page.evaluate(() => window.workersStarted), 0);
  assert.deepEqual(page.errors, []);
  await page.close();
  await server.stop();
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
  assert.deepEqual(page.lines, [], 'nothing ran');
}

test('opened from a file, the game says why it cannot run', async () => {
  const page = await open(site.browser, pathToFileURL(join(siteDir, 'index.html')).href,
                          {viewport: {width: 1000, height: 820}});
  await expectMessage(page, /file:\/\//);
  await page.close();
});

test('with service workers turned off and no headers, the game says why', async () => {
  // An origin of its own, where no service worker was ever registered.
  const server = await serve({isolated: false});
  const page = await open(site.browser, server.url, {
    viewport: {width: 1000, height: 820},
    before: (opened) => opened.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; }),
  });
  await expectMessage(page, /service workers/);
  await page.close();
  await server.stop();
});

test('without WebGL each page says so', async () => {
  for (const path of ['', 'hello_polygon.html']) {
    const page = await open(site.browser, site.server.url + path, {
      viewport: {width: 1000, height: 820},
      before: (opened) => opened.evaluateOnNewDocument(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
          return /webgl/.test(type) ? null : getContext.call(this, type, ...rest);
        };
      }),
    });
    await expectMessage(page, /WebGL/);
    await page.close();
  }
});

// A site published not quite whole: a file of its list gone (a forgotten
// file, a deploy half done), or not the bytes its list gives (a byte
// changed, a stale copy). Its service worker cannot keep it, and a first
// visit must not wait on that worker for good.
const spoilt = {
  'a listed file missing': {spoil: (dir) => ['', '.br', '.gz'].forEach((suffix) => rmSync(join(dir, 'TRACE.md' + suffix))),
                            said: /the server answers 404 for TRACE\.md/},
  'a file changed': {
    spoil: (dir) => {
      const file = join(dir, 'start.js');
      const text = readFileSync(file, 'utf8');
      assert.ok(text.includes('cannot run here'), 'the words to change');
      writeFileSync(file, text.replace('cannot run here', 'cannot run herE'));
      for (const suffix of ['.br', '.gz']) rmSync(file + suffix);
    },
    said: /start\.js is not the file that site\.json lists/,
  },
};

for (const [what, {spoil, said}] of Object.entries(spoilt)) {
  test(`a first visit to a site with ${what} plays with the headers, and says which file without`, async () => {
    const copy = copySite();
    spoil(copy.dir);
    // Each on an origin of its own, where no service worker was ever registered.
    const withHeaders = await serve({site: copy.dir});
    const without = await serve({site: copy.dir, isolated: false});
    try {
      const page = await open(site.browser, withHeaders.url);
      await expectGameRuns(page);
      // Its worker gave up, and kept nothing.
      await until(() => page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return !registration?.installing && !registration?.active;
      }), 20000, 'the service worker given up');
      assert.deepEqual(await page.evaluate(() => caches.keys()), []);
      await page.close();

      const plain = await open(site.browser, without.url, {viewport: {width: 1000, height: 820}});
      await expectMessage(plain, said);
      await plain.close();
    } finally {
      await withHeaders.stop();
      await without.stop();
      copy.remove();
    }
  });
}

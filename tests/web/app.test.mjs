// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The browser game as an app: Chromium finds it installable on a host with
// the isolation headers and on one without; its manifest and icons are as
// a home screen wants them; after one visit it loads and plays with the
// server gone and with the device offline, by the page's word and the
// service worker's own; a deployed change is in use within two loads, and
// a page never runs on old and new files mixed; and offline with nothing kept, the page says so in plain words.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {siteDir} from './support/paths.mjs';
import {serve} from './support/server.mjs';
import {browserName, launch} from './support/browsers.mjs';
import {open, siteKept, startNow} from './support/pages.mjs';
import {until} from './support/waits.mjs';
import {replay, traceOf, traceUntil} from './support/trace.mjs';
import {readFrame} from './support/canvas.mjs';
import {copySite, deploy} from './support/deploy.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => browser?.close());

const chromiumOnly = browserName !== 'chromium' && 'the installability check is Chromium\'s';

// The game runs: its first tick traced, and the head drawn where it says.
async function plays(page) {
  await traceUntil(page, 'SAS ');
  await until(async () => {
    const {trace, shot} = await readFrame(page);
    const state = replay(trace);
    if (state.ticks < 1) return false;
    const [row, col] = state.head;
    const seen = shot.at(col * shot.width / 16 + 20 * shot.width / 800, shot.height - 1 - (row * shot.height / 16 + 20 * shot.height / 800));
    return seen.every((v) => v >= 253);
  }, 20000, 'the head drawn where the trace has it');
}

// Takes the device offline, as far as the browser lets a test: the page, as
// its browser emulates it (navigator.onLine false, no request leaves it),
// and in Chromium the page's service worker too, through the worker's own
// target, so that the worker sees itself offline as on a phone in flight
// mode. Resolves to a function that brings the worker back online.
async function goOffline(page, server) {
  await page.setOfflineMode(true);
  // WebDriver BiDi takes only browsing contexts offline, and evaluates
  // nothing in a service worker's realm: Firefox's worker is left online (a
  // worker made to answer from its set only while it saw itself online
  // still served the game there with every context offline), so this part
  // is Chromium's alone.
  if (browserName !== 'chromium') return async () => {};
  const target = await browser.waitForTarget(
      (candidate) => candidate.type() === 'service_worker' && candidate.url().startsWith(server.url), {timeout: 30000});
  const session = await target.createCDPSession();
  const conditions = {latency: 0, downloadThroughput: -1, uploadThroughput: -1};
  await session.send('Network.emulateNetworkConditions', {offline: true, ...conditions});
  assert.equal(await (await target.worker()).evaluate(() => navigator.onLine), false, 'the worker sees itself offline');
  // A worker that has ended since has nothing to bring back.
  return () => session.send('Network.emulateNetworkConditions', {offline: false, ...conditions})
    .then(() => session.detach()).catch(() => {});
}

for (const isolated of [true, false]) {
  test(`Chromium finds the game installable on a host ${isolated ? 'with' : 'without'} the isolation headers`, {
    skip: chromiumOnly,
  }, async () => {
    const server = await serve({isolated});
    const page = await open(browser, server.url);
    await plays(page);
    await siteKept(page);
    const session = await page.createCDPSession();
    const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    await page.close();
    await server.stop();
  });
}

test('the manifest names the game and its icons, served as a web app manifest', async () => {
  const server = await serve();
  const page = await open(browser, server.url);
  const href = await page.$eval('link[rel="manifest"]', (link) => link.href);
  const fetched = await page.evaluate(async (url) => {
    const response = await fetch(url);
    return {type: response.headers.get('content-type'), text: await response.text()};
  }, href);
  assert.equal(fetched.type, 'application/manifest+json');
  const manifest = JSON.parse(fetched.text);
  assert.equal(manifest.name, 'snake_game');
  assert.ok(manifest.short_name && manifest.description, 'a short name and a description');
  assert.deepEqual([manifest.start_url, manifest.scope, manifest.display], ['./', './', 'standalone']);
  const theme = await page.$eval('meta[name="theme-color"]', (meta) => meta.content);
  const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  assert.equal(manifest.theme_color, theme);
  assert.equal(manifest.background_color, theme);
  assert.equal(background, 'rgb(32, 32, 32)', 'the page\'s own colour');
  // Each PNG as it says: its size in its header.
  const pngs = manifest.icons.filter((icon) => icon.type === 'image/png');
  for (const icon of pngs) {
    const bytes = readFileSync(join(siteDir, icon.src));
    assert.equal(bytes.toString('latin1', 1, 4), 'PNG', icon.src);
    assert.equal(`${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`, icon.sizes, icon.src);
  }
  const sizes = (purpose) => pngs.filter((icon) => icon.purpose.split(' ').includes(purpose)).map((icon) => icon.sizes);
  assert.deepEqual(sizes('any').sort(), ['192x192', '512x512']);
  assert.deepEqual(sizes('maskable'), ['512x512']);
  await page.close();
  await server.stop();
});

test('after one visit the game loads and plays with the server gone', async () => {
  const server = await serve();
  const page = await open(browser, server.url);
  await plays(page);
  await siteKept(page);
  await server.stop();
  const again = await open(browser, server.url);
  await plays(again);
  assert.equal(await again.evaluate(() => self.crossOriginIsolated), true);
  assert.deepEqual(again.errors, []);
  await again.close();
  await page.close();
});

test('after one visit the game loads and plays with the device offline, on a host without the headers', async () => {
  const server = await serve({isolated: false});
  const page = await open(browser, server.url);
  await plays(page);  // after the isolating reload
  await siteKept(page);
  // The device offline, and the server gone too, since in Firefox the
  // service worker's own requests still go out.
  const online = await goOffline(page, server);
  await server.stop();
  page.lines.length = 0;
  // A new load (Chromium's protocol reload would go round the worker).
  await page.goto(startNow(server.url), {waitUntil: 'load'});
  await plays(page);
  assert.deepEqual(await page.evaluate(() => [self.crossOriginIsolated, navigator.onLine]), [true, false]);
  assert.equal(await page.evaluate(() => fetch('not-kept.txt').then(() => 'reached', () => 'offline')), 'offline',
               'the network is offline indeed');
  await online();
  await page.close();
});

test('a deployed change is in use within two loads, never beside the old files', async () => {
  const site = copySite();
  const server = await serve({site: site.dir});
  try {
    const first = await open(browser, server.url);
    await plays(first);
    await siteKept(first);
    await first.close();
    // A new heading and, in another file, a mark of the new start-up.
    const build = deploy(site.dir, {
      'index.html': (text) => text.replace('<h1>snake_game</h1>', '<h1>snake_game, changed</h1>'),
      'start.js': (text) => text.replace('const canvas =', 'window.changedStart = true;\nconst canvas ='),
    });
    const seen = [];
    for (let load = 1; load <= 2; ++load) {
      const page = await open(browser, server.url);
      await plays(page);
      seen.push(await page.evaluate(() => [document.querySelector('h1').textContent, window.changedStart === true]));
      // The new files, fetched meanwhile and in use once the old ones have gone, are for the next load.
      await until(() => page.evaluate(async (name) =>
        (await caches.keys()).filter((set) => set.startsWith('snake-site-')).join() === name, `snake-site-${build}`),
      30000, 'the new files in use');
      await page.close();
    }
    for (const [heading, started] of seen) {
      assert.equal(heading === 'snake_game, changed', started, `one set of files: ${heading}, ${started}`);
    }
    assert.deepEqual(seen.at(-1), ['snake_game, changed', true], `loads: ${JSON.stringify(seen)}`);
  } finally {
    await server.stop();
    site.remove();
  }
});

test('offline with nothing kept, the page says so in plain words and advises no reload', async () => {
  const server = await serve();
  const page = await open(browser, server.url);
  await plays(page);
  await siteKept(page);
  await page.evaluate(async () => {
    for (const name of await caches.keys()) await caches.delete(name);
  });
  const online = await goOffline(page, server);
  await server.stop();
  await page.goto(startNow(server.url), {waitUntil: 'load'});
  const said = await page.evaluate(() => document.body.textContent);
  assert.match(said, /network cannot be reached/);
  assert.doesNotMatch(said, /reload/i);
  assert.deepEqual(traceOf(page).includes('SAS '), true, 'the game ran before');
  await online();
  await page.close();
});

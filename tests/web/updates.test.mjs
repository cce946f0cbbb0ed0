// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// How the offline copy follows the server, on a host with validators (ETag,
// Last-Modified) and on one without, which the browser cannot ask whether
// its copy is current: a warm load with nothing changed asks the server
// for one small file, the service worker's script, there and on hosts
// without the isolation headers too; a deployed change is in
// use by the second load, with only the changed files fetched; a file
// whose bytes are not those its build's list gives is never kept; and
// neither is a build whose list names another (a deploy half done).
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {cpSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {request} from 'node:http';
import {join} from 'node:path';
import {serve} from './support/server.mjs';
import {launch} from './support/browsers.mjs';
import {open} from './support/pages.mjs';
import {until} from './support/waits.mjs';
import {traceUntil} from './support/trace.mjs';
import {copySite, deploy} from './support/deploy.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => browser?.close());

const hosts = [{validators: true, host: 'a host with validators'}, {validators: false, host: 'a host without'}];

// The responses of `server` from its `from`th on.
const since = (server, from) => server.requests.slice(from).map(({path, status, bytes}) => ({path, status, bytes}));

// The sets of the site kept by the page's service worker, by name.
const setsOf = (page) => page.evaluate(async () =>
  (await caches.keys()).filter((name) => name.startsWith('snake-site-')).sort());

// The game's page loaded until its first tick, with the service worker in
// charge and one set of the site kept.
async function load(url) {
  const page = await open(browser, url);
  await traceUntil(page, 'SAS ');
  await until(async () => (await setsOf(page)).length === 1 && page.evaluate(async () =>
    (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated'), 30000,
  'the service worker and its copy of the site');
  return page;
}

// Until the browser has asked `server` for the worker's script since its
// `from`th response, as it does on every load the worker answers, and no
// new worker is installing: the look for changes is over.
async function looked(page, server, from) {
  await until(async () => since(server, from).some(({path}) => path === '/sw.js') &&
                          page.evaluate(async () => !(await navigator.serviceWorker.getRegistration()).installing),
  30000, 'the browser\'s look at the service worker');
}

const heading = (page) => page.$eval('h1', (h1) => h1.textContent);

// Two loads of `server` after a deploy that the worker must not take: each
// asks for `path` (what tells the worker of the change) and goes on with the
// old page, its set `sets` alone in use.
async function keepsTheOldSet(server, sets, path) {
  for (let n = 1; n <= 2; ++n) {
    const from = server.requests.length;
    const tab = await load(server.url);
    await until(() => since(server, from).some((request) => request.path === path), 30000, `${path} asked for`);
    await looked(tab, server, from);
    assert.equal(await heading(tab), 'snake_game', `load ${n}`);
    assert.deepEqual(await setsOf(tab), sets, `load ${n}: the set in use alone`);
    await tab.close();
  }
}
const changed = {'index.html': (text) => text.replace('<h1>snake_game</h1>', '<h1>snake_game, changed</h1>')};

test('the server without validators sends neither, and answers an asking browser whole', async () => {
  const site = copySite();
  const server = await serve({validators: false, site: site.dir});
  try {
    const get = (headers) => new Promise((resolve, reject) => {
      request(new URL('index.html', server.url), {headers}, (response) => {
        response.resume();
        response.on('end', () => resolve(response));
      }).on('error', reject).end();
    });
    const first = await get({});
    assert.equal(first.statusCode, 200);
    assert.equal(first.headers.etag, undefined);
    assert.equal(first.headers['last-modified'], undefined);
    const again = await get({'If-None-Match': '*', 'If-Modified-Since': new Date(Date.now() + 86400000).toUTCString()});
    assert.equal(again.statusCode, 200);
  } finally {
    await server.stop();
    site.remove();
  }
});

// Each kind of host for the warm load: with validators or without, and with
// the isolation headers or without them (where the first visit isolates
// itself with one reload, which the worker answers).
const allHosts = hosts.flatMap(({validators, host}) => [true, false].map((isolated) => ({
  validators, isolated, host: `${host}${isolated ? '' : ', and without the isolation headers'}`,
})));

for (const {validators, isolated, host} of allHosts) {
  test(`on ${host}, a warm load with nothing changed asks for the worker's script alone, under 2 KB`, async () => {
    const server = await serve({validators, isolated, log: true});
    try {
      // The first visit's own looks at the worker's script, before it ends:
      // the browser looks again after each load the worker answers, and so
      // after the isolating reload too, about a second later; a first visit
      // that ended sooner would leave that look to the next load.
      const cold = await load(server.url);
      await until(() => since(server, 0).filter(({path}) => path === '/sw.js').length >= (isolated ? 1 : 2), 30000,
                  'the first visit\'s looks at the service worker');
      await cold.close();
      const from = server.requests.length;
      const warm = await load(server.url);
      await looked(warm, server, from);
      const asked = since(server, from);
      assert.deepEqual(asked.map(({path}) => path), ['/sw.js'], JSON.stringify(asked));
      assert.ok(asked[0].bytes < 2048, `${asked[0].bytes} bytes`);
      assert.equal(asked[0].status, validators ? 304 : 200);
      assert.equal(await warm.evaluate(() => self.crossOriginIsolated), true);
      assert.deepEqual(warm.errors, []);
      await warm.close();
    } finally {
      await server.stop();
    }
  });
}

for (const {validators, host} of hosts) {
  test(`on ${host}, a deployed change is in use by the second load, and only what changed is fetched`, async () => {
    const site = copySite();
    const server = await serve({validators, log: true, site: site.dir});
    try {
      await (await load(server.url)).close();
      const build = deploy(site.dir, changed);
      const from = server.requests.length;
      const first = await load(server.url);
      assert.equal(await heading(first), 'snake_game', 'the first load on the files it found');
      await until(async () => (await setsOf(first)).join() === `snake-site-${build}`, 30000, 'the new set in use');
      await first.close();
      const second = await load(server.url);
      assert.equal(await heading(second), 'snake_game, changed');
      assert.deepEqual(second.errors, []);
      await second.close();
      const asked = since(server, from).filter(({path}) => path !== '/sw.js');
      assert.deepEqual(asked.map(({path, status}) => `${path} ${status}`).sort(), ['/index.html 200', '/site.json 200'],
                       JSON.stringify(asked));
    } finally {
      await server.stop();
      site.remove();
    }
  });

  test(`on ${host}, a file whose bytes are not its digest's is not kept, and the old files stay in use`, async () => {
    const site = copySite();
    const server = await serve({validators, log: true, site: site.dir});
    try {
      const cold = await load(server.url);
      const sets = await setsOf(cold);
      await cold.close();
      // A deploy half done: the new list and worker, but other bytes than the list's in the changed file (or a
      // proxy's copy of them).
      deploy(site.dir, changed);
      const page = join(site.dir, 'index.html');
      writeFileSync(page, readFileSync(page, 'utf8').replace('snake_game, changed', 'snake_game, broken'));
      for (const suffix of ['.br', '.gz']) rmSync(page + suffix);
      await keepsTheOldSet(server, sets, '/index.html');  // the changed file
    } finally {
      await server.stop();
      site.remove();
    }
  });
  test(`on ${host}, a worker whose site.json is another build's keeps nothing, until the deploy is whole`, async () => {
    const site = copySite();
    const next = copySite();
    const server = await serve({validators, log: true, site: site.dir});
    try {
      const cold = await load(server.url);
      const sets = await setsOf(cold);
      await cold.close();
      // A deploy half done: the next build's worker is out, its list and
      // files not yet (or a proxy's old copy of the list).
      const build = deploy(next.dir, changed);
      for (const suffix of ['', '.br', '.gz']) cpSync(join(next.dir, 'sw.js' + suffix), join(site.dir, 'sw.js' + suffix));
      await keepsTheOldSet(server, sets, '/site.json');
      // The rest of the deploy: the next build is in use by the second load.
      cpSync(next.dir, site.dir, {recursive: true});
      const first = await load(server.url);
      await until(async () => (await setsOf(first)).join() === `snake-site-${build}`, 30000, 'the new set in use');
      await first.close();
      const second = await load(server.url);
      assert.equal(await heading(second), 'snake_game, changed');
      assert.deepEqual(second.errors, []);
      await second.close();
    } finally {
      await server.stop();
      site.remove();
      next.remove();
    }
  });
}

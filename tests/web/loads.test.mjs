// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// What a load of the game moves: a second load, with the browser's copies
// of the files still current, moves at most a tenth of the first's bytes
// (the server's validators make every file a 304), and the files come
// compressed.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {open, servedSite} from './support/pages.mjs';
import {traceUntil} from './support/trace.mjs';

const site = servedSite({log: true});

// A response's path without its query (the page's ?start=now).
const pathOf = (response) => response.path.replace(/\?.*/, '');

// Loads the game in a new tab until its first tick; the responses it took.
async function load() {
  const from = site.server.requests.length;
  const page = await open(site.browser, site.server.url);
  await traceUntil(page, 'SAS ');  // the first tick
  await page.close();
  return site.server.requests.slice(from);
}

test('a second load moves at most a tenth of the first one\'s bytes', async (t) => {
  const sum = (responses) => responses.reduce((n, r) => n + r.bytes, 0);
  const cold = await load();
  const warm = await load();
  t.diagnostic(`cold load ${sum(cold)} bytes in ${cold.length} responses, warm load ${sum(warm)} in ${warm.length}`);
  for (const name of ['/', '/page.js', '/snake_game.js', '/snake_game.wasm']) {
    const first = cold.find((r) => pathOf(r) === name);
    assert.equal(first?.status, 200, name);
    assert.notEqual(first.encoding, 'identity', `${name} compressed`);
    assert.ok(warm.filter((r) => pathOf(r) === name).every((r) => r.status === 304), `${name} again: 304`);
  }
  assert.ok(sum(warm) <= sum(cold) / 10, `${sum(warm)} bytes again against ${sum(cold)}`);
});

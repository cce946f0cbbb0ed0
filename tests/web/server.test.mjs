// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// scripts/web.sh's server (platform/web/serve.mjs) serves its folder and
// nothing outside it, however the path is spelled.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {request} from 'node:http';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';
import {serve, siteDir} from './browser.mjs';

// A raw request: the path goes out as written, not normalised by a URL
// parser. Resolves to {status, headers, body} with the body's bytes.
function send(base, path, {method = 'GET', headers = {}} = {}) {
  const {hostname, port} = new URL(base);
  return new Promise((resolve, reject) => {
    const req = request({hostname, port, path, method, headers}, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({status: response.statusCode, headers: response.headers,
                                        bytes: Buffer.concat(chunks)}));
    });
    req.on('error', reject);
    req.end();
  });
}

async function get(base, path) {
  const {status, bytes} = await send(base, path);
  return {status, body: bytes.toString('latin1')};
}

test('paths that escape the served folder get 404 or 400, never a file from outside', async () => {
  // site/ is served; beside it and above it lie files it must not give away.
  const top = mkdtempSync(join(tmpdir(), 'snake-serve-'));
  const site = join(top, 'inner', 'site');
  mkdirSync(site, {recursive: true});
  writeFileSync(join(site, 'index.html'), 'the page');
  writeFileSync(join(top, 'inner', 'secret.txt'), 'SECRET-BESIDE');
  writeFileSync(join(top, 'secret.txt'), 'SECRET-ABOVE');
  const server = await serve({site});
  try {
    assert.deepEqual(await get(server.url, '/index.html'), {status: 200, body: 'the page'});
    const escapes = [
      '/../secret.txt', '/..%2fsecret.txt', '/..%2Fsecret.txt', '/%2e%2e%2fsecret.txt', '/%2E%2E/secret.txt',
      '/..%2f..%2fsecret.txt', '/%2e%2e%2f%2e%2e%2fsecret.txt', '/..%5csecret.txt', '/..%5c..%5csecret.txt',
      '/%5c..%5csecret.txt', '//../secret.txt', '//..%2fsecret.txt', '//%2e%2e//secret.txt',
      '/index.html%00', '/..%2fsecret.txt%00.html', '/%00../secret.txt', '/..%252fsecret.txt',
      '..%2fsecret.txt', '..%2f..%2fsecret.txt',
    ];
    for (const path of escapes) {
      const {status, body} = await get(server.url, path);
      assert.ok(status === 404 || status === 400, `${path}: status ${status}`);
      assert.ok(!body.includes('SECRET'), `${path}: served a file from outside: ${body}`);
    }
  } finally {
    await server.stop();
    rmSync(top, {recursive: true, force: true});
  }
});

test('every file has validators and gets 304 while unchanged; pages, scripts and wasm go compressed', async () => {
  const server = await serve();
  try {
    for (const name of ['index.html', 'page.js', 'snake_game.js', 'snake_game.wasm', 'snake_game.svg']) {
      const original = readFileSync(join(siteDir, name));
      const plain = await send(server.url, '/' + name);
      assert.equal(plain.status, 200);
      assert.equal(plain.headers['content-encoding'], undefined, `${name} unasked`);
      assert.deepEqual(plain.bytes, original);
      assert.match(plain.headers.etag, /^"[^"]+"$/);
      assert.ok(!Number.isNaN(Date.parse(plain.headers['last-modified'])), name);
      assert.equal(plain.headers.vary, 'Accept-Encoding');
      assert.equal(plain.headers['cross-origin-embedder-policy'], 'require-corp');

      for (const [asked, encoding, unpack] of [['gzip, deflate, br', 'br', brotliDecompressSync],
                                               ['gzip', 'gzip', gunzipSync], ['br;q=0, gzip', 'gzip', gunzipSync]]) {
        const packed = await send(server.url, '/' + name, {headers: {'Accept-Encoding': asked}});
        assert.equal(packed.headers['content-encoding'], encoding, `${name} for ${asked}`);
        assert.deepEqual(unpack(packed.bytes), original, `${name} in ${encoding}`);
        assert.ok(packed.bytes.length < original.length, `${name} smaller in ${encoding}`);
        assert.notEqual(packed.headers.etag, plain.headers.etag, 'each encoding its own tag');
        // Asked again with the tag it has, or its date: nothing but the status.
        for (const condition of [{'If-None-Match': packed.headers.etag},
                                 {'If-Modified-Since': packed.headers['last-modified']}]) {
          const again = await send(server.url, '/' + name, {headers: {'Accept-Encoding': asked, ...condition}});
          assert.equal(again.status, 304, `${name} ${JSON.stringify(condition)}`);
          assert.equal(again.bytes.length, 0);
          assert.equal(again.headers.etag, packed.headers.etag);
        }
      }
      const stale = await send(server.url, '/' + name, {headers: {'If-None-Match': '"something-else"'}});
      assert.equal(stale.status, 200);
      const head = await send(server.url, '/' + name, {method: 'HEAD'});
      assert.equal(head.status, 200);
      assert.equal(head.bytes.length, 0);
      assert.equal(Number(head.headers['content-length']), original.length);
    }
  } finally {
    await server.stop();
  }
});

test('the site carries compressed copies of its pages, scripts and wasm', () => {
  for (const name of ['index.html', 'hello_polygon.html', 'page.js', 'sw.js', 'snake_game.js', 'snake_game.wasm',
                      'snake_game.worker.js', 'hello_polygon.js', 'hello_polygon.wasm']) {
    const original = readFileSync(join(siteDir, name));
    assert.deepEqual(gunzipSync(readFileSync(join(siteDir, name + '.gz'))), original, name + '.gz');
    assert.deepEqual(brotliDecompressSync(readFileSync(join(siteDir, name + '.br'))), original, name + '.br');
  }
});

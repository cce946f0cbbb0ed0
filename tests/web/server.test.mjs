// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// scripts/web.sh's server (packaging/site/serve.mjs) serves its folder,
// however the folder is given, and nothing outside it, however the path is
// spelled; its request log counts the bytes each response really put on
// the wire. And the site it serves: its compressed copies, and the build's
// finishing step, which refuses a site without a script that a page loads.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {request} from 'node:http';
import {connect} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';
import {copySite, finish} from './support/deploy.mjs';
import {siteDir} from './support/paths.mjs';
import {serve} from './support/server.mjs';
import {until} from './support/waits.mjs';

// A raw request: the path goes out as written, not normalised by a URL
// parser. Resolves to {status, headers, bytes} with the body's bytes, and
// `received`, the bytes its connection took for it.
function send(base, path, {method = 'GET', headers = {}} = {}) {
  const {hostname, port} = new URL(base);
  return new Promise((resolve, reject) => {
    let connection;
    let before = 0;
    const req = request({hostname, port, path, method, headers}, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({status: response.statusCode, headers: response.headers,
                                        bytes: Buffer.concat(chunks), received: connection.bytesRead - before}));
    });
    req.on('socket', (socket) => {
      connection = socket;
      before = socket.bytesRead;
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

test('the folder is served however it is given: a trailing slash, ./, relative, absolute, a symlink', async () => {
  const top = mkdtempSync(join(tmpdir(), 'snake-serve-'));
  mkdirSync(join(top, 'site', 'inner'), {recursive: true});
  writeFileSync(join(top, 'site', 'index.html'), 'the page');
  writeFileSync(join(top, 'site', 'inner', 'file.txt'), 'inside');
  writeFileSync(join(top, 'secret.txt'), 'SECRET-ABOVE');
  symlinkSync(join(top, 'site'), join(top, 'link'));
  try {
    for (const given of ['site', 'site/', './site', './site/', 'site/inner/..', join(top, 'site'), join(top, 'site/'),
                         'link', 'link/', join(top, 'link')]) {
      const server = await serve({site: given, cwd: top});
      try {
        assert.deepEqual(await get(server.url, '/'), {status: 200, body: 'the page'}, given);
        assert.deepEqual(await get(server.url, '/inner/file.txt'), {status: 200, body: 'inside'}, given);
        for (const path of ['/../secret.txt', '/..%2fsecret.txt', '/inner/../../secret.txt']) {
          const {status, body} = await get(server.url, path);
          assert.ok(status === 404 || status === 400, `${given} ${path}: status ${status}`);
          assert.ok(!body.includes('SECRET'), `${given} ${path}: served a file from outside`);
        }
      } finally {
        await server.stop();
      }
    }
    // A folder that is not there is said so, not served as 404s.
    await assert.rejects(serve({site: 'missing/', cwd: top}), /ended with 1/);
  } finally {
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

test('the site is not finished without a script that a page loads, or a module that one imports', () => {
  // [the file taken out, what the finishing step says]
  const cases = [
    ['page.js', /\.html loads page\.js, which is no file of the site/],  // a page's script
    ['watch.js', /page\.js loads watch\.js, which is no file of the site/],  // page.js's import()
    ['program.js', /(start|watch)\.js loads program\.js, which is no file of the site/],  // an import
  ];
  for (const [name, said] of cases) {
    const site = copySite();
    try {
      finish(site.dir);  // whole, it is finished again
      for (const suffix of ['', '.br', '.gz']) rmSync(join(site.dir, name + suffix));
      assert.throws(() => finish(site.dir), said, name);
    } finally {
      site.remove();
    }
  }
});

// The responses on one connection, split as a client splits them: each one's
// bytes, from its status line to the end of its body (by Content-Length or
// chunked framing; none after a HEAD or for a 304).
function splitResponses(bytes, methods) {
  const sizes = [];
  let at = 0;
  for (const method of methods) {
    const headEnd = bytes.indexOf('\r\n\r\n', at) + 4;
    assert.ok(headEnd > 3, `a whole head for response ${sizes.length + 1}`);
    const head = bytes.subarray(at, headEnd).toString('latin1');
    const status = Number(/^HTTP\/1\.1 (\d{3}) /.exec(head)[1]);
    const header = (name) => new RegExp(`\r\n${name}: *([^\r]*)`, 'i').exec(head)?.[1];
    let end = headEnd;
    if (method === 'HEAD' || status === 304) {
      // no body
    } else if (header('Transfer-Encoding') === 'chunked') {
      for (;;) {
        const lineEnd = bytes.indexOf('\r\n', end);
        const size = parseInt(bytes.subarray(end, lineEnd).toString('latin1'), 16);
        end = lineEnd + 2 + size + 2;
        if (size === 0) break;
      }
    } else {
      end += Number(header('Content-Length') ?? 0);
    }
    sizes.push(end - at);
    at = end;
  }
  assert.equal(at, bytes.length, 'nothing after the last response');
  return sizes;
}

test('the request log counts each response\'s bytes as its connection carried them, a 304 as a 200', async () => {
  const site = mkdtempSync(join(tmpdir(), 'snake-serve-'));
  writeFileSync(join(site, 'index.html'), 'the page, long enough to be worth compressing. '.repeat(40));
  writeFileSync(join(site, 'picture.png'), Buffer.alloc(3000, 7));
  const server = await serve({site, log: true});
  try {
    const first = await send(server.url, '/index.html', {headers: {'Accept-Encoding': 'br'}});
    await until(() => server.requests.length === 1, 10000, 'the first response\'s line');
    // All at once on one kept-alive connection, the last one closing it: the
    // server answers each as it comes while the one before is still going out.
    const asked = [
      ['GET', '/index.html', 'Accept-Encoding: br'],
      ['GET', '/index.html', `Accept-Encoding: br\r\nIf-None-Match: ${first.headers.etag}`],
      ['HEAD', '/picture.png', ''],
      ['GET', '/picture.png', ''],
      ['GET', '/picture.png', `If-Modified-Since: ${first.headers['last-modified']}`],
      ['GET', '/missing.html', ''],
      ['GET', '/%E0%A4%A', ''],
      ['POST', '/index.html', 'Content-Length: 0'],
      ['GET', '/index.html', 'Connection: close'],
    ];
    const received = await new Promise((resolve, reject) => {
      const {hostname, port} = new URL(server.url);
      const socket = connect(Number(port), hostname);
      const chunks = [];
      socket.on('data', (chunk) => chunks.push(chunk));
      socket.on('end', () => resolve(Buffer.concat(chunks)));
      socket.on('error', reject);
      socket.setTimeout(20000, () => reject(new Error('the connection was still open after 20 s')));
      socket.write(asked.map(([method, path, extra]) => `${method} ${path} HTTP/1.1\r\nHost: ${hostname}\r\n` +
                                                       (extra ? extra + '\r\n' : '') + '\r\n').join(''));
    });
    await until(() => server.requests.length === 1 + asked.length, 10000, 'every response\'s line');
    const logged = server.requests.slice(1);
    assert.deepEqual(logged.map((r) => `${r.method} ${r.path} ${r.status}`),
                     ['GET /index.html 200', 'GET /index.html 304', 'HEAD /picture.png 200', 'GET /picture.png 200',
                      'GET /picture.png 304', 'GET /missing.html 404', 'GET /%E0%A4%A 400', 'POST /index.html 404',
                      'GET /index.html 200']);
    assert.deepEqual(logged.map((r) => r.bytes), splitResponses(received, asked.map(([method]) => method)));
    assert.equal(logged[0].encoding, 'br');
    // A response by itself, as the client took it.
    assert.equal(server.requests[0].bytes, first.received);
  } finally {
    await server.stop();
    rmSync(site, {recursive: true, force: true});
  }
});

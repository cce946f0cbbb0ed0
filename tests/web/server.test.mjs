// scripts/web.sh's server (platform/web/serve.mjs) serves its folder and
// nothing outside it, however the path is spelled.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {request} from 'node:http';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {serve} from './browser.mjs';

// A raw GET: the path goes out as written, not normalised by a URL parser.
function get(base, path) {
  const {hostname, port} = new URL(base);
  return new Promise((resolve, reject) => {
    const req = request({hostname, port, path, method: 'GET'}, (response) => {
      let body = '';
      response.setEncoding('latin1');
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve({status: response.statusCode, body}));
    });
    req.on('error', reject);
    req.end();
  });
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
    server.stop();
    rmSync(top, {recursive: true, force: true});
  }
});

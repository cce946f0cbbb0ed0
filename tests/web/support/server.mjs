// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The pages served for a test: packaging/site/serve.mjs on a free loopback
// port, with or without the cross-origin isolation headers.
import {spawn} from 'node:child_process';
import {join} from 'node:path';

import {siteDir, sourceDir} from './paths.mjs';
import {startLimit, stopped} from './processes.mjs';

// Starts packaging/site/serve.mjs on a free port; resolves to {url, stop,
// requests}: `stop` resolves once the server has gone. With `log`,
// `requests` gathers each response the server sends ({method, path,
// status, bytes, encoding}). validators: false plays a host that sends no
// ETag or Last-Modified. `site` is the folder as the server is given it,
// relative to `cwd` (the test's own by default) if it is relative.
export function serve({isolated = true, validators = true, site = siteDir, log = false, cwd} = {}) {
  const args = [join(sourceDir, 'packaging', 'site', 'serve.mjs'), site, '0'];
  if (!isolated) args.push('--without-isolation');
  if (!validators) args.push('--without-validators');
  if (log) args.push('--log-requests');
  const server = spawn(process.execPath, args, {stdio: ['ignore', 'pipe', 'inherit'], cwd});
  const requests = [];
  return new Promise((resolve, reject) => {
    let out = '';
    let started = false;
    const timer = setTimeout(() => {
      server.kill();
      reject(new Error(`the server did not start within ${startLimit / 1000} s: ${out}`));
    }, startLimit);
    server.stdout.on('data', (chunk) => {
      out += chunk;
      let end;
      while ((end = out.indexOf('\n')) >= 0) {
        const line = out.slice(0, end);
        out = out.slice(end + 1);
        if (line.startsWith('{')) {
          requests.push(JSON.parse(line));
          continue;
        }
        const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(line);
        if (found && !started) {
          started = true;
          clearTimeout(timer);
          resolve({url: found[0], stop: () => stopped(server), requests});
        }
      }
    });
    server.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the server ended with ${code}: ${out}`));
    });
  });
}

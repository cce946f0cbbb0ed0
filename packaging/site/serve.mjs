// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Serves the built pages on 127.0.0.1, with the two headers that make a page
// cross-origin isolated (the game's threads need shared memory). Prints the
// URL, then serves until interrupted.
//   node serve.mjs DIR [PORT] [--without-isolation] [--without-validators] [--log-requests] [--check]
// --check only checks the arguments, and ends. --without-isolation leaves
// the headers out, as a host that cannot send them would (the game's page
// then isolates itself through its service worker). --log-requests prints
// one JSON line a response: method, path, status, the bytes sent (status
// line, headers and body) and the encoding.
// Every response carries validators (ETag, Last-Modified) and is answered
// with 304 when the browser's copy is current; --without-validators sends
// neither and answers every request whole, as some object stores and
// proxies do. Pages, scripts and WebAssembly are sent compressed (brotli or
// gzip, as the browser asks), from the precompressed copies beside them
// where the site has them.
import {createHash} from 'node:crypto';
import {createServer} from 'node:http';
import {realpathSync, statSync} from 'node:fs';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, sep} from 'node:path';
import {compressible, encodings, types} from './site_files.mjs';

const args = process.argv.slice(2);
const isolated = !args.includes('--without-isolation');
const validators = !args.includes('--without-validators');
const logRequests = args.includes('--log-requests');
const [root, port = '8080'] = args.filter((a) => !a.startsWith('--'));
if (!root || !/^[0-9]{1,5}$/.test(port) || Number(port) > 65535) {
  console.error('usage: node serve.mjs DIR [PORT] [--without-isolation] [--without-validators] [--log-requests] ' +
                '[--check]  ' +
                '(PORT 0 to 65535, 8080 by default; 0 picks a free one)');
  process.exit(2);
}
if (args.includes('--check')) process.exit(0);

// The served folder as one absolute path, its symlinks resolved, however
// it was spelled (a trailing slash, ./, a relative path, a symlink): the
// one that every file served must lie under.
let folder;
try {
  folder = realpathSync(root);
  if (!statSync(folder).isDirectory()) throw new Error('not a folder');
} catch (error) {
  console.error(`Cannot serve ${root}: ${error.code === 'ENOENT' ? 'no such folder' : error.message}`);
  process.exit(1);
}

// The encodings the browser takes, best first: brotli, then gzip.
function accepted(header = '') {
  const taken = new Set();
  for (const part of header.split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) taken.add(name);
  }
  return ['br', 'gzip'].filter((name) => taken.has(name) || taken.has('*'));
}

// What was read of each file, kept while its size and time stay the same.
const files = new Map();
async function load(file) {
  const info = await stat(file);
  if (!info.isFile()) throw new Error('not a file');
  const known = files.get(file);
  if (known && known.size === info.size && known.mtimeMs === info.mtimeMs) return known;
  const body = await readFile(file);
  const entry = {
    size: info.size, mtimeMs: info.mtimeMs, body, variants: {},
    tag: createHash('sha256').update(body).digest('base64url').slice(0, 22),
    modified: new Date(Math.floor(info.mtimeMs / 1000) * 1000),
  };
  files.set(file, entry);
  return entry;
}
async function variant(entry, file, encoding) {
  if (!entry.variants[encoding]) {
    const {suffix, make} = encodings[encoding];
    let body;
    try {
      const copy = await stat(file + suffix);
      if (copy.mtimeMs >= entry.mtimeMs) body = await readFile(file + suffix);
    } catch {
      // no precompressed copy
    }
    entry.variants[encoding] = body ?? make(entry.body);
  }
  return entry.variants[encoding];
}

function fresh(request, etag, modified) {
  const match = request.headers['if-none-match'];
  if (match !== undefined) {
    return match.split(',').map((t) => t.trim().replace(/^W\//, '')).some((t) => t === etag || t === '*');
  }
  const since = Date.parse(request.headers['if-modified-since'] ?? '');
  return !Number.isNaN(since) && modified.getTime() <= since;
}

// What each connection had been handed when its latest response was.
const handedOver = new WeakMap();

// Prints the line of `response`, sent with `headers`, once the whole of it
// is handed to its connection. Its bytes are what the connection took
// meanwhile: the status line, the header lines (Node's own among them) and
// the body, as they go out. That moment is the response's 'prefinish': by
// its 'finish', the next response on a kept-alive connection, answered
// meanwhile, may have been handed over too.
function logWhenSent(request, response, headers) {
  const connection = request.socket;
  let logged = false;
  const log = () => {
    if (logged) return;
    logged = true;
    const sent = connection.bytesWritten - (handedOver.get(connection) ?? 0);
    handedOver.set(connection, connection.bytesWritten);
    console.log(JSON.stringify({method: request.method, path: request.url, status: response.statusCode, bytes: sent,
                                encoding: headers['Content-Encoding'] ?? 'identity'}));
  };
  response.on('prefinish', log);
  response.on('close', log);  // the connection closed before all of it was handed over
}

// The file under the served folder that `request` names: {file} or, when it
// names none that may be served, {status} (400 for a malformed escape, 404
// otherwise). Only files under the folder: no "..", no absolute paths.
function fileOf(request) {
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  } catch {
    return {status: 400};
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(folder, path));
  if (!file.startsWith(folder + sep) || (request.method !== 'GET' && request.method !== 'HEAD')) {
    return {status: 404};
  }
  return {file};
}

// The body to send of `entry` (the file `file`) and its ETag: the encoding
// the browser takes best, where the file's kind compresses; `headers` gets
// the headers that say which.
async function encoded(request, entry, file, headers) {
  const type = extname(file);
  headers['Content-Type'] = types[type] ?? 'application/octet-stream';
  if (!compressible.has(type)) return {body: entry.body, etag: `"${entry.tag}"`};
  headers.Vary = 'Accept-Encoding';
  const [encoding] = accepted(request.headers['accept-encoding']);
  if (!encoding) return {body: entry.body, etag: `"${entry.tag}"`};
  headers['Content-Encoding'] = encoding;
  return {body: await variant(entry, file, encoding), etag: `"${entry.tag}-${encodings[encoding].suffix.slice(1)}"`};
}

const server = createServer(async (request, response) => {
  const headers = {'Cache-Control': 'no-cache'};
  if (isolated) {
    headers['Cross-Origin-Opener-Policy'] = 'same-origin';
    headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
  }
  if (logRequests) logWhenSent(request, response, headers);
  const finish = (status, body) => {
    response.writeHead(status, headers);
    response.end(body !== undefined && request.method !== 'HEAD' ? body : undefined);
  };
  const {file, status} = fileOf(request);
  if (!file) {
    finish(status);
    return;
  }
  let entry;
  try {
    entry = await load(file);
  } catch {
    finish(404);
    return;
  }
  const {body, etag} = await encoded(request, entry, file, headers);
  if (validators) {
    headers.ETag = etag;
    headers['Last-Modified'] = entry.modified.toUTCString();
    if (fresh(request, etag, entry.modified)) {
      delete headers['Content-Encoding'];
      finish(304);
      return;
    }
  }
  headers['Content-Length'] = body.length;
  finish(200, body);
});

server.on('error', (error) => {
  console.error(`Cannot serve on 127.0.0.1:${port}: ${error.message}`);
  process.exit(1);
});
server.listen(Number(port), '127.0.0.1', () => {
  const {port: bound} = server.address();
  console.log(`Serving ${root} on http://127.0.0.1:${bound}/ (the demo: http://127.0.0.1:${bound}/hello_polygon.html)` +
              (isolated ? '' : ' without the isolation headers') + (validators ? '' : ' without validators'));
});
// Stopped, it stops at once: the connections a browser keeps open for its
// next requests are closed too, rather than served until they time out.
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => {
    server.close(() => process.exit(0));
    server.closeAllConnections();
  });
}

// Serves the built pages on 127.0.0.1, with the two headers that give a page
// shared memory (threads need it). Prints the URL, then serves until
// interrupted.
//   node serve.mjs DIR [PORT] [--without-isolation]
// --without-isolation leaves the headers out, as a host that cannot send
// them would (the page then says it cannot run).
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize, sep} from 'node:path';

const args = process.argv.slice(2);
const isolated = !args.includes('--without-isolation');
const [root, port = '8080'] = args.filter((a) => !a.startsWith('--'));
if (!root || !/^[0-9]{1,5}$/.test(port) || Number(port) > 65535) {
  console.error('usage: node serve.mjs DIR [PORT] [--without-isolation]  (PORT 0 to 65535; 0 picks a free one)');
  process.exit(2);
}

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

const server = createServer(async (request, response) => {
  const headers = {'Cache-Control': 'no-cache'};
  if (isolated) {
    headers['Cross-Origin-Opener-Policy'] = 'same-origin';
    headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
  }
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  } catch {
    response.writeHead(400, headers).end();  // a malformed escape
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  // Only files under the served folder: no "..", no absolute paths.
  const file = normalize(join(root, path));
  if (!file.startsWith(normalize(root) + sep) || (request.method !== 'GET' && request.method !== 'HEAD')) {
    response.writeHead(404, headers).end();
    return;
  }
  try {
    const body = await readFile(file);
    headers['Content-Type'] = types[extname(file)] ?? 'application/octet-stream';
    response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : body);
  } catch {
    response.writeHead(404, headers).end();
  }
});

server.on('error', (error) => {
  console.error(`Cannot serve on 127.0.0.1:${port}: ${error.message}`);
  process.exit(1);
});
server.listen(Number(port), '127.0.0.1', () => {
  const {port: bound} = server.address();
  console.log(`Serving ${root} on http://127.0.0.1:${bound}/ (the demo: http://127.0.0.1:${bound}/hello_polygon.html)` +
              (isolated ? '' : ' without the isolation headers'));
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));

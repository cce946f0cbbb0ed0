// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// What the site's files are and how they are compressed, for the build's
// finishing step (finish_site.mjs) and the local server (serve.mjs) alike:
// the media type of each kind of file, which kinds are sent compressed, and
// the two encodings, each at its best setting. The same bytes give the same
// copies every time: gzip's header holds no time or name.
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

// By file name extension.
export const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  // TRACE.md, shown as the text it is (a browser offers text/markdown as a download).
  '.md': 'text/plain; charset=utf-8',
};

// The kinds that compress; PNG is compressed already.
export const compressible = new Set(['.html', '.js', '.mjs', '.wasm', '.svg', '.webmanifest', '.json', '.md']);

// Each encoding, as HTTP names it: the suffix of its copy beside a file, and
// how to make one.
export const encodings = {
  br: {
    suffix: '.br',
    make: (body) => brotliCompressSync(body, {
      params: {[constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length},
    }),
  },
  gzip: {suffix: '.gz', make: (body) => gzipSync(body, {level: 9})},
};

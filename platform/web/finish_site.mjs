// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Finishes the built site: writes beside each page, script, WebAssembly
// file and image its compressed copies, FILE.br (brotli, best) and FILE.gz
// (gzip -9), for hosts that serve such copies (nginx's gzip_static and
// brotli_static, among others) and for scripts/web.sh's server; then gives
// every file the mode 0644, whatever the umask or the source's modes were.
// The same files give the same bytes every time: gzip's header holds no
// time or name.
//   node finish_site.mjs SITE_DIR
import {chmodSync, readdirSync, readFileSync, writeFileSync} from 'node:fs';
import {extname, join} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const [site] = process.argv.slice(2);
if (!site) {
  console.error('usage: node finish_site.mjs SITE_DIR');
  process.exit(2);
}
for (const name of readdirSync(site).sort()) {
  if (!['.html', '.js', '.wasm', '.svg'].includes(extname(name))) continue;
  const body = readFileSync(join(site, name));
  writeFileSync(join(site, name + '.gz'), gzipSync(body, {level: 9}));
  writeFileSync(join(site, name + '.br'), brotliCompressSync(body, {
    params: {[constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length},
  }));
}
for (const name of readdirSync(site)) chmodSync(join(site, name), 0o644);

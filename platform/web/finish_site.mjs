// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Finishes the built site: writes beside each file that compresses its
// compressed copies (site_files.mjs), FILE.br and FILE.gz, for hosts that
// serve such copies (nginx's gzip_static and brotli_static, among others)
// and for scripts/web.sh's server; then gives every file the mode 0644,
// whatever the umask or the source's modes were.
//   node finish_site.mjs SITE_DIR
import {chmodSync, readdirSync, readFileSync, writeFileSync} from 'node:fs';
import {extname, join} from 'node:path';
import {compressible, encodings} from './site_files.mjs';

const [site] = process.argv.slice(2);
if (!site) {
  console.error('usage: node finish_site.mjs SITE_DIR');
  process.exit(2);
}
for (const name of readdirSync(site).sort()) {
  if (!compressible.has(extname(name))) continue;
  const body = readFileSync(join(site, name));
  for (const {suffix, make} of Object.values(encodings)) writeFileSync(join(site, name + suffix), make(body));
}
for (const name of readdirSync(site)) chmodSync(join(site, name), 0o644);

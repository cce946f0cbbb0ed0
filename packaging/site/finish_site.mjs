// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Finishes the built site: writes its service worker (SW_TEMPLATE with the
// build's name, a digest of every file, the list of the files it keeps,
// each with the integrity of its content, and those of them, LATER, kept
// only once asked for), then beside each file
// that compresses its compressed copies (site_files.mjs), FILE.br and
// FILE.gz, for hosts that serve such copies (nginx's gzip_static and
// brotli_static, among others) and for scripts/web.sh's server; then gives
// every file the mode 0644, whatever the umask or the source's modes were.
//   node finish_site.mjs SITE_DIR SW_TEMPLATE [LATER...]
import {createHash} from 'node:crypto';
import {chmodSync, readdirSync, readFileSync, writeFileSync} from 'node:fs';
import {extname, join} from 'node:path';
import {compressible, encodings} from './site_files.mjs';

const [site, template, ...later] = process.argv.slice(2);
if (!site || !template) {
  console.error('usage: node finish_site.mjs SITE_DIR SW_TEMPLATE');
  process.exit(2);
}
const copy = (name) => Object.values(encodings).some(({suffix}) => name.endsWith(suffix));
const kept = readdirSync(site).filter((name) => !copy(name) && name !== 'sw.js' && name !== 'site.json').sort();
const digest = createHash('sha256');
const listed = [];
const integrity = {};
for (const name of kept) {
  const body = readFileSync(join(site, name));
  digest.update(name).update('\0').update(body).update('\0');
  integrity[name] = 'sha256-' + createHash('sha256').update(body).digest('base64');
  listed.push(JSON.stringify([name, integrity[name]]));
}
const build = digest.digest('hex').slice(0, 16);
// The build's list, for the tools that deploy a site again (tests/web/deploy.mjs).
writeFileSync(join(site, 'site.json'), JSON.stringify({build, files: integrity, later}));
const worker = readFileSync(template, 'utf8')
    .replace("'@BUILD@'", JSON.stringify(build))
    .replace('/* @FILES@ */', listed.join(', '))
    .replace('/* @LATER@ */', later.map((name) => JSON.stringify(name)).join(', '));
writeFileSync(join(site, 'sw.js'), worker);

for (const name of readdirSync(site).sort()) {
  if (copy(name) || !compressible.has(extname(name))) continue;
  const body = readFileSync(join(site, name));
  for (const {suffix, make} of Object.values(encodings)) writeFileSync(join(site, name + suffix), make(body));
}
for (const name of readdirSync(site)) chmodSync(join(site, name), 0o644);

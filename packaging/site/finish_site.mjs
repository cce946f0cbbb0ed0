// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Finishes the built site: first copies the page's modules (each MODULE
// given) into it without their comments, as the worker below (the page
// loads them all on a first visit, and they are mostly words for their
// readers); then writes its list, site.json (the build's name,
// each file's integrity, the SHA-256 that fetch checks, and the files of
// LATER, kept offline only once asked for), and its service worker
// (SW_TEMPLATE with the build's name, and without its comments: the browser
// asks for the worker on every load, so it is kept small). The build's name
// is the first 16 hex digits of the SHA-256 of the list's files and LATER:
// any change to a file makes a new one, and so a new worker. Then
// beside each file that compresses its compressed copies (site_files.mjs),
// FILE.br and FILE.gz, for hosts that serve such copies (nginx's
// gzip_static and brotli_static, among others) and for scripts/web.sh's
// server; then gives every file the mode 0644, whatever the umask or the
// source's modes were. Run again on a site whose files have changed, it
// finishes it as a new build: a deploy.
//   node finish_site.mjs SITE_DIR SW_TEMPLATE [--module=MODULE...] [LATER...]
// The comments are found by acorn (Debian's node-acorn, which Emscripten
// uses too), through NODE_PATH.
import {createHash} from 'node:crypto';
import {chmodSync, readdirSync, readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {basename, extname, join} from 'node:path';
import {compressible, encodings} from './site_files.mjs';

const [site, template, ...rest] = process.argv.slice(2);
if (!site || !template) {
  console.error('usage: node finish_site.mjs SITE_DIR SW_TEMPLATE [--module=MODULE...] [LATER...]');
  process.exit(2);
}
const modules = rest.filter((arg) => arg.startsWith('--module=')).map((arg) => arg.slice('--module='.length));
const later = rest.filter((arg) => !arg.startsWith('--module='));
const acorn = createRequire(import.meta.url)('acorn');

// `source` (a script, or with `module` an ES module) without its comments,
// and without the blank lines and the indentation they leave (a template
// literal's lines kept as they are). A comment inside a line leaves a
// space, so that no two tokens are joined.
function withoutComments(source, {module = false} = {}) {
  const options = {ecmaVersion: 'latest', sourceType: module ? 'module' : 'script'};
  const comments = [];
  const kept = [];  // [start, end) of each template literal
  acorn.parse(source, {...options, onComment: comments, onToken: (token) => {
    if (token.type.label === 'template') kept.push([token.start, token.end]);
  }});
  let text = '';
  let at = 0;
  for (const {type, start, end} of comments) {
    text += source.slice(at, start) + (type === 'Block' ? ' ' : '');
    at = end;
  }
  text += source.slice(at);
  // The template literals hold no comments, so their text is unmoved.
  const templates = kept.map(([start, end]) => source.slice(start, end));
  const lines = [];
  let inside = false;
  for (const line of text.split('\n')) {
    if (inside) lines.push(line);
    else if (line.trim() !== '') lines.push(line.trim());
    const ticks = (line.match(/`/g) ?? []).length;
    if (ticks % 2 === 1) inside = !inside;
  }
  const stripped = lines.join('\n') + '\n';
  acorn.parse(stripped, options);
  for (const literal of templates) {
    if (!stripped.includes(literal)) throw new Error('a template literal was changed');
  }
  return stripped;
}

for (const module of modules) {
  writeFileSync(join(site, basename(module)), withoutComments(readFileSync(module, 'utf8'), {module: true}));
}

const copy = (name) => Object.values(encodings).some(({suffix}) => name.endsWith(suffix));
const made = new Set(['sw.js', 'site.json']);
const files = {};
for (const name of readdirSync(site).filter((file) => !copy(file) && !made.has(file)).sort()) {
  files[name] = 'sha256-' + createHash('sha256').update(readFileSync(join(site, name))).digest('base64');
}
for (const name of later) {
  if (!(name in files)) throw new Error(`${name}, kept once asked for, is no file of the site`);
}
const build = createHash('sha256').update(JSON.stringify({files, later})).digest('hex').slice(0, 16);
writeFileSync(join(site, 'site.json'), JSON.stringify({build, files, later}));

const worker = withoutComments(readFileSync(template, 'utf8').replace("'@BUILD@'", JSON.stringify(build)));
writeFileSync(join(site, 'sw.js'), worker);

for (const name of readdirSync(site).sort()) {
  if (copy(name) || !compressible.has(extname(name))) continue;
  const body = readFileSync(join(site, name));
  for (const {suffix, make} of Object.values(encodings)) writeFileSync(join(site, name + suffix), make(body));
}
for (const name of readdirSync(site)) chmodSync(join(site, name), 0o644);

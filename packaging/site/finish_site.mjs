// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Finishes the built site: first copies the page's modules (each MODULE
// given) into it without their comments, as the worker below (the page
// loads them all on a first visit, and they are mostly words for their
// readers), and checks that every script a page of the site loads, and
// every module those import, is a file of the site (a module the build
// left out would otherwise be found missing by a player only); then writes
// its list, site.json (the build's name,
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
import {basename, extname, join, posix} from 'node:path';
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

// What the script `source` (with `module`, an ES module) imports: the
// string of each import and export ... from, and each string that an
// import() may be given (`import(a ? './x.js' : './y.js')`; an import() of
// anything else cannot be checked, and is refused).
function importsOf(source, {module}) {
  const found = [];
  const strings = (node) => {
    if (node.type === 'Literal' && typeof node.value === 'string') found.push(node.value);
    else if (node.type === 'ConditionalExpression') [node.consequent, node.alternate].forEach(strings);
    else throw new Error(`an import() of what is not a string, at ${node.start}`);
  };
  const walk = (node) => {
    if (Array.isArray(node)) {
      node.forEach(walk);
      return;
    }
    if (node === null || typeof node !== 'object') return;
    if (node.type === 'ImportExpression') strings(node.source);
    else if (node.source && /^(Import|Export\w*)Declaration$/.test(node.type)) found.push(node.source.value);
    Object.values(node).forEach(walk);
  };
  walk(acorn.parse(source, {ecmaVersion: 'latest', sourceType: module ? 'module' : 'script'}));
  return found;
}

// Every script that the site's pages load by name (<script src>), and the
// modules they import, found in the site; `from` loaded `name`.
function checkLoaded(name, from, {module}, seen = new Set()) {
  if (seen.has(name)) return;
  seen.add(name);
  let source;
  try {
    source = readFileSync(join(site, name), 'utf8');
  } catch {
    throw new Error(`${from} loads ${name}, which is no file of the site`);
  }
  for (const imported of importsOf(source, {module})) {
    if (!/^\.\.?\//.test(imported)) throw new Error(`${name} imports ${imported}, which is no path within the site`);
    checkLoaded(posix.join(posix.dirname(name), imported), name, {module: true}, seen);
  }
}
for (const page of readdirSync(site).filter((file) => file.endsWith('.html'))) {
  for (const [, attributes, src] of readFileSync(join(site, page), 'utf8').matchAll(/<script\b([^>]*?)\bsrc="([^"]+)"/g)) {
    if (!/^[a-z][a-z0-9+.-]*:|^\/\//i.test(src)) checkLoaded(src, page, {module: /\btype="module"/.test(attributes)});
  }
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

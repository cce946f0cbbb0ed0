// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The site's service worker: the game as an app. Each worker belongs to one
// build of the site (finish_site.mjs writes the build's name below) and
// keeps a copy of that build's files, its set (one cache), made as it
// installs; it answers the site's requests from it, so that the game loads
// at once and plays with the network gone. A page runs on one set from its
// first file to its last: a set is only ever filled whole, and the sets are
// swapped between page loads, with the workers.
// The look for changes is the browser's own: on every load that a worker
// answers, the browser asks the server for this script again (bypassing
// its cache: updates.js registers it so), and a new build's script names a
// new build. Nothing else is asked for while nothing has changed. A new
// build's worker installs itself: it reads the build's list (site.json:
// each file's digest, and the files kept only once asked for), checked
// against the build's name, and fetches only the files whose digest is not
// that of a set already kept, each checked against its digest; a file that
// fails, or does not arrive, fails the install, and the set in use stays
// (the browser tries again on the next load). Once the page that found it
// has all it needs, it lets the new worker take over (updates.js), so the
// next load runs on the new set; the old set is then dropped.
// The watch view's files (the list's `later`) are no part of a first visit:
// a set gets them the first time a page asks for one, or once a game's page
// says that a game has ended ("keep-later"), and keeps them through every
// update.
// On hosts that cannot send the two headers that make a page cross-origin
// isolated (the game's tick thread needs shared memory), it adds them to
// every response it gives for the site's own origin.
// The build sends this script without its comments (finish_site.mjs).
'use strict';

const build = '@BUILD@';
const setPrefix = 'snake-site-';
const ownSet = setPrefix + build;
const list = 'site.json';

const urlOf = (file) => new URL(file, self.registration.scope).href;

// A response that the page can be isolated by.
function isolated(response) {
  if (response.type === 'opaque' || response.status === 0) return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  return new Response(response.body, {status: response.status, statusText: response.statusText, headers});
}

// The list a set holds ({build, files: {name: integrity}, later}), or null
// if it holds none: a set is whole once its list is in.
async function listOf(set) {
  const found = await set.match(urlOf(list));
  return found ? found.json() : null;
}

// The file `url` in this worker's set, if it has one (opening the set
// would make an empty one).
const ownCopy = (url) => caches.match(url, {cacheName: ownSet});
const ownList = async () => (await ownCopy(urlOf(list)))?.json() ?? null;

// This worker's build's list, from the server past the browser's cache: its
// text, and the list itself. A list of another build (a deploy half done,
// an old copy on a proxy) is refused.
async function builtList() {
  const response = await fetch(urlOf(list), {cache: 'no-cache'});
  const text = await response.text();
  const listed = JSON.parse(text);
  if (listed.build !== build) throw new Error(`${list} is not build ${build}'s`);
  return {text, listed};
}

// The other sets kept whole, each with its list: the set in use, and a
// newer build's that waits to take over.
async function keptSets() {
  const kept = [];
  for (const name of await caches.keys()) {
    if (!name.startsWith(setPrefix) || name === ownSet) continue;
    const set = await caches.open(name);
    const listed = await listOf(set);
    if (listed) kept.push({set, listed});
  }
  return kept;
}

// A file of this build, which must be that file to the byte: from the
// server, past the browser's cache, or first from the browser's own copy
// when `cached` (on a first visit the page has just loaded most files).
async function fetchBuilt(file, integrity, cached) {
  const url = urlOf(file);
  const response = await (cached ? fetch(url, {cache: 'force-cache', integrity}) : Promise.reject())
    .catch(() => fetch(url, {cache: 'no-cache', integrity}));
  if (!response.ok) throw new Error(`${file}: ${response.status}`);
  return response;
}

// A file of this build: a kept set's copy where its list gives the file the
// same digest (no request), else fetchBuilt's.
async function obtain(file, integrity, kept) {
  for (const {set, listed} of kept) {
    const copy = listed.files[file] === integrity && await set.match(urlOf(file));
    if (copy) return copy;
  }
  return fetchBuilt(file, integrity, !kept.length);
}

// Fills this worker's set, all of it or none: every file of its list but
// those of `later`, and those of them that a kept set holds; the list last.
async function fillOwnSet() {
  const {text, listed} = await builtList();
  const kept = await keptSets();
  const held = async (file) => (await Promise.all(kept.map(({set}) => set.match(urlOf(file))))).some(Boolean);
  const wanted = await Promise.all(Object.entries(listed.files).map(async ([file, integrity]) =>
    (!listed.later.includes(file) || await held(file) ? [file, integrity] : null)));
  const responses = await Promise.all(wanted.filter(Boolean).map(async ([file, integrity]) =>
    [urlOf(file), await obtain(file, integrity, kept)]));
  await caches.delete(ownSet);  // what an earlier try left
  const set = await caches.open(ownSet);
  await Promise.all(responses.map(([url, response]) => set.put(url, response)));
  await set.put(urlOf(list), new Response(text, {headers: {'Content-Type': 'application/json'}}));
}

self.addEventListener('install', (event) => {
  // The first worker has no page on an older set to wait for. (Not waited
  // for: Firefox would let the install wait on the activation it starts.)
  if (!self.registration.active) self.skipWaiting();
  event.waitUntil(fillOwnSet().catch(async (error) => {
    await caches.delete(ownSet);
    throw error;
  }));
});

// Pages already open keep running on the files they have (there is no
// clients.claim(): in Firefox it never ends while a page's own workers
// run); every load from now on is this worker's, on its set. The other
// sets go.
self.addEventListener('activate', (event) => event.waitUntil((async () => {
  for (const name of await caches.keys()) {
    if (name.startsWith(setPrefix) && name !== ownSet) await caches.delete(name);
  }
})()));

// A file of `later` added to this worker's set: the response to give, or
// null if there is none of this build's.
async function keepLater(file) {
  try {
    const integrity = (await ownList())?.files[file];
    if (!integrity) return null;
    const response = await fetchBuilt(file, integrity, true);
    await (await caches.open(ownSet)).put(urlOf(file), response.clone());
    return response;
  } catch {
    return null;  // none of this build's, or no network
  }
}

// From updates.js: "take-over" (to a new worker waiting), once its page has
// all it needs; "keep-later" (to the worker in charge), once a game has
// ended.
self.addEventListener('message', (event) => {
  if (event.data === 'keep-later') {
    event.waitUntil(ownList().then(async (listed) => {
      const missing = [];
      for (const file of listed?.later ?? []) if (!(await ownCopy(urlOf(file)))) missing.push(file);
      await Promise.all(missing.map(keepLater));
    }));
  }
  if (event.data === 'take-over') self.skipWaiting();
});

// The file of the set that a request stands for: a page of the site by its
// own name, and the site's folder for its index.
function fileOf(request) {
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  if (url.href === self.registration.scope) url.pathname += 'index.html';
  return url.href;
}

const offlinePage = `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Hello world!</title>
<meta name="viewport" content="width=device-width, initial-scale=1"></head>
<body style="margin: 0; padding: 16px; background: #202020; color: #fff; font: 16px/1.4 sans-serif">
<p>The network cannot be reached, and this device holds no copy of the game yet. Connect to the network,
then open the page again: from then on the game plays without it.</p></body></html>`;

async function answer(request) {
  const kept = await ownCopy(fileOf(request));
  if (kept) return isolated(kept);
  const file = fileOf(request).slice(self.registration.scope.length);
  if ((await ownList())?.later.includes(file)) {
    const response = await keepLater(file);
    if (response) return isolated(response);
  }
  try {
    return isolated(await fetch(request));
  } catch (error) {
    if (request.mode !== 'navigate') throw error;
    return isolated(new Response(offlinePage, {status: 503, headers: {'Content-Type': 'text/html; charset=utf-8'}}));
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.cache === 'only-if-cached' && request.mode !== 'same-origin') return;
  event.respondWith(answer(request));
});

// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The site's service worker: the game as an app. It keeps a copy of every
// file of the site (a "set", one cache), made as it installs, and answers
// the site's requests from it, so that the game loads at once and plays
// with the network gone. A page runs on one set from its first file to its
// last: a set is only ever filled whole and swapped between page loads.
// Once a page has all it needs (page.js says so), the worker looks whether
// the server's files have changed; if they have, it fetches a new set, which
// the next load uses, and then drops the old one. A new build of the site
// brings a new worker too (finish_site.mjs writes the build's name and its
// files below), which takes over the same way.
// The watch view's files (`later`) are no part of a first visit: a set gets
// them the first time a page asks for one, or once a game's page says that
// a game has ended ("keep-later"), and keeps them through every update.
// On hosts that cannot send the two headers that make a page cross-origin
// isolated (the game's tick thread needs shared memory), it adds them to
// every response it gives for the site's own origin.
'use strict';

const build = '@BUILD@';
const files = [/* @FILES@ */];  // [name, the integrity of its content]
const later = new Set([/* @LATER@ */]);  // names of files kept once asked for
const setPrefix = 'snake-site-';
const pointer = 'snake-set-in-use';  // in the caches named below: the set's name
const pointers = 'snake-sets';

// A response that the page can be isolated by.
function isolated(response) {
  if (response.type === 'opaque' || response.status === 0) return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  return new Response(response.body, {status: response.status, statusText: response.statusText, headers});
}

// The name of the set in use, if there is one.
async function setInUse() {
  const found = await (await caches.open(pointers)).match(pointer);
  return found ? found.text() : null;
}

async function useSet(name) {
  await (await caches.open(pointers)).put(pointer, new Response(name));
  for (const other of await caches.keys()) {
    if (other.startsWith(setPrefix) && other !== name) await caches.delete(other);
  }
}

// A file of this worker's build: the browser's own copy when it is that
// file to the byte (the page that registered the worker has just loaded
// most of them, and they cost no request then), else the server's, which
// must be that file too. An older or newer file never enters the set.
async function fetchBuilt(url, integrity) {
  try {
    return await fetch(url, {cache: 'force-cache', integrity});
  } catch {
    return fetch(url, {cache: 'no-cache', integrity});
  }
}

// The names of the files of `later` that the set in use holds.
async function laterKept() {
  const name = await setInUse();
  if (name === null) return [];
  const set = await caches.open(name);
  const held = await Promise.all([...later].map(async (file) =>
    (await set.match(new URL(file, self.registration.scope).href)) ? file : null));
  return held.filter((file) => file !== null);
}

// The files a set holds: every file but those of `later`, and those of
// them named in `kept`.
const setFiles = (kept) => files.filter(([file]) => !later.has(file) || kept.includes(file));

// Fetches the files of a set into the set `name`: all of them, or none;
// the files of this worker's build, or those in `fetched` (url: response).
async function fillSet(name, kept, fetched = new Map()) {
  const responses = await Promise.all(setFiles(kept).map(async ([file, integrity]) => {
    const url = new URL(file, self.registration.scope).href;
    const response = fetched.get(url) ?? await fetchBuilt(url, integrity);
    if (!response.ok) throw new Error(`${file}: ${response.status}`);
    return [url, response];
  }));
  const set = await caches.open(name);
  await Promise.all(responses.map(([url, response]) => set.put(url, response)));
}

// Whether the server's files are still the set's, by asking for each of
// them again; if not, a new set from those answers, for the next load.
async function lookForChanges() {
  const name = await setInUse();
  if (name === null) return;
  const set = await caches.open(name);
  const kept = await laterKept();
  const fetched = new Map();
  let changed = false;
  await Promise.all(setFiles(kept).map(async ([file]) => {
    const url = new URL(file, self.registration.scope).href;
    const response = await fetch(url, {cache: 'no-cache'});
    if (!response.ok) throw new Error(`${file}: ${response.status}`);
    fetched.set(url, response);
    const kept = await set.match(url);
    if (!kept) {
      changed = true;
      return;
    }
    const [now, before] = await Promise.all([response.clone().arrayBuffer(), kept.arrayBuffer()]);
    if (now.byteLength !== before.byteLength || !new Uint8Array(now).every((byte, i) => byte === new Uint8Array(before)[i])) {
      changed = true;
    }
  }));
  if (!changed) return;
  const next = setPrefix + build + '-' + Date.now();
  await fillSet(next, kept, fetched);
  await useSet(next);
}

self.addEventListener('install', (event) => {
  // The first worker has no page on an older set to wait for. (Not waited
  // for: Firefox would let the install wait on the activation it starts.)
  if (!self.registration.active) self.skipWaiting();
  event.waitUntil(laterKept().then((kept) => fillSet(setPrefix + build, kept)));
});

// Pages already open keep running without the worker (there is no
// clients.claim(): in Firefox it never ends while a page's own workers
// run); every load from now on is the worker's.
self.addEventListener('activate', (event) => event.waitUntil(useSet(setPrefix + build)));

// A file of `later` added to the set in use, if it is this worker's build's:
// the response to give, or null if it is not.
async function keepLater(file) {
  const name = await setInUse();
  const [, integrity] = files.find(([listed]) => listed === file);
  const url = new URL(file, self.registration.scope).href;
  try {
    const response = await fetchBuilt(url, integrity);
    if (!response.ok) return null;
    if (name !== null) await (await caches.open(name)).put(url, response.clone());
    return response;
  } catch {
    return null;  // another build's, or no network
  }
}

// From page.js, once its page has all it needs: "started" (to the worker in
// charge) to look for changed files; "take-over" (to a new worker waiting).
// From a game's page, once a game has ended: "keep-later".
self.addEventListener('message', (event) => {
  if (event.data === 'started') event.waitUntil(lookForChanges().catch(() => {}));
  if (event.data === 'keep-later') {
    event.waitUntil(laterKept().then((kept) =>
      Promise.all([...later].filter((file) => !kept.includes(file)).map(keepLater))).catch(() => {}));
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
  const name = await setInUse();
  if (name !== null) {
    const kept = await (await caches.open(name)).match(fileOf(request));
    if (kept) return isolated(kept);
    const file = fileOf(request).slice(self.registration.scope.length);
    if (later.has(file)) {
      const response = await keepLater(file);
      if (response) return isolated(response);
    }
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

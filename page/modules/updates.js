// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The game as an app: the site's service worker (sw.js), which keeps a copy
// of the site for playing offline, is registered on every host, here alone
// (isolation.js registers it through registerWorker too). The browser looks
// for a new build on every load, by asking for the worker's script again
// (past its cache: updateViaCache 'none'); a new build's worker then
// installs itself, and once this page has all it needs (its program has
// started) the page lets it take over, so that the next load runs on the
// new files while this one keeps the files it started with.
// Where the browser offers no service worker, the page simply runs without.
// Only for a page marked data-offline, whose site has the worker.

let registration = null;

// The worker registered, once however often asked: its registration.
export function registerWorker() {
  registration ??= navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'});
  return registration;
}

export function keepForOffline() {
  if (!navigator.serviceWorker || location.protocol === 'file:') return;
  const takeOver = (worker) => worker.postMessage('take-over');
  registerWorker().then((registered) => {
    // A new worker installed (or installing since before this page started) takes over.
    const once = (worker) => worker?.addEventListener('statechange', () => {
      if (worker.state === 'installed' && registered.active) takeOver(worker);
    });
    if (registered.waiting && registered.active) takeOver(registered.waiting);
    once(registered.installing);
    registered.addEventListener('updatefound', () => once(registered.installing));
  }).catch(() => {
    // no worker here: nothing to keep
  });
}

// Once a game has ended, the watch view's files, which a first visit does
// not load, are kept for offline use too (sw.js): a game can then be
// watched, or a link to one opened, without the network.
export function keepWatchView() {
  if (!navigator.serviceWorker || location.protocol === 'file:') return;
  // The worker in charge of the site, which on a first visit is not yet this page's.
  navigator.serviceWorker.ready.then((registered) => registered.active?.postMessage('keep-later'));
}

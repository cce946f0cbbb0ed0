// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The game as an app: the site's service worker (sw.js), which keeps a copy
// of the site for playing offline, is registered on every host, and once
// this page has all it needs (its program has started) it tells the worker
// so: the worker in charge then looks for changed files on the server, and
// a new worker of a new build, waiting, takes over. Either way the next load
// runs on the new files, and this one keeps the files it started with.
// Where the browser offers no service worker, the page simply runs without.
// Only for a page marked data-offline, whose site has the worker.

export function keepForOffline() {
  if (!navigator.serviceWorker || location.protocol === 'file:') return;
  const takeOver = (worker) => worker.postMessage('take-over');
  navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'}).then((registration) => {
    if (registration.waiting && registration.active) takeOver(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker?.addEventListener('statechange', () => {
        if (worker.state === 'installed' && registration.active) takeOver(worker);
      });
    });
    navigator.serviceWorker.controller?.postMessage('started');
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
  navigator.serviceWorker.ready.then((registration) => registration.active?.postMessage('keep-later'));
}

// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Isolation: a program that starts threads needs shared memory
// (SharedArrayBuffer), which a browser gives only to a cross-origin isolated
// page, one whose own response carries "Cross-Origin-Opener-Policy:
// same-origin" and "Cross-Origin-Embedder-Policy: require-corp". This finds
// whether the page is; where the host sent no such headers, it has the
// site's service worker (sw.js) add them and reloads the page once, or says
// why it cannot (and where the worker cannot keep the site, which file is
// missing or changed). The words go through the `say` it is given
// (notices.js).
import {registerWorker} from './updates.js';

const reloadedFlag = 'snake-isolating';

// Whether this tab has just reloaded itself to be isolated; kept for the
// tab's session, so that it reloads at most once.
const reloaded = {
  get() {
    try {
      return sessionStorage.getItem(reloadedFlag) === '1';
    } catch {
      return false;  // storage turned off: no reload to remember
    }
  },
  set(on) {
    try {
      if (on) sessionStorage.setItem(reloadedFlag, '1');
      else sessionStorage.removeItem(reloadedFlag);
    } catch {
      // storage turned off
    }
  },
};

class InstallFailed extends Error {}

// Resolves once the site has a worker in charge, which the page can be
// isolated by; rejects with InstallFailed if the one installing fails (sw.js: a file of the
// site missing, or not the bytes its list gives) and none is in charge:
// navigator.serviceWorker.ready would then wait for good.
function workerInCharge(registration) {
  return new Promise((resolve, reject) => {
    const check = () => {
      if (registration.active) resolve();
      else if (!registration.installing && !registration.waiting) reject(new InstallFailed());
    };
    const follow = (worker) => worker?.addEventListener('statechange', check);
    follow(registration.installing);
    follow(registration.waiting);
    registration.addEventListener('updatefound', () => follow(registration.installing));
    check();
  });
}

// What keeps the worker from keeping the site, as the page finds it: the
// first file of the site's list (site.json) that the server does not
// send, or sends with other bytes than the list's; '' if none (a fetch
// that failed once, another build's list). Asked for only once the worker
// has failed; most files come from the browser's cache.
async function whatIsMissing() {
  try {
    const response = await fetch('site.json', {cache: 'no-cache'});
    if (!response.ok) return `the server answers ${response.status} for site.json`;
    const {files, later} = await response.json();
    const found = await Promise.all(Object.entries(files).filter(([file]) => !later.includes(file))
      .map(([file, integrity]) => fetch(file, {integrity}).then(() => '', async () => {
        const sent = await fetch(file, {cache: 'no-cache'});
        return sent.ok ? `${file} is not the file that site.json lists` : `the server answers ${sent.status} for ${file}`;
      })));
    return found.find(Boolean) ?? '';
  } catch {
    return '';  // no list to go by, or no network
  }
}

// True when the page can start threads now (or needs none). Otherwise it
// has begun to make the page isolated, or has said why it cannot, and the
// program must not start.
export function isolated(threads, say) {
  if (!threads || (self.crossOriginIsolated && typeof SharedArrayBuffer !== 'undefined')) {
    reloaded.set(false);
    return true;
  }
  const why = 'This game cannot run here: its tick runs on a thread of its own, which needs shared memory, and ' +
      'the browser gives that only to a cross-origin isolated page. ';
  if (!navigator.serviceWorker) {
    say(why + 'The server sends no "Cross-Origin-Opener-Policy: same-origin" and ' +
        '"Cross-Origin-Embedder-Policy: require-corp" headers, and this browser has service workers turned ' +
        'off (a private window, say), so the page cannot add them itself.');
    return false;
  }
  if (reloaded.get()) {
    reloaded.set(false);
    say(why + 'The page added the isolation headers through its service worker and reloaded, but the browser ' +
        'still does not isolate it. Serve it with "Cross-Origin-Opener-Policy: same-origin" and ' +
        '"Cross-Origin-Embedder-Policy: require-corp".');
    return false;
  }
  // Reloaded once the page has loaded: a reload asked for earlier, while
  // the page is still loading, may be dropped.
  const loaded = new Promise((resolve) => {
    if (document.readyState === 'complete') resolve();
    else window.addEventListener('load', resolve, {once: true});
  });
  registerWorker().then(workerInCharge).then(() => loaded).then(() => {
    reloaded.set(true);
    location.reload();
    // A browser may drop a reload asked for while its own navigation ends;
    // offline, a reload is no use.
    setTimeout(() => {
      reloaded.set(false);
      say(why + (navigator.onLine === false
        ? 'The page has made itself so through its service worker, but the network cannot be reached to load ' +
          'it again: connect to the network, then open the page again.'
        : 'The page has made itself so through its service worker: reload it to start the game.'));
    }, 3000);
  }).catch((error) => {
    if (error instanceof InstallFailed) {
      whatIsMissing().then((what) => say(why + 'The page adds the isolation headers itself through its service ' +
          'worker, but the worker could not keep a copy of the site' + (what ? ' (' + what + ')' : '') + ', so it ' +
          'cannot take charge of the page. Reload the page to try again; if that does not help, the site is not ' +
          'published whole.'));
      return;
    }
    say(why + (navigator.onLine === false
      ? 'The page adds the isolation headers itself through its service worker, but it cannot fetch that ' +
        'worker while the network cannot be reached: connect to the network, then open the page again.'
      : 'The page could not start its service worker to add the isolation headers (' + error + ').'));
  });
  return false;
}

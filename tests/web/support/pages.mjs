// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The pages a test drives: a test file's site and browser, a page opened
// with its console kept and its clocks set, and what a player sees and
// does on it.
import {after as nodeAfter, before as nodeBefore} from 'node:test';

import {launch} from './browsers.mjs';
import {serve} from './server.mjs';
import {setClocks} from './timing.mjs';
import {until} from './waits.mjs';

// For a test file: the site served (with `options` as serve() takes them)
// and a browser, both started before its first test and stopped after its
// last. Returns {server, browser}, filled in then.
export function servedSite(options) {
  const site = {};
  nodeBefore(async () => {
    site.server = await serve(options);
    site.browser = await launch();
  });
  nodeAfter(async () => {
    await site.browser?.close();
    await site.server?.stop();
  });
  return site;
}

// A page whose console.log lines are kept, in order, in `page.lines`, and
// its errors (console.error, uncaught exceptions) in `page.errors`.
// firstFood, holdTicks, handClock: the page's clocks, as setClocks sets
// them (the ticks then go on at releaseTicks(page), the watch view's clock
// at setHandClock(page, ms)).
// before: an async function given the page before it loads (to watch it,
// or to change what its scripts find with evaluateOnNewDocument).
// waits: the game's page waits for the player to start it, as it does for a
// player; without it the address asks for a start at once (startNow).
export async function open(browser, url, {viewport, firstFood, holdTicks = false, handClock = false, before,
                                         waits = false} = {}) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  await setClocks(page, {firstFood, holdTicks, handClock});
  // The page's own record of every line it logs, for reads that take the
  // trace and the canvas at one moment (readFrame).
  await page.evaluateOnNewDocument(() => {
    const printed = [];
    const log = console.log;
    console.log = function (...args) {
      printed.push(args.join(' '));
      return log.apply(this, args);
    };
    Object.defineProperty(window, 'snakePrinted', {value: printed});
  });
  page.lines = [];
  page.errors = [];
  page.on('console', (message) => {
    if (message.type() === 'log') page.lines.push(message.text());
    if (message.type() === 'error') page.errors.push(message.text());
  });
  page.on('pageerror', (error) => page.errors.push(String(error)));
  if (before) await before(page);
  await page.goto(waits ? url : startNow(url), {waitUntil: 'load'});
  return page;
}

// `url` with ?start=now: the game starts as the page has loaded it, without
// waiting for the player (a page that does not wait ignores it).
export function startNow(url) {
  const address = new URL(url);
  address.searchParams.set('start', 'now');
  return address.href;
}

// Whether the player sees the element `selector`: the element at its
// centre is it, or inside it.
export async function visible(page, selector) {
  return page.$eval(selector, (element) => {
    const box = element.getBoundingClientRect();
    if (box.width === 0 || box.height === 0) return false;
    const seen = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
    return seen !== null && element.contains(seen);
  });
}

// Drops a file named `name` holding `bytes` (a Buffer) on the board of the
// watch view, as a player's drag and drop would.
export async function dropOnBoard(page, name, bytes) {
  await page.evaluate((fileName, base64) => {
    const data = new DataTransfer();
    data.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], fileName));
    document.getElementById('board').dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true,
                                                                            cancelable: true}));
  }, name, bytes.toString('base64'));
}

// The game-over message on the game's page, once the best game's buttons
// are in it: {words, buttons}.
export async function gameOverMessage(page) {
  const message = () => page.$eval('#notice', (notice) => ({
    words: [...notice.childNodes].filter((node) => node.nodeType === Node.TEXT_NODE).map((node) => node.textContent)
      .join(''),
    buttons: [...notice.querySelectorAll('button')].map((button) => button.textContent),
  }));
  await until(async () => (await message()).buttons.length === 3, 20000, 'the best game\'s Watch and Share');
  return message();
}

// Until the page's service worker is in charge of the site, with its set of
// the site's files kept.
export async function siteKept(page) {
  await until(() => page.evaluate(async () => {
    const registration = await navigator.serviceWorker?.getRegistration();
    if (registration?.active?.state !== 'activated') return false;
    return (await caches.keys()).some((name) => name.startsWith('snake-site-'));
  }).catch(() => false), 30000, 'the service worker and its copy of the site');
}

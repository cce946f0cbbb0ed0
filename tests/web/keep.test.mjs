// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// What the page keeps of a game: "Save this game" saves the trace the
// console has, to the byte, whether the game runs or is over, and past
// the panel's 3000 lines, named with the local date and time (in Chromium
// a real download, into a folder; in Firefox the link's file, caught as
// the page offers it); the game-over message gives the score and the best
// with the best game's Watch and Share, and New game; the best game
// survives a reload, a browser restart on the same profile and the network
// going offline; Watch the best game, pressed while a new best is being
// kept, opens that game whole; and with the storage blocked or full the
// game plays and ends as before.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdtempSync, readdirSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';
import {serve} from './support/server.mjs';
import {browserName, launch} from './support/browsers.mjs';
import {gameOverMessage, open, siteKept, startNow, visible} from './support/pages.mjs';
import {until} from './support/waits.mjs';
import {replay, traceOf, traceUntil} from './support/trace.mjs';
import {playUntilOver} from './support/square.mjs';

const chromium = browserName === 'chromium';

// Catches the files the page offers through a download link, in the page
// (before it loads): each as {name, text} in window.snakeSaved.
function catchSaves(page) {
  return page.evaluateOnNewDocument(() => {
    const blobs = new Map();
    const saved = [];
    const create = URL.createObjectURL;
    URL.createObjectURL = (object) => {
      const url = create.call(URL, object);
      blobs.set(url, object);
      return url;
    };
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      if (!this.download) return click.call(this);
      const blob = blobs.get(this.href);
      saved.push({name: this.download, text: blob.text()});
    };
    Object.defineProperty(window, 'snakeSaved', {value: saved});
  });
}

// Saves the game on `page` with the Save button, clicked or, with `key`,
// reached with Tab (its focus ring shown) and pressed with that key;
// resolves to {name, text}, and the console's trace as it stands once the
// file is made.
async function save(page, folder, key) {
  const before = folder ? readdirSync(folder).length : await page.evaluate(() => window.snakeSaved.length);
  // The console's lines as the file is made: counted in the click's own
  // task, after the button's handler, so that no tick's lines can come
  // between the two (a read after the press may come a tick later).
  await page.evaluate(() => window.addEventListener('click', () => {
    window.snakeAtSave = window.snakePrinted.length;
  }, {once: true}));
  if (key) {
    for (let tabs = 0; await page.evaluate(() => document.activeElement.id) !== 'save'; ++tabs) {
      assert.ok(tabs < 10, 'Save this game is in the Tab order');
      await page.keyboard.press('Tab');
    }
    const ring = await page.$eval('#save', (button) => [button.matches(':focus-visible'),
                                                         getComputedStyle(button).outlineStyle]);
    assert.equal(ring[0], true, 'a visible focus');
    assert.notEqual(ring[1], 'none');
    await page.keyboard.press(key);
  } else {
    await page.click('#save');
  }
  await until(() => page.evaluate(() => window.snakeAtSave !== undefined), 20000, 'the press');
  const console = await page.evaluate(() => {
    const lines = window.snakePrinted.slice(0, window.snakeAtSave);
    delete window.snakeAtSave;
    return lines.map((line) => line + '\n').join('');
  });
  if (!folder) {
    await until(() => page.evaluate((n) => window.snakeSaved.length > n, before), 20000, 'the saved file');
    return {console, ...await page.evaluate(async () => {
      const last = window.snakeSaved.at(-1);
      return {name: last.name, text: await last.text};
    })};
  }
  // Chromium: the download, whole once its partial file is renamed.
  const name = await until(() => {
    const names = readdirSync(folder);
    return names.length > before && !names.some((n) => n.endsWith('.crdownload')) ? names.sort().at(-1) : null;
  }, 20000, 'the downloaded file');
  const text = readFileSync(join(folder, name), 'latin1');
  rmSync(join(folder, name));
  return {console, name, text};
}

// The local date and time in a saved file's name, for each minute from `from` to `to`.
function namesBetween(from, to) {
  const names = new Set();
  const two = (n) => String(n).padStart(2, '0');
  for (let t = from - 60000; t <= to + 60000; t += 30000) {
    const d = new Date(t);
    names.add(`snake_game-${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}-${two(d.getHours())}` +
              `${two(d.getMinutes())}.txt`);
  }
  return names;
}

test('Save this game saves the console\'s trace to the byte, running, over and past the panel\'s lines', async () => {
  const server = await serve();
  const browser = await launch();
  const folder = chromium ? mkdtempSync(join(tmpdir(), 'snake-saved-')) : null;
  try {
    if (chromium) {
      const session = await browser.target().createCDPSession();
      await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder});
    }
    const page = await open(browser, server.url, {viewport: {width: 1400, height: 820}, firstFood: [3, 2],
                                                  before: chromium ? undefined : catchSaves});
    const {at} = await traceUntil(page, 'SAS ');
    await traceUntil(page, 'SAS ', at + 1);
    const from = Date.now();
    const running = await save(page, folder);
    assert.ok(namesBetween(from, Date.now()).has(running.name), `named with the local time: ${running.name}`);
    assert.ok(running.text.endsWith('\n') && running.text.includes('SAS '), 'whole lines');
    assert.equal(running.text, running.console, 'the running game\'s trace, to the moment of the press');
    assert.deepEqual(replay(running.text).faults, []);

    // Clicked, the button leaves the keys with the board.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
    await playUntilOver(page);
    await until(() => visible(page, '#notice'), 20000, 'the game-over message');
    const over = await save(page, folder);
    assert.equal(over.text, over.console);
    assert.ok(over.text.startsWith(running.text));
    const end = replay(over.text);
    assert.deepEqual([end.faults, end.game_over], [[], true]);

    // One message: the score, the best, New game; nothing about reloading.
    const score = 100 * end.foods;
    assert.deepEqual(await gameOverMessage(page),
                     {words: `Game over. Score: ${score}. Best: ${score}. `, buttons: ['Watch', 'Share', 'New game']});
    assert.doesNotMatch(await page.evaluate(() => document.body.innerText), /reload/i);
    assert.equal(await page.$eval('#best', (element) => element.textContent), `Best: ${score}`);
    assert.equal(await visible(page, '#best'), true);

    // Far more lines than the panel's 3000, and from the keyboard (Tab from New game).
    await page.evaluate(() => {
      for (let i = 0; i < 5000; ++i) window.Module.print(`pushed ${i}`);
    });
    const long = await save(page, folder, 'Enter');
    assert.equal(long.text, long.console);
    assert.ok(long.text.endsWith('pushed 4999\n') && long.text.startsWith(over.text));
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    await browser.close();
    await server.stop();
    if (folder) rmSync(folder, {recursive: true, force: true});
  }
});

// The best game as the page holds it: {score, trace, shown}.
async function best(page) {
  return page.evaluate(async () => {
    const game = await (await import('./keep.js')).bestGame();
    const shown = document.getElementById('best');
    return {...game, shown: shown.hidden ? null : shown.textContent};
  });
}

test('the best game survives a reload, a browser restart and the network going offline', async () => {
  const profile = mkdtempSync(join(tmpdir(), `snake-${browserName}-kept-`));
  const server = await serve();
  let browser = await launch({profile});
  try {
    const page = await open(browser, server.url, {viewport: {width: 1400, height: 820}, firstFood: [3, 2]});
    await siteKept(page);
    await page.evaluate(() => document.getElementById('canvas').focus());
    await playUntilOver(page);
    await until(() => page.evaluate(() => localStorage.getItem('snake_game.best')?.includes('"trace":"')),
                20000, 'the best game stored');
    const first = await best(page);
    const end = replay(first.trace);
    assert.deepEqual([end.faults, end.game_over, 100 * end.foods], [[], true, first.score]);
    assert.ok(traceOf(page).startsWith(first.trace), 'the game\'s trace as the program wrote it');
    assert.equal(first.shown, `Best: ${first.score}`);

    const seen = [];
    page.lines.length = 0;  // this load's own
    await page.goto(startNow(server.url), {waitUntil: 'load'});
    await traceUntil(page, 'SAS ');
    seen.push(['after a reload', await best(page)]);
    await page.close();
    await browser.close();
    browser = await launch({profile});
    const again = await open(browser, server.url);
    await traceUntil(again, 'SAS ');
    seen.push(['after a restart', await best(again)]);
    await again.setOfflineMode(true);
    await server.stop();
    again.lines.length = 0;
    await again.goto(startNow(server.url), {waitUntil: 'load'});
    await traceUntil(again, 'SAS ');
    seen.push(['offline', await best(again)]);
    assert.deepEqual(again.errors, []);
    assert.equal(await again.evaluate(() => fetch('not-kept.txt').then(() => 'reached', () => 'offline')), 'offline');
    for (const [when, game] of seen) assert.deepEqual(game, first, when);
  } finally {
    await browser.close();
    await server.stop();
    rmSync(profile, {recursive: true, force: true});
  }
});

test('Watch the best game, pressed while a new best is being kept, opens that game whole', async () => {
  const server = await serve();
  const browser = await launch();
  try {
    const page = await open(browser, server.url, {viewport: {width: 1400, height: 820}, firstFood: [3, 2],
                                                  before: (opened) => opened.evaluateOnNewDocument(() => {
      // A copy of what the page hands the watch view, which the view leaves
      // in the tab's session storage; and a hold on reading a blob's text,
      // so that the keeping of the new best can be caught half way.
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key, value) {
        if (key === 'snake-watch-game') setItem.call(this, 'snake-test-handed', value);
        return setItem.call(this, key, value);
      };
      const text = Blob.prototype.text;
      const held = [];
      Object.defineProperty(window, 'snakeHeld', {value: held});
      Blob.prototype.text = function () {
        if (!window.snakeHold) return text.call(this);
        return new Promise((resolve) => held.push(() => resolve(text.call(this))));
      };
    })});
    // An older best on the device, which the game about to be played beats
    // (set once the first load's program runs: a load cut short writes on
    // the console).
    await traceUntil(page, 'SAS ');
    await page.evaluate((trace) => localStorage.setItem('snake_game.best', JSON.stringify({score: 0, trace})),
                        gzipSync('the old best\n').toString('base64'));
    page.lines.length = 0;  // the new load's own
    page.errors.length = 0;
    await page.goto(startNow(server.url), {waitUntil: 'load'});
    await traceUntil(page, 'SAS ');
    assert.equal(await visible(page, '#watch-best'), true, 'the old best\'s button');
    await page.evaluate(() => {
      window.snakeHold = true;
      document.getElementById('canvas').focus();
    });
    await playUntilOver(page);
    await until(() => page.evaluate(() => window.snakeHeld.length > 0), 20000, 'the new best being kept');
    const played = await page.evaluate(() => window.snakePrinted.map((line) => line + '\n').join(''));
    // Clicked at its place, with no handle on the element left to the
    // page that the view replaces.
    const [x, y] = await page.$eval('#watch-best', (button) => {
      const box = button.getBoundingClientRect();
      return [box.x + box.width / 2, box.y + box.height / 2];
    });
    // The game's page as it hands over: what the watch view, loading in
    // its place, writes on the console is the view's tests' to judge.
    assert.deepEqual(page.errors, []);
    await page.mouse.click(x, y);
    await page.evaluate(() => {
      window.snakeHold = false;
      for (const release of window.snakeHeld) release();
    });
    // The game handed over, or the words said in its place (no handle on
    // an element: the page may be going).
    const outcome = () => page.evaluate(() => ({handed: sessionStorage.getItem('snake-test-handed'),
                                                words: document.getElementById('watch-message')?.textContent ?? ''}))
      .catch(() => ({handed: null, words: ''}));
    const {handed, words} = await until(async () => {
      const seen = await outcome();
      return (seen.handed !== null || seen.words !== '') && seen;
    }, 20000, 'the watch view opened, or words');
    assert.ok(handed !== null, words);
    const game = JSON.parse(handed);
    const end = replay(game.trace);
    assert.deepEqual([game.name, end.faults, end.game_over], ['the best game', [], true]);
    assert.ok(played.startsWith(game.trace), 'the game just played, whole');
    await page.close();
  } finally {
    await browser.close();
    await server.stop();
  }
});

// localStorage as a private window or a full disk leaves it.
const storages = {
  'blocked': () => Object.defineProperty(window, 'localStorage', {
    get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
  }),
  'full': () => {
    Storage.prototype.setItem = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  },
};

test('with the storage blocked or full the game plays and ends as before, and only the keeping is lost', async () => {
  const server = await serve();
  const browser = await launch();
  try {
    for (const [storage, spoil] of Object.entries(storages)) {
      const before = (page) => page.evaluateOnNewDocument(spoil);
      const page = await open(browser, server.url, {viewport: {width: 1400, height: 820}, firstFood: [3, 2], before});
      await traceUntil(page, 'SAS ');
      await page.evaluate(() => document.getElementById('canvas').focus());
      await playUntilOver(page);
      await until(() => visible(page, '#notice'), 20000, 'the game-over message');
      const score = 100 * replay(traceOf(page)).foods;
      // The best game is still watched and shared while the page is open.
      assert.deepEqual(await gameOverMessage(page),
                       {words: `Game over. Score: ${score}. Best: ${score}. `, buttons: ['Watch', 'Share', 'New game']},
                       storage);
      assert.equal(await page.evaluate(() => document.activeElement.textContent), 'New game', storage);
      assert.equal((await best(page)).score, score, `${storage}: kept while the page is open`);
      page.lines.length = 0;
      await page.goto(startNow(server.url), {waitUntil: 'load'});
      await traceUntil(page, 'SAS ');
      assert.equal(await page.$eval('#best', (element) => element.hidden), true, `${storage}: not kept`);
      assert.deepEqual(page.errors, [], storage);
      await page.close();
    }
  } finally {
    await browser.close();
    await server.stop();
  }
});

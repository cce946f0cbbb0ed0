// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The watch view (watch.html): a real game's trace, saved to a file and
// opened with the file picker, is shown again to its end on the board,
// which then holds the game's own last frame to the pixel, arrow keys
// pressed meanwhile or not; each of its ticks is shown its own delay
// after the last, divided by the speed chosen, on a clock the test moves;
// the player's keys pause, step, seek and change the speed as the
// desktop's window has them, each board that tick's own, with the buttons
// and the tick shown saying so; its verdict is snake_replay --check's
// line for the same file; a broken file, dropped on the board, is refused
// with the same line as --check gives it and a plain message. The
// game-over message's Watch and Share open the best game there, Share
// with its link made at once. A game's link is the desktop's too:
// snake_replay's own --link and --check, built for Node, make the link
// the watch view opens and check the link its Share makes.
import {before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {replayCheckTool, replayLinkTool} from './support/paths.mjs';
import {serve} from './support/server.mjs';
import {dropOnBoard, gameOverMessage, open, servedSite, siteKept, startNow} from './support/pages.mjs';
import {until} from './support/waits.mjs';
import {replay, traceOf} from './support/trace.mjs';
import {framesDrawn, readCanvas, readPixels} from './support/canvas.mjs';
import {setHandClock} from './support/timing.mjs';
import {playUntilOver} from './support/square.mjs';

const site = servedSite();
const viewport = {width: 1400, height: 820};  // the board 800 CSS pixels wide on both pages

// snake_replay --check's line for `bytes` saved as `name`, and the file's path.
function checked(dir, name, bytes) {
  const path = join(dir, name);
  writeFileSync(path, bytes);
  const result = spawnSync(process.execPath, [replayCheckTool, name], {cwd: dir, encoding: 'utf8'});
  assert.ok(result.status === 0 || result.status === 1, `replay_check: ${result.status} ${result.stderr}`);
  return {path, line: result.stdout.trim(), keepsRules: result.status === 0};
}

// The delay the game slept before each tick of `trace`, in milliseconds, by
// the tick's number (0, the start, has none): half a second at first, and
// each meal divides it by 1.1 less the speed-up parameter (0.01 as a
// float), truncated to whole nanoseconds (board.h's delay rule).
function tickDelays(trace) {
  const delays = [0];
  let delay = 500000000;
  // Each whole tick's lines; the first food's line stands before the first.
  trace.split(/^SAS \d\n/m).slice(0, -1).forEach((lines, i) => {
    delays.push(delay / 1e6);
    const meals = (lines.match(/^num: /gm) ?? []).length - (i === 0 ? 1 : 0);
    for (let meal = 0; meal < meals; ++meal) delay = Math.trunc(delay / (1.1 - Math.fround(0.01)));
  });
  return delays;
}

// A verdict's line without the name it gives the trace.
const unnamed = (line) => line.slice(line.indexOf(': '));

// The counts of a verdict that the game keeps the rules: {ticks, foods, score}.
function countsOf(line) {
  const found = /: keeps the rules: (\d+) ticks?, (\d+) foods?, score (\d+), /.exec(line);
  assert.ok(found, line);
  return {ticks: Number(found[1]), foods: Number(found[2]), score: Number(found[3])};
}

// The desktop's snake_replay, built for Node from its own code: `args` as
// it takes them (replay_link: --link's; replay_check: --check's); resolves
// to {status, out, err}.
function desktop(tool, args) {
  const result = spawnSync(process.execPath, [tool, ...args], {encoding: 'utf8'});
  return {status: result.status, out: result.stdout, err: result.stderr};
}

// The pixels at which two pictures of the same size differ, at most a few.
function differences(a, b) {
  assert.deepEqual([a.width, a.height], [b.width, b.height], 'the same size');
  const found = [];
  for (let y = 0; y < a.height && found.length < 5; ++y) {
    for (let x = 0; x < a.width && found.length < 5; ++x) {
      if (a.at(x, y).join() !== b.at(x, y).join()) found.push(`(${x}, ${y}): ${a.at(x, y)} against ${b.at(x, y)}`);
    }
  }
  return found;
}

// The watch view, once its program runs; `options` as open() takes them.
async function watchPage(options = {}) {
  const page = await open(site.browser, site.server.url + 'watch.html', {viewport, ...options});
  await until(() => page.evaluate(() => window.Module?.calledRun), 20000, 'the watch view to run');
  return page;
}

const verdictOf = (page) => page.$eval('#verdict', (element) => ({
  line: element.textContent, fault: element.classList.contains('fault'), shown: !element.hidden,
}));
const messageOf = (page) => page.$eval('#message', (element) => element.textContent);
// The speed the page shows: the buttons pressed, and the words beside them
// (none while they are hidden).
const speedShown = (page) => page.evaluate(() => ({
  pressed: [...document.querySelectorAll('button[data-speed][aria-pressed="true"]')].map((b) => b.textContent),
  other: document.getElementById('other-speed').hidden ? '' : document.getElementById('other-speed').textContent,
}));
// What speedShown should find at `speed`: its button, where there is one.
const speedWords = (speed) => ([1, 2, 4, 8].includes(speed) ? {pressed: [`${speed}x`], other: ''}
                                                             : {pressed: [], other: speed < 1 ? `1/${1 / speed}x` : `${speed}x`});
// What the Pause button shows: its words, and whether it is pressed.
const pauseShown = (page) => page.$eval('#pause', (element) => [element.textContent, element.getAttribute('aria-pressed')]);
const ended = (page) => page.$eval('#board', (element) => element.hasAttribute('data-ended'));

// The watch view with the saved game `file` opened, its verdict shown, and
// the link that its Share made; the page stays open.
async function sharedLink(file) {
  const page = await watchPage();
  await (await page.$('#file')).uploadFile(file.path);
  await until(async () => (await verdictOf(page)).shown, 20000, 'the verdict');
  await page.click('#share');
  await until(() => page.$eval('#shared', (element) => !element.hidden), 20000, 'the link');
  return {page, url: await page.$eval('#link', (element) => element.href)};
}

// Until the program on `page` runs: a reload before then would cut its
// loading short (Firefox reports the fetch it cut as the page's error).
const running = (page) => until(() => page.evaluate(() => window.Module?.calledRun === true), 20000,
                                'the program to run');

// Keeps `trace` on the device as the page keeps its best game, scored
// `score`: the trace gzipped in base64 (keep.js); seen from the next load on.
async function keepAsBest(page, trace, score) {
  await page.evaluate(async (text, points) => {
    const packed = new Uint8Array(await new Response(new Blob([text]).stream()
      .pipeThrough(new CompressionStream('gzip'))).arrayBuffer());
    let binary = '';
    for (let i = 0; i < packed.length; i += 0x8000) binary += String.fromCharCode(...packed.subarray(i, i + 0x8000));
    localStorage.setItem('snake_game.best', JSON.stringify({score: points, trace: btoa(binary)}));
  }, trace, score);
}

describe('a real game watched again', () => {
  // One real game, played to its end on the game's page: its trace and its last frame.
  let game;
  let dir;
  before(async () => {
    dir = mkdtempSync(join(tmpdir(), 'snake-watch-'));
    const page = await open(site.browser, site.server.url + '?start=now', {viewport, firstFood: [3, 2]});
    await playUntilOver(page);
    await until(() => page.evaluate(() => document.activeElement.textContent === 'New game'), 20000, 'the game over');
    // The game-over message comes once the tick thread has published the
    // last tick's board, but maybe before a frame has drawn it (a busy
    // machine's frames come late): the board is the game's last frame only
    // once a frame has been drawn since.
    await framesDrawn(page, 2);
    game = {trace: traceOf(page), board: await readCanvas(page)};
    // The first game on this browser is its best: the message has its Watch and Share.
    const score = 100 * replay(game.trace).foods;
    assert.deepEqual(await gameOverMessage(page),
                     {words: `Game over. Score: ${score}. Best: ${score}. `, buttons: ['Watch', 'Share', 'New game']});
    // Watch this game: the same page shows it in the watch view.
    await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#watch-game')]);
    await until(async () => (await verdictOf(page)).shown, 20000, 'the verdict on the game handed over');
    game.handedVerdict = (await verdictOf(page)).line;
    let lit = 0;
    for (let y = 0; y < game.board.height; y += 4) {
      for (let x = 0; x < game.board.width; x += 4) lit += game.board.at(x, y).some((v) => v > 0) ? 1 : 0;
    }
    assert.ok(lit > 100, `a board with the snake, the food and the score on it: ${lit} points lit`);
    await page.close();
  });
  process.on('exit', () => dir && rmSync(dir, {recursive: true, force: true}));

  test('a saved game opened with the file picker is shown to its end, steering keys or not, with --check\'s ' +
       'verdict', async () => {
    const file = checked(dir, 'game 1.txt', game.trace);
    assert.ok(file.keepsRules, file.line);
    for (const keys of [false, true]) {
      const page = await watchPage();
      await page.click('button[data-speed="8"]');
      await (await page.$('#file')).uploadFile(file.path);
      await until(async () => (await verdictOf(page)).shown, 20000, 'the verdict');
      assert.deepEqual(await verdictOf(page), {line: file.line, fault: false, shown: true});
      assert.equal(await messageOf(page), 'This game keeps the rules.');
      if (keys) {
        // The game's steering keys step the board here and change its
        // speed, and steer nothing: it goes on (Space) to the game's end.
        await page.click('#canvas');
        for (const key of ['ArrowLeft', 'ArrowDown', 'ArrowRight', 'ArrowUp', 'ArrowLeft', ' ']) {
          await page.keyboard.press(key);
        }
      }
      await until(() => ended(page), 60000, 'the end of the game watched');
      assert.deepEqual(differences(await readCanvas(page), game.board), [], keys ? 'with keys pressed' : 'without keys');
      assert.match(await page.$eval('#progress', (element) => element.textContent), /^Tick (\d+) of \1: the end\.$/);
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  });

  test('a board at rest asks for no frame of the program\'s, and is drawn again on a new drawing buffer',
       async () => {
    const file = checked(dir, 'at rest.txt', game.trace);
    const page = await watchPage();
    await page.click('button[data-speed="8"]');
    await (await page.$('#file')).uploadFile(file.path);
    await until(() => ended(page), 60000, 'the end of the game watched');
    await framesDrawn(page, 2);
    // Each frame of the program's ends in the page's postMainLoop.
    await page.evaluate(() => {
      const after = window.Module.postMainLoop;
      window.programFrames = 0;
      window.Module.postMainLoop = () => {
        ++window.programFrames;
        after();
      };
    });
    const programFrames = () => page.evaluate(() => window.programFrames);
    await framesDrawn(page, 10);
    assert.equal(await programFrames(), 0, 'no frame of the program\'s at the game\'s end');
    // A smaller board, then the first again: each a new drawing buffer, cleared.
    const bufferWidth = () => page.$eval('#canvas', (element) => element.width);
    await page.setViewport({width: 1024, height: 768});
    await until(async () => (await bufferWidth()) < 800, 20000, 'a smaller drawing buffer');
    await until(async () => (await programFrames()) > 0, 20000, 'a frame on it');
    await page.setViewport(viewport);
    await until(async () => (await bufferWidth()) === 800, 20000, 'the drawing buffer as it was');
    await framesDrawn(page, 2);
    assert.deepEqual(differences(await readCanvas(page), game.board), [], 'the game\'s last board drawn again');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('Watch this game on the game\'s page shows it with --check\'s verdict', () => {
    const file = checked(dir, 'handed.txt', game.trace);
    assert.equal(game.handedVerdict, 'this game' + unnamed(file.line));
  });

  test('a game\'s link is short, and replays the same game to the same board, with --check\'s verdict', async () => {
    const file = checked(dir, 'linked.txt', game.trace);
    const {page, url} = await sharedLink(file);
    // The link shows at once; the words follow the clipboard's answer.
    await until(() => messageOf(page).then((text) => text !== 'This game keeps the rules.'), 20000, 'the share');
    assert.match(await messageOf(page), /^(The link to this game is copied to the clipboard\.|The clipboard cannot be reached here: copy the link below\.|The link to this game was shared\.)$/);
    const fragment = new URL(url).hash.slice(1);
    const ticks = Number(/ (\d+) ticks?,/.exec(file.line)[1]);
    if (ticks <= 400) assert.ok(fragment.length < 300, `${fragment.length} characters for ${ticks} ticks`);
    assert.match(fragment, /^[A-Za-z0-9_-]+$/);
    await page.close();

    const linked = await open(site.browser, url, {viewport});
    await until(async () => (await verdictOf(linked)).shown, 20000, 'the verdict on the link');
    await linked.click('button[data-speed="8"]');
    assert.deepEqual(await verdictOf(linked), {line: 'link' + unnamed(file.line), fault: false, shown: true});
    await until(() => ended(linked), 60000, 'the end of the game linked');
    assert.deepEqual(differences(await readCanvas(linked), game.board), []);
    assert.deepEqual(linked.errors, []);
    await linked.close();

    // Cut, or with one character changed: refused in plain words, and nothing shown.
    const other = (c) => (c === 'A' ? 'B' : 'A');
    const middle = Math.floor(fragment.length / 2);
    for (const broken of [fragment.slice(0, -3), fragment.slice(0, middle) + other(fragment[middle]) +
                          fragment.slice(middle + 1), 'not a link at all!']) {
      const refused = await open(site.browser, url.replace(/#.*/, '#' + broken), {viewport});
      await until(() => messageOf(refused), 20000, 'the refusal');
      assert.equal(await messageOf(refused), 'This link is not whole: it was cut or changed on the way.', broken);
      assert.equal((await verdictOf(refused)).shown, false);
      assert.equal(await refused.$eval('#share', (element) => element.disabled), true);
      await refused.close();
    }
  });

  test('a link the desktop makes (snake_replay --link) shows the same game in the watch view, to the same ' +
       'board, with the game\'s ticks, foods and score', async () => {
    const file = checked(dir, 'desktop link.txt', game.trace);
    const made = desktop(replayLinkTool, ['--site', site.server.url, file.path]);
    assert.equal(made.status, 0, made.err);
    assert.match(made.out, /^http:\/\/[^#]+\/watch\.html#[A-Za-z0-9_-]+\n$/);
    const url = made.out.trim();
    assert.equal(new URL('.', url).href, site.server.url, 'on the site asked for');
    const page = await open(site.browser, url, {viewport});
    await until(async () => (await verdictOf(page)).shown, 20000, 'the verdict on the desktop\'s link');
    await page.click('button[data-speed="8"]');
    const {line} = await verdictOf(page);
    assert.equal(line, 'link' + unnamed(file.line));
    const {ticks, foods} = replay(game.trace);
    assert.deepEqual(countsOf(line), {ticks, foods, score: 100 * foods}, 'the game\'s own counts');
    await until(() => ended(page), 60000, 'the end of the game linked');
    assert.deepEqual(differences(await readCanvas(page), game.board), [], 'the game\'s last board');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a link the watch view makes (Share) is the desktop\'s: snake_replay --check finds the game\'s counts ' +
       'in it, and --link makes the same link', async () => {
    const file = checked(dir, 'shared link.txt', game.trace);
    const {page, url} = await sharedLink(file);
    assert.deepEqual(page.errors, []);
    await page.close();
    const fragment = '#' + url.split('#')[1];
    for (const given of [url, fragment]) {
      assert.deepEqual(desktop(replayCheckTool, [given]), {status: 0, out: '(link)' + unnamed(file.line) + '\n', err: ''},
                       given);
    }
    const {ticks, foods} = replay(game.trace);
    assert.deepEqual(countsOf(file.line), {ticks, foods, score: 100 * foods}, 'the game\'s own counts');
    assert.deepEqual(desktop(replayLinkTool, ['--site', new URL('.', url).href, file.path]),
                     {status: 0, out: url + '\n', err: ''}, 'the desktop\'s link for the same file');
    // Cut: refused, as the page refuses it.
    const cut = desktop(replayCheckTool, [url.slice(0, -3)]);
    assert.equal(cut.status, 1);
    assert.equal(cut.err, 'snake_replay: the link is refused: This link is not whole: it was cut or changed on the way.\n');
  });

  test('Share hands the link to the share sheet where there is one, else to the clipboard, and says so', async () => {
    const file = checked(dir, 'shared.txt', game.trace);
    // The system's share sheet and clipboard as a phone's would take the link: noted, not shown.
    const cases = [
      ['share', 'The link to this game was shared.', () => {
        navigator.share = (data) => { window.handedTo = ['share', data.url]; return Promise.resolve(); };
      }],
      ['clipboard', 'The link to this game is copied to the clipboard.', () => {
        delete Navigator.prototype.share;
        Object.defineProperty(navigator, 'clipboard', {value: {writeText: (text) => {
          window.handedTo = ['clipboard', text];
          return Promise.resolve();
        }}});
      }],
      ['nothing', 'Nothing was shared. The link is below.', () => {
        navigator.share = () => Promise.reject(new DOMException('the sheet was closed', 'AbortError'));
      }],
    ];
    for (const [way, words, stub] of cases) {
      const page = await open(site.browser, site.server.url + 'watch.html', {
        viewport, before: (p) => p.evaluateOnNewDocument(stub),
      });
      await until(() => page.evaluate(() => window.Module?.calledRun), 20000, 'the watch view to run');
      await (await page.$('#file')).uploadFile(file.path);
      await until(async () => (await verdictOf(page)).shown, 20000, 'the verdict');
      await page.click('#share');
      await until(() => messageOf(page).then((text) => text !== 'This game keeps the rules.'), 20000, 'the share');
      assert.equal(await messageOf(page), words, way);
      const url = await page.$eval('#link', (element) => element.href);
      assert.match(url, /\/watch\.html#[A-Za-z0-9_-]+$/);
      assert.deepEqual(await page.evaluate(() => window.handedTo ?? null), way === 'nothing' ? null : [way, url]);
      await page.close();
    }
  });

  test('the best game, where the page keeps one, is watched from the game\'s page too', async () => {
    const file = checked(dir, 'best.txt', game.trace);
    const page = await open(site.browser, site.server.url, {viewport});
    await running(page);
    await keepAsBest(page, game.trace, 100);
    await page.reload({waitUntil: 'load'});
    await until(() => page.$eval('#watch-best', (element) => !element.hidden), 20000, 'the best game\'s button');
    await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#watch-best')]);
    await until(async () => (await verdictOf(page)).shown, 20000, 'the verdict on the best game');
    assert.equal((await verdictOf(page)).line, 'the best game' + unnamed(file.line));
    await page.close();
  });

  test('a best game kept damaged is found when it is watched: the page says so and keeps its score alone',
       async () => {
    const page = await open(site.browser, site.server.url, {viewport});
    await running(page);
    await page.evaluate(() => {
      localStorage.setItem('snake_game.best', JSON.stringify({score: 700, trace: btoa('not a gzipped trace')}));
    });
    await page.reload({waitUntil: 'load'});
    await until(() => page.$eval('#watch-best', (element) => !element.hidden), 20000, 'the best game\'s button');
    await page.click('#watch-best');
    await until(() => page.$eval('#watch-message', (element) => element.textContent !== ''), 20000, 'the words');
    assert.equal(await page.$eval('#watch-message', (element) => element.textContent),
                 'The best game kept here cannot be read back.');
    assert.equal(await page.$eval('#watch-best', (element) => element.hidden), true, 'no button for it any more');
    assert.equal(await page.$eval('#best', (element) => element.textContent), 'Best: 700');
    assert.equal(new URL(page.url()).pathname, '/', 'still on the game\'s page');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the game-over message\'s Watch and Share open the best game in the watch view, Share with its link',
       async () => {
    const file = checked(dir, 'best of all.txt', game.trace);
    const best = 100 * 1000;  // more than the game played here scores
    // Kept from the watch view, which writes no trace (a game's page could
    // still be logging as the next load begins, in Firefox).
    const page = await open(site.browser, site.server.url + 'watch.html', {viewport, firstFood: [3, 2]});
    await keepAsBest(page, game.trace, best);
    const gamePage = startNow(site.server.url);
    for (const button of ['Watch', 'Share']) {
      page.lines.length = 0;
      await page.goto(gamePage, {waitUntil: 'load'});
      await playUntilOver(page);
      const score = 100 * replay(traceOf(page)).foods;
      assert.deepEqual(await gameOverMessage(page),
                       {words: `Game over. Score: ${score}. Best: ${best}. `, buttons: ['Watch', 'Share', 'New game']});
      const clicked = await page.$(`::-p-xpath(//div[@id="notice"]//button[text()="${button}"])`);
      await Promise.all([page.waitForNavigation({waitUntil: 'load'}), clicked.click()]);
      await until(async () => (await verdictOf(page)).shown, 20000, `the verdict on the best game (${button})`);
      assert.equal((await verdictOf(page)).line, 'the best game' + unnamed(file.line), button);
      if (button === 'Share') {
        await until(() => page.$eval('#shared', (element) => !element.hidden), 20000, 'the link made at once');
        await until(() => messageOf(page).then((text) => text !== 'This game keeps the rules.'), 20000, 'its words');
        assert.match(await messageOf(page), /^(The link to this game is below; Share this game hands it on\.|The link to this game is copied to the clipboard\.|The clipboard cannot be reached here: copy the link below\.)$/);
        const url = await page.$eval('#link', (element) => element.href);
        const linked = await open(site.browser, url, {viewport});
        await until(async () => (await verdictOf(linked)).shown, 20000, 'the verdict on the link');
        assert.equal((await verdictOf(linked)).line, 'link' + unnamed(file.line));
        await linked.close();
      } else {
        assert.equal(await page.$eval('#shared', (element) => element.hidden), true, 'no link unasked');
      }
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // The watch view on a clock of the test's own (handClock), showing the
  // game from its start (tick 0, at 0 ms on that clock): {page, at(ms)},
  // at(ms) the tick on the board once it has drawn frames at that time.
  // Each tick is then shown at a time the test sets, however slow the
  // machine.
  async function handPaced(name) {
    const file = checked(dir, name, game.trace);
    const page = await watchPage({handClock: true});
    const shown = async () => Number(/^Tick (\d+)/.exec(await page.$eval('#progress',
                                                                        (element) => element.textContent))?.[1]);
    await (await page.$('#file')).uploadFile(file.path);
    await until(async () => (await shown()) === 0, 20000, 'the start of the game');
    const at = async (ms) => {
      await setHandClock(page, ms);
      await framesDrawn(page, 2);
      return shown();
    };
    return {page, at};
  }

  test('each tick is shown its delay after the last one\'s time, divided by the speed chosen; ' +
       'a speed chosen meanwhile keeps the part waited; a board far behind goes on from where it is', async () => {
    const {page, at} = await handPaced('game 2.txt');
    const delays = tickDelays(game.trace);
    assert.ok(delays.length > 11, `${delays.length - 1} ticks`);
    let due = 0;  // when the tick on the board was due, on the page's clock
    let now = 0;  // the page's clock
    let pace = 1;  // the speed in force
    // Each tick at a speed, chosen just after the tick before was shown,
    // the frame that shows it coming `late` ms after its time: a slow
    // frame's 50 ms, whose lateness the next tick's time does not take
    // over, or 5 s, a page hidden meanwhile, whose board then goes on at
    // its pace from that frame, not racing through the ticks it missed. The
    // speed changed while a tick waits leaves the part of its delay waited
    // the same part of it (replay_pacer's rule, the desktop's too): the
    // time still to wait is scaled by the old speed over the new. The
    // speed is a button's, or the keys' where they are given: 1/2x is no
    // button's.
    for (const [tick, speed, late, keys] of [[1, 1, 0.5], [2, 8, 50], [3, 2, 0.5], [4, 4, 50], [5, 1, 0.5],
                                             [6, 8, 0.5], [7, 2, 5000], [8, 2, 0.5], [9, 4, 50, ['ArrowUp']],
                                             [10, 0.5, 0.5, ['ArrowDown', 'ArrowDown', '-']], [11, 1, 50, ['+']]]) {
      if (keys) {
        for (const key of keys) await page.keyboard.press(key);
      } else {
        await page.click(`button[data-speed="${speed}"]`);
      }
      assert.deepEqual(await speedShown(page), speedWords(speed), `${speed}x shown`);
      due = now - (now - due) * pace / speed;
      pace = speed;
      const time = due + delays[tick] / speed;
      assert.equal(await at(time - 0.5), tick - 1, `tick ${tick} at ${speed}x, just before its time`);
      now = time + late;
      assert.equal(await at(now), tick, `tick ${tick} at ${speed}x, ${late} ms after its time`);
      due = late > 100 ? now : time;
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('pause holds the board on its tick, and it goes on from there after its delay', async () => {
    const {page, at} = await handPaced('game 3.txt');
    const delays = tickDelays(game.trace);
    assert.equal(await at(delays[1]), 1);
    await page.click('#pause');
    assert.equal(await page.$eval('#pause', (element) => element.getAttribute('aria-pressed')), 'true');
    assert.equal(await page.$eval('#pause', (element) => element.textContent), 'Go on');
    const paused = delays[1] + 10000;
    assert.equal(await at(paused), 1, 'the board held for ten seconds');
    await page.click('#pause');
    assert.equal(await page.$eval('#pause', (element) => element.getAttribute('aria-pressed')), 'false');
    assert.equal(await at(paused + delays[2] - 0.5), 1, 'the next tick\'s whole delay from going on');
    assert.equal(await at(paused + delays[2] + 0.5), 2);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // The trace of `trace` up to the end of tick `tick`: the first food's
  // line for the start, else up to that tick's "SAS " line. A trace may end
  // between any two lines: watched, its last board is that tick's.
  function cutAt(trace, tick) {
    let end = trace.indexOf('\n') + 1;
    for (let at = 0; at < tick; ++at) {
      const sas = trace.indexOf('\nSAS ', end - 1);
      assert.ok(sas >= 0, `tick ${tick} in the trace`);
      end = trace.indexOf('\n', sas + 1) + 1;
    }
    return trace.slice(0, end);
  }

  // The board of each tick of `ticks`, as the watch view shows it at the
  // end of the game's trace cut there, played at its pace at 8x: a Map from
  // the tick to its picture. The last tick's is the game's own last frame.
  async function boardsOf(ticks) {
    const boards = new Map();
    const last = replay(game.trace).ticks;
    const page = await watchPage();
    await page.click('button[data-speed="8"]');
    for (const tick of ticks) {
      if (tick === last) {
        boards.set(tick, game.board);
        continue;
      }
      await dropOnBoard(page, `to tick ${tick}.txt`, Buffer.from(cutAt(game.trace, tick)));
      await until(async () => (await page.$eval('#progress', (element) => element.textContent)) ===
                              `Tick ${tick} of ${tick}: the end.`, 60000, `the end of the game cut at tick ${tick}`);
      await framesDrawn(page, 2);
      boards.set(tick, await readCanvas(page));
    }
    assert.deepEqual(page.errors, []);
    await page.close();
    return boards;
  }

  test('the player\'s keys pause, step, seek and change the speed; each board is that tick\'s, and the ' +
       'buttons and the tick shown say so', async () => {
    const last = replay(game.trace).ticks;
    assert.ok(last > 6, `${last} ticks`);
    // The clock stands still: only the keys move the board.
    const {page} = await handPaced('keys.txt');
    const x = (speed) => speedWords(speed);
    // Each row: the keys, then the tick on the board, whether it is paused,
    // and the speed shown.
    const presses = [
      [['ArrowRight'], 1, true, x(1)],
      [['ArrowRight'], 2, true, x(1)],
      [['ArrowRight', 'ArrowRight', 'ArrowRight'], 5, true, x(1)],
      [['ArrowLeft'], 4, true, x(1)],
      [['End'], last, true, x(1)],
      [['ArrowRight'], last, true, x(1)],  // nothing after the last
      [['ArrowLeft'], last - 1, true, x(1)],
      [['Home'], 0, true, x(1)],
      [['ArrowLeft'], 0, true, x(1)],  // nothing before the start
      [[' '], 0, false, x(1)],
      [['ArrowUp', 'ArrowUp', '+'], 0, false, x(8)],
      [['ArrowUp'], 0, false, x(16)],
      [['ArrowUp', 'ArrowUp', '=', 'ArrowUp'], 0, false, x(64)],  // the fastest, and no faster
      [[' '], 0, true, x(64)],
      [['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', '-'], 0, true,
       x(1 / 4)],
      [['-', '_', 'ArrowDown'], 0, true, x(1 / 16)],  // the slowest, and no slower
      [['ArrowRight'], 1, true, x(1 / 16)],
      [[' '], 1, false, x(1 / 16)],
      [['End'], last, true, x(1 / 16)],
    ];
    const boards = await boardsOf([...new Set(presses.map(([, tick]) => tick))]);
    for (const [keys, tick, held, speed] of presses) {
      const what = `${keys.join(' ')} to tick ${tick}`;
      for (const key of keys) await page.keyboard.press(key);
      await framesDrawn(page, 2);
      assert.equal(await page.$eval('#progress', (element) => element.textContent),
                   tick === last ? `Tick ${tick} of ${last}: the end.` : `Tick ${tick} of ${last}`, what);
      assert.equal(await ended(page), tick === last, what);
      assert.deepEqual(await pauseShown(page), held ? ['Go on', 'true'] : ['Pause', 'false'], what);
      assert.deepEqual(await speedShown(page), speed, what);
      assert.deepEqual(differences(await readCanvas(page), boards.get(tick)), [], what);
    }
    // A button after the keys: its speed, and Pause says what it will do.
    await page.click('button[data-speed="2"]');
    assert.deepEqual(await speedShown(page), x(2));
    await page.click('#pause');
    assert.deepEqual(await pauseShown(page), ['Pause', 'false']);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the keys scroll nothing, act wherever the focus is but on a control that takes the key, and leave ' +
       'Ctrl, Alt and Meta to the browser', async () => {
    const file = checked(dir, 'focus.txt', game.trace);
    // A window too short for the page: a key left to the browser scrolls it.
    const page = await watchPage({viewport: {width: 390, height: 500}, handClock: true});
    await (await page.$('#file')).uploadFile(file.path);
    const last = replay(game.trace).ticks;
    await until(async () => (await page.$eval('#progress', (e) => e.textContent)) === `Tick 0 of ${last}`, 20000,
                'the start of the game');
    const scrolled = () => page.evaluate(() => Math.round(scrollY));
    const tick = async () => Number(/^Tick (\d+)/.exec(await page.$eval('#progress', (e) => e.textContent))[1]);
    assert.ok(await page.evaluate(() => document.documentElement.scrollHeight > innerHeight), 'a page that scrolls');
    await page.evaluate(() => {
      scrollTo(0, 0);
      document.activeElement?.blur();
    });
    for (const [key, after] of [[' ', 0], ['ArrowDown', 0], ['ArrowRight', 1], ['End', null], ['Home', 0],
                                ['ArrowUp', 0], ['ArrowLeft', 0], ['-', 0], ['+', 0]]) {
      await page.keyboard.press(key);
      assert.equal(await scrolled(), 0, `${key} scrolls nothing`);
      if (after !== null) assert.equal(await tick(), after, key);
    }
    assert.deepEqual(await speedShown(page), speedWords(1));
    // A button takes Space (it presses it), and leaves the arrows.
    await page.focus('#pause');
    const before = await pauseShown(page);
    await page.keyboard.press(' ');
    assert.notDeepEqual(await pauseShown(page), before, 'Pause pressed once by Space, not twice');
    await page.focus('button[data-speed="4"]');
    await page.keyboard.press(' ');
    assert.deepEqual(await speedShown(page), speedWords(4), 'Space on 4x presses it');
    await page.keyboard.press('ArrowRight');
    assert.equal(await tick(), 1, 'Right on a button steps');
    // The file picker takes Space (it would open), and leaves the arrows.
    await page.focus('#file');
    await page.keyboard.press('ArrowRight');
    assert.equal(await tick(), 2, 'Right on the file picker steps');
    // With Ctrl, Alt or Meta a key is the browser's.
    await page.evaluate(() => document.activeElement?.blur());
    for (const modifier of ['Control', 'Alt', 'Meta']) {
      await page.keyboard.down(modifier);
      await page.keyboard.press('Home');
      await page.keyboard.up(modifier);
      assert.equal(await tick(), 2, `${modifier}+Home`);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a broken trace dropped on the board is refused with --check\'s line and a plain message', async () => {
    const lines = game.trace.split('\n');
    const moved = lines.findIndex((line, i) => i > 20 && line.startsWith('snaik: x='));
    const edited = lines.map((line, i) => (i === moved ? line.replace(/x=(\d+)/, (_, x) => `x=${(Number(x) + 5) % 16}`)
                                                      : line)).join('\n');
    const cases = [
      ['edited.txt', Buffer.from(edited)],
      ['cut.txt', Buffer.from(game.trace.slice(0, game.trace.indexOf('SAS ', game.trace.length / 2) + 2))],
      ['picture.png', Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0xff, 0x00])],
      ['empty.txt', Buffer.alloc(0)],
    ];
    const page = await watchPage();
    for (const [name, bytes] of cases) {
      const file = checked(dir, name, bytes);
      assert.ok(!file.keepsRules, `${name} is broken: ${file.line}`);
      await dropOnBoard(page, name, bytes);
      await until(async () => (await verdictOf(page)).line === file.line, 20000, `the verdict on ${name}`);
      assert.equal((await verdictOf(page)).fault, true, name);
      assert.match(await messageOf(page), /^This trace breaks the rules where the verdict says/, name);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

// A one-segment game heading up column 2 from (2, 2) for `ticks` ticks at
// the game's first delay, its food out of the way at (10, 5).
function straightGame(ticks) {
  let trace = 'num: 10num_2: 5\n';
  for (let tick = 1; tick <= ticks; ++tick) {
    trace += `snaik: x=2, y=${(tick + 1) % 16}\n\n-------------------------------\nsnaik: x=2, y=${(tick + 2) % 16}\n` +
             'TEST: 0\nSAS 0\n';
  }
  return trace;
}

test('a seek back past the ticks kept behind the board reads the game again from its start', async () => {
  const ticks = 150;  // more than twice the 64 the board keeps
  const page = await open(site.browser, site.server.url + 'watch.html', {viewport, handClock: true});
  await until(() => page.evaluate(() => window.Module?.calledRun), 20000, 'the watch view to run');
  await dropOnBoard(page, 'straight.txt', Buffer.from(straightGame(ticks)));
  const progress = () => page.$eval('#progress', (element) => element.textContent);
  await until(async () => (await progress()) === `Tick 0 of ${ticks}`, 20000, 'the start');
  // The head's cell white and the cells of column 2 either side of it
  // black, after a frame: the board of tick T has the head on row T + 2.
  const shows = async (tick) => {
    await framesDrawn(page, 2);
    const rows = [tick + 1, tick + 2, tick + 3].map((row) => row % 16);
    const seen = await readPixels(page, rows.map((row) => [2 * 50 + 20, 799 - (row * 50 + 20)]));
    return seen.map((rgb) => rgb.join()).join(' ') === '0,0,0 255,255,255 0,0,0';
  };
  for (const [keys, tick] of [[['End'], ticks], [['ArrowLeft', 'ArrowLeft'], ticks - 2], [['Home'], 0],
                              [['ArrowRight'], 1], [['End'], ticks], [['Home', 'ArrowRight', 'ArrowRight'], 2]]) {
    for (const key of keys) await page.keyboard.press(key);
    assert.equal(await progress(), tick === ticks ? `Tick ${tick} of ${ticks}: the end.` : `Tick ${tick} of ${ticks}`,
                 keys.join(' '));
    assert.ok(await shows(tick), `${keys.join(' ')}: the head of tick ${tick}`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the watch view is kept once a game has ended, not on a first visit, and then shows a game with the server gone', async () => {
  const server = await serve();
  const page = await open(site.browser, server.url + '?start=now', {firstFood: [3, 2]});
  await siteKept(page);
  const watchFiles = () => page.evaluate(async () => {
    const names = ['watch.html', 'watch.js', 'snake_watch.js', 'snake_watch.wasm'];
    const set = (await caches.keys()).find((name) => name.startsWith('snake-site-'));
    const held = await Promise.all(names.map(async (name) => !!(await (await caches.open(set)).match(name))));
    return names.filter((name, i) => held[i]);
  });
  assert.deepEqual(await watchFiles(), [], 'none of the watch view\'s files on a first visit');
  await playUntilOver(page);
  await until(async () => (await watchFiles()).length === 4, 30000, 'the watch view\'s files kept');
  await server.stop();
  const watch = await open(site.browser, server.url + 'watch.html');
  await until(() => watch.evaluate(() => window.Module?.calledRun), 20000, 'the watch view to run');
  await dropOnBoard(watch, 'game.txt', Buffer.from(traceOf(page)));
  await until(() => watch.$eval('#verdict', (element) => / keeps the rules: /.test(element.textContent)), 20000,
              'the verdict');
  await until(() => watch.$eval('#progress', (element) => /^Tick [1-9]/.test(element.textContent)), 20000,
              'the game shown');
  assert.deepEqual(watch.errors, []);
  await watch.close();
  await page.close();
});


const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

test('axe-core finds no violation on the watch view, before and after a verdict of either kind', async () => {
  const violations = (page) => page.evaluate(`(() => {
    ${axeSource}
    return axe.run(document, {resultTypes: ['violations']}).then((results) =>
      results.violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', ')));
  })()`);
  const page = await watchPage();
  assert.deepEqual(await violations(page), [], 'with no game');
  await dropOnBoard(page, 'cut.txt', Buffer.from('num: 3num_2: 2\nsnaik: x=2, y=2\n\n---'));
  await until(async () => (await verdictOf(page)).fault, 20000, 'the verdict on a broken trace');
  assert.deepEqual(await violations(page), [], 'with a fault');
  await page.close();
});

test('every control is reached with Tab, in order, and shows a ring when it has the focus', async () => {
  const page = await watchPage();
  const names = [];
  for (let i = 0; i < 6; ++i) {
    await page.keyboard.press('Tab');
    names.push(await page.evaluate(() => {
      const element = document.activeElement;
      // The file picker is hidden: its label wears its ring.
      const ringed = element.id === 'file' ? document.querySelector('label[for="file"]') : element;
      const style = getComputedStyle(ringed);
      return `${element.id === 'file' ? 'file' : element.textContent}:${style.outlineStyle !== 'none' &&
              parseFloat(style.outlineWidth) >= 2}`;
    }));
  }
  assert.deepEqual(names, ['file:true', 'New game:true', '1x:true', '2x:true', '4x:true', '8x:true']);
  await page.keyboard.press('Enter');  // on 8x
  assert.equal(await page.$eval('button[data-speed="8"]', (element) => element.getAttribute('aria-pressed')), 'true');
  await page.keyboard.press('Tab');
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'pause', 'Pause is skipped without a game');
  await page.close();
});

// Width and height of the window, in CSS pixels; a phone's last.
for (const [width, height] of [[1024, 768], [900, 700], [390, 844]]) {
  test(`at ${width} x ${height} the board is in view and every control fits, nothing wider than the window`,
       async () => {
    const page = await open(site.browser, site.server.url + 'watch.html', {viewport: {width, height}});
    await until(() => page.evaluate(() => window.Module?.calledRun), 20000, 'the watch view to run');
    const seen = await page.evaluate(() => {
      const box = (element) => {
        const r = element.getBoundingClientRect();
        return {left: r.left, top: r.top, right: r.right, bottom: r.bottom};
      };
      return {board: box(document.getElementById('canvas')),
              controls: [...document.querySelectorAll('button, .button')].map(box),
              scroll: [document.documentElement.scrollWidth, innerWidth]};
    });
    const inView = (b) => b.left >= 0 && b.top >= 0 && b.right <= width && b.bottom <= height;
    assert.ok(inView(seen.board), `the board at ${JSON.stringify(seen.board)}`);
    assert.ok(seen.board.right - seen.board.left >= Math.min(width, height) / 2, 'a board of a good size');
    for (const control of seen.controls) {
      assert.ok(control.left >= 0 && control.right <= width, `a control at ${JSON.stringify(control)}`);
    }
    assert.equal(seen.scroll[0], seen.scroll[1], 'nothing wider than the window');
    await page.close();
  });
}

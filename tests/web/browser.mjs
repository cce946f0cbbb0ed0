// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Support for the tests of the browser build: the pages served on a free
// loopback port by packaging/site/serve.mjs, and headless Chromium driven through
// puppeteer-core. Every wait is for a condition, with a deadline.
import {execFileSync, spawn, spawnSync} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {after as nodeAfter, before as nodeBefore} from 'node:test';
import puppeteer from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
export const sourceDir = join(here, '..', '..');

// The browser the tests drive: SNAKE_BROWSER, chromium (headless) or
// firefox (headful, on an Xvfb server of its own).
export const browserName = process.env.SNAKE_BROWSER ?? 'chromium';

// The built pages: SNAKE_WEB_SITE, set by the build's test rules.
export const siteDir = process.env.SNAKE_WEB_SITE ?? join(sourceDir, 'build', 'web', 'site');
// The test programs' pages, and the trace checker for Node.
export const testSiteDir = process.env.SNAKE_WEB_TEST_SITE ?? join(sourceDir, 'build', 'web', 'tests', 'site');
export const traceReplay = process.env.TRACE_REPLAY ?? join(sourceDir, 'build', 'web', 'tests', 'web', 'trace_replay.js');
const foodTimeTool = process.env.FOOD_TIME ?? join(sourceDir, 'build', 'web', 'tests', 'web', 'food_time.js');

// How long a server or a browser may take to start, and a call into a page
// to answer (an animation frame, within that), on a loaded machine.
const startLimit = 60000;
const callLimit = 60000;
const frameLimit = 30000;

// The calendar time, in seconds, at which the game's first food lands on
// (row, col), as the browser build's C library draws it.
export function foodTime(row, col) {
  const result = spawnSync(process.execPath, [foodTimeTool, String(row), String(col)], {encoding: 'utf8'});
  if (result.status !== 0) throw new Error(`food_time failed (${result.status}): ${result.stderr}`);
  return Number(result.stdout.trim());
}

// The first of `names` on PATH, unless `setting` names one.
function browserPath(setting, names) {
  if (process.env[setting]) return process.env[setting];
  for (const name of names) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not this one
    }
  }
  throw new Error(`no ${names[0]} found: install Debian's ${names[0]}, or set ${setting}`);
}

// Resolves once the process `child` has ended, killing it if it has not
// within startLimit.
function exited(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const timer = setTimeout(() => child.kill('SIGKILL'), startLimit);
    child.once('exit', () => {
      clearTimeout(timer);
      resolve();
    });
  });
}

// Ends a server process; resolves once it has gone, and so no longer
// answers on a connection a browser kept open.
function stopped(server) {
  const gone = exited(server);
  server.kill();
  return gone;
}

// Runs each of `steps`, the last first, every one even past a failure;
// then throws the first failure, if any.
function runAll(steps) {
  let failure = null;
  for (const step of [...steps].reverse()) {
    try {
      step();
    } catch (error) {
      failure ??= error;
    }
  }
  if (failure) throw failure;
}

// Starts packaging/site/serve.mjs on a free port; resolves to {url, stop,
// requests}: `stop` resolves once the server has gone. With `log`,
// `requests` gathers each response the server sends ({method, path,
// status, bytes, encoding}). validators: false plays a host that sends no
// ETag or Last-Modified.
export function serve({isolated = true, validators = true, site = siteDir, log = false} = {}) {
  const args = [join(sourceDir, 'packaging', 'site', 'serve.mjs'), site, '0'];
  if (!isolated) args.push('--without-isolation');
  if (!validators) args.push('--without-validators');
  if (log) args.push('--log-requests');
  const server = spawn(process.execPath, args, {stdio: ['ignore', 'pipe', 'inherit']});
  const requests = [];
  return new Promise((resolve, reject) => {
    let out = '';
    let started = false;
    const timer = setTimeout(() => {
      server.kill();
      reject(new Error(`the server did not start within ${startLimit / 1000} s: ${out}`));
    }, startLimit);
    server.stdout.on('data', (chunk) => {
      out += chunk;
      let end;
      while ((end = out.indexOf('\n')) >= 0) {
        const line = out.slice(0, end);
        out = out.slice(end + 1);
        if (line.startsWith('{')) {
          requests.push(JSON.parse(line));
          continue;
        }
        const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(line);
        if (found && !started) {
          started = true;
          clearTimeout(timer);
          resolve({url: found[0], stop: () => stopped(server), requests});
        }
      }
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}: ${out}`)));
  });
}

// An Xvfb server on a display it picks itself, started by
// tests/x/start_xvfb.sh, which ends it when its standard input closes:
// {display, stop}.
function startXvfb() {
  const script = join(sourceDir, 'tests', 'x', 'start_xvfb.sh');
  const xvfb = spawn('sh', [script, '1600x1200x24'], {stdio: ['pipe', 'pipe', 'pipe']});
  return new Promise((resolve, reject) => {
    let name = '';
    let errors = '';
    const timer = setTimeout(() => {
      xvfb.kill();
      reject(new Error(`Xvfb did not name its display within ${startLimit / 1000} s: ${errors}`));
    }, startLimit);
    xvfb.stderr.on('data', (chunk) => { errors += chunk; });
    xvfb.stdout.on('data', (chunk) => {
      name += chunk;
      if (name.includes('\n')) {
        clearTimeout(timer);
        resolve({display: name.trim(), stop: () => xvfb.stdin.end()});
      }
    });
    xvfb.on('error', (error) => {
      clearTimeout(timer);
      reject(new Error('the Xvfb script did not start: ' + error));
    });
    xvfb.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb ended with ${code}: ${errors}`));
    });
  });
}

// The browser `engine` (SNAKE_BROWSER's by default), on a profile of its
// own: headless Chromium with software WebGL, or Firefox with a window on
// an Xvfb server of its own (headless, it has no WebGL here), driven over
// WebDriver BiDi. With `profile`, on that profile (a folder the caller
// made, and removes): a browser started again on it finds what the page
// kept there.
export async function launch({engine = browserName, profile: given} = {}) {
  const profile = given ?? mkdtempSync(join(tmpdir(), `snake-${engine}-`));
  // A browser's last child processes may still be ending as it has.
  const cleanUp = given ? [] : [() => rmSync(profile, {recursive: true, force: true, maxRetries: 5, retryDelay: 200})];
  let browser;
  try {
    if (engine === 'firefox') {
      const xvfb = await startXvfb();
      cleanUp.push(xvfb.stop);
      browser = await puppeteer.launch({
        browser: 'firefox', executablePath: browserPath('FIREFOX', ['firefox-esr', 'firefox']), headless: false,
        userDataDir: profile, defaultViewport: {width: 1400, height: 900}, timeout: startLimit,
        protocolTimeout: callLimit, env: {...process.env, DISPLAY: xvfb.display, LIBGL_ALWAYS_SOFTWARE: '1'},
      });
    } else {
      const args = [
        '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
        '--force-color-profile=srgb',
      ];
      // Chromium refuses to start as root with its sandbox on.
      if (process.getuid?.() === 0) args.push('--no-sandbox');
      browser = await puppeteer.launch({
        executablePath: browserPath('CHROMIUM', ['chromium', 'chromium-browser', 'google-chrome']), headless: true,
        args, userDataDir: profile, defaultViewport: {width: 1400, height: 900}, timeout: startLimit,
        protocolTimeout: callLimit,
      });
    }
  } catch (error) {
    runAll(cleanUp);
    throw new Error(`${engine} did not start: ${error.message}`, {cause: error});
  }
  const close = browser.close.bind(browser);
  const browserProcess = browser.process();
  browser.close = async () => {
    await close();
    // puppeteer waits 5 s for Firefox to shut down, then resolves while it
    // kills it: a Firefox slower than that (a busy machine) still writes to
    // its profile.
    if (browserProcess) await exited(browserProcess);
    runAll(cleanUp);
  };
  return browser;
}

// A page whose console.log lines are kept, in order, in `page.lines`, and
// its errors (console.error, uncaught exceptions) in `page.errors`.
// firstFood: [row, col] fixes the clock (Date.now) of the page and of every
// worker it starts, before any of their scripts runs, so that the game's
// first food lands there, and every later food too.
// holdTicks: the clock that every worker sleeps by (performance.now) stands
// still from the worker's start until releaseTicks(page), so that the tick
// thread sleeps on before its first tick and the board stays at the start,
// however slow the machine. (The thread never returns to its worker's event
// loop, so the word to go on is a flag in memory shared with the page.)
// before: an async function given the page before it loads (to watch it,
// or to change what its scripts find with evaluateOnNewDocument).
// waits: the game's page waits for the player to start it, as it does for a
// player; without it the address asks for a start at once (startNow).
export async function open(browser, url, {viewport, firstFood, holdTicks = false, before, waits = false} = {}) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  if (firstFood || holdTicks) {
    const now = firstFood ? foodTime(...firstFood) * 1000 : null;
    await page.evaluateOnNewDocument((fixed, hold) => {
      if (fixed !== null) Date.now = () => fixed;
      // Each worker starts from a script that sets its clocks, then loads its own.
      let prelude = fixed !== null ? `Date.now = () => ${fixed};` : '';
      // Shared memory is there only on a cross-origin isolated page, the only kind that runs the game.
      const held = hold && typeof SharedArrayBuffer === 'function' ? new Int32Array(new SharedArrayBuffer(4)) : null;
      if (held) {
        Object.defineProperty(window, 'snakeTicksHeld', {value: held});
        // The flag is each worker's first message, which the program's own handler never sees.
        prelude += `{
          const now = performance.now.bind(performance);
          const start = now();
          let held = null;
          performance.now = () => (held === null || Atomics.load(held, 0) === 0 ? start : now());
          self.addEventListener('message', (event) => {
            if (!event.data || !event.data.snakeTicksHeld) return;
            held = event.data.snakeTicksHeld;
            event.stopImmediatePropagation();
          });
        }`;
      }
      const Original = window.Worker;
      window.Worker = function (url, options) {
        const script = `${prelude} importScripts(${JSON.stringify(new URL(url, location.href).href)});`;
        const worker = new Original(URL.createObjectURL(new Blob([script], {type: 'text/javascript'})), options);
        if (held) worker.postMessage({snakeTicksHeld: held});
        return worker;
      };
    }, now, holdTicks);
  }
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

// Lets the ticks of a page opened with holdTicks go on: its workers' clocks
// run from now on.
export async function releaseTicks(page) {
  await page.evaluate(() => Atomics.store(window.snakeTicksHeld, 0, 1));
}

// `url` with ?start=now: the game starts as the page has loaded it, without
// waiting for the player (a page that does not wait ignores it).
export function startNow(url) {
  const address = new URL(url);
  address.searchParams.set('start', 'now');
  return address.href;
}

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

// Resolves once `test()` holds, checked every 20 ms; rejects after `ms`.
export async function until(test, ms, what) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > deadline) throw new Error('timed out waiting for ' + what);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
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

// The console lines as one trace, each line ended by a newline.
export function traceOf(page) {
  return page.lines.map((line) => line + '\n').join('');
}

// Resolves, once `text` stands in the trace at or after `from`, to the
// trace then and the offset where it does.
export async function traceUntil(page, text, from = 0, ms = 20000) {
  return until(() => {
    const at = traceOf(page).indexOf(text, from);
    return at >= 0 ? {trace: traceOf(page), at} : null;
  }, ms, JSON.stringify(text) + ' in the trace');
}

// The trace replayed against the rules by the trace checker: resolves to
// {faults: [...], ticks, foods, body, game_over, goal_lines, head: [row, col],
// food: [row, col], arrows: [...]}.
export function replay(trace) {
  const dir = mkdtempSync(join(tmpdir(), 'snake-trace-'));
  const file = join(dir, 'trace.txt');
  writeFileSync(file, trace);
  try {
    const result = spawnSync(process.execPath, [traceReplay, file], {encoding: 'utf8'});
    if (result.status !== 0 && result.status !== 1) {
      throw new Error(`the trace checker failed (${result.status}): ${result.stderr}`);
    }
    const lines = result.stdout.trim().split('\n');
    const summary = JSON.parse(lines.pop());
    summary.faults = lines.map((line) => line.replace(/^fault: /, ''));
    return summary;
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

// The canvas's pixels at `points` ([x, y], y from the top): [[r, g, b], ...].
// Cheaper than the whole canvas, for waits that poll.
export async function readPixels(page, points) {
  return page.evaluate((wanted) => {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = 1;
    copy.height = 1;
    const context = copy.getContext('2d', {willReadFrequently: true});
    return wanted.map(([x, y]) => {
      context.clearRect(0, 0, 1, 1);
      context.drawImage(canvas, x, y, 1, 1, 0, 0, 1, 1);
      return Array.from(context.getImageData(0, 0, 1, 1).data.slice(0, 3));
    });
  }, points);
}

// The canvas copied in the page, as one base64 string, which both protocols
// carry fast: {width, height, base64}. Run inside the page.
function copyCanvas() {
  const canvas = document.getElementById('canvas');
  const copy = document.createElement('canvas');
  copy.width = canvas.width;
  copy.height = canvas.height;
  const context = copy.getContext('2d');
  context.drawImage(canvas, 0, 0);
  const bytes = context.getImageData(0, 0, copy.width, copy.height).data;
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return {width: copy.width, height: copy.height, base64: btoa(binary)};
}

// {width, height, at(x, y) -> [r, g, b]}, y from the top, from copyCanvas's.
function canvasImage({width, height, base64}) {
  const data = Buffer.from(base64, 'base64');
  return {
    width, height,
    at(x, y) {
      const i = (y * width + x) * 4;
      return [data[i], data[i + 1], data[i + 2]];
    },
  };
}

// The canvas read back, as canvasImage gives it.
export async function readCanvas(page) {
  return canvasImage(await page.evaluate(copyCanvas));
}

// The canvas and the trace at one moment: in an animation frame, after the
// program's frame was drawn, the program's buffered output is emptied and
// the canvas copied, in one task of the page's, so no frame is drawn
// between the two, however slow the machine. Resolves to {trace, shot}:
// every line this document printed, and the canvas as readCanvas gives it.
// A tick on its worker may still end between the frame's view of the board
// and the emptying, which is over in a moment: a check that finds the
// trace a tick ahead of the frame reads again.
export async function readFrame(page) {
  const {trace, image} = await page.evaluate(`new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no animation frame within ${frameLimit / 1000} s')), ${frameLimit});
    requestAnimationFrame(() => {
      clearTimeout(timer);
      try {
        // The program's functions work once it has started.
        const program = window.Module;
        if (program && program.calledRun && program._snake_flush_output) program._snake_flush_output();
        const trace = window.snakePrinted.map((line) => line + '\\n').join('');
        resolve({trace, image: (${copyCanvas})()});
      } catch (error) {
        reject(error);
      }
    });
  })`);
  return {trace, shot: canvasImage(image)};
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

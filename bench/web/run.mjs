// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Runs the browser build's benchmarks and prints their figures:
// - the tick (web_bench): how late the game's ticks come on their worker
//   against a bare worker that only sleeps, and the frame rate against the
//   display's, in headless Chromium; with --all also at a device pixel
//   ratio of 2 and in Firefox;
// - with --all or --idle, what an unchanged board costs: the CPU time of
//   the renderer and GPU processes while the game runs with no key pressed,
//   after game over and on the demo's page, against a still WebGL canvas,
//   at device pixel ratios 1 and 2, beside the browser's own floor (a frame
//   loop alone, and one that changes such a canvas twice a second);
// - with --all or --loads, the game's loads on the local server, on a host
//   with validators (ETag, Last-Modified) and on one without: the bytes
//   moved by a cold load (a new profile) and a warm one (the same browser
//   again, its service worker's look for changes included), the time from
//   the navigation's start to the first frame and to the first tick, and
//   the longest task of the page's thread meanwhile; then a change deployed,
//   and the time from the next load's first tick until it is in use, in
//   Chromium and in Firefox, against a cold load of the demo's page; and
//   the sizes of the game's files.
// Each tick run is judged against its own bare worker, which sleeps beside
// it, in five rounds: the status is 1 if in most rounds the tick's median
// lateness (of its wake-up) is more than twice the bare worker's and more
// than 1 ms over it, or its median work between two sleeps more than 1 ms.
// With --all a cold load of more than 150 KB or a warm one of more than a
// tenth of that fails too, so does a change not in use by the second load,
// a task of the page's thread over 200 ms before the first tick, a cold
// first frame later than 1.5 times the demo's plus 150 ms, and an idle page
// that costs more than 15 points of a core over the still canvas.
//   node bench/web/run.mjs [SAMPLES] [--all | --idle | --loads]   (150 sleeps of each kind by default)
// BENCH_SITE: the built benchmark page (build/web/bench/web/site by default);
// SNAKE_WEB_SITE: the game's built pages.
import {execFileSync} from 'node:child_process';
import {readFileSync, readdirSync, statSync} from 'node:fs';
import {join} from 'node:path';
import {siteDir, sourceDir} from '../../tests/web/support/paths.mjs';
import {serve} from '../../tests/web/support/server.mjs';
import {launch} from '../../tests/web/support/browsers.mjs';
import {open} from '../../tests/web/support/pages.mjs';
import {until} from '../../tests/web/support/waits.mjs';
import {traceUntil} from '../../tests/web/support/trace.mjs';
import {copySite, deploy} from '../../tests/web/support/deploy.mjs';
import {playUntilOver} from '../../tests/web/support/square.mjs';

const all = process.argv.includes('--all');
const samples = Number(process.argv.slice(2).find((a) => !a.startsWith('--')) ?? 150);
const workBoundUs = 1000;  // the tick's median work between two sleeps
const lateBoundUs = 1000;  // how far over the bare worker's the tick's median lateness may come, past twice it
const idleBoundPoints = 15;  // an unchanged board's cost over a still canvas's, in % of a core
const idleSeconds = 10;
const coldBoundBytes = 150 * 1024;
const longTaskBoundMs = 200;  // the page's thread, from the navigation to the first tick
const benchSite = process.env.BENCH_SITE ?? join(sourceDir, 'build', 'web', 'bench', 'web', 'site');
const failures = [];

// One run of web_bench: its figures, the display rate, the verdict.
async function tickRun(engine, ratio) {
  const label = `${engine}, device pixel ratio ${ratio}`;
  const server = await serve({site: benchSite});
  const browser = await launch({engine});
  try {
    const page = await open(browser, `${server.url}bench.html?samples=${samples}`,
                            {viewport: {width: 1000, height: 900, deviceScaleFactor: ratio}});
    // The display's own rate: requestAnimationFrame callbacks while the program runs.
    await page.evaluate(() => {
      window.displayed = {count: 0, from: performance.now(), to: performance.now()};
      const count = (now) => {
        window.displayed.count += 1;
        window.displayed.to = now;
        requestAnimationFrame(count);
      };
      requestAnimationFrame(count);
    });
    await until(() => page.lines.includes('bench: done'), 60000 + samples * 200, 'the benchmark to finish');
    const display = await page.evaluate(() => window.displayed);
    const buffer = await page.$eval('#canvas', (canvas) => `${canvas.width}x${canvas.height}`);
    const figures = page.lines.filter((line) => line.startsWith('bench: ') && line !== 'bench: done');
    if (page.errors.length) throw new Error('the page reported errors:\n' + page.errors.join('\n'));

    console.log(`=== tick: ${label} (${await browser.version()}, drawing buffer ${buffer})`);
    for (const line of figures) console.log(line.slice('bench: '.length));
    console.log(`display_rate=${(display.count / ((display.to - display.from) / 1000)).toFixed(1)} per second`);

    // The verdict, against this run's own baseline, round by round. The
    // tick misses in a round when it is not as punctual as a worker that
    // only sleeps: its median lateness more than twice the bare worker's and
    // more than lateBoundUs over it, or its median work between two sleeps
    // over workBoundUs (a trace line that waits on the page's thread costs
    // several). The run fails when the tick misses in most rounds: on a busy
    // machine one round's lateness moves by as much as the margin, and a
    // fault costs every round.
    const figure = (line, name) => {
      const found = new RegExp(`\\b${name}=([0-9.]+)`).exec(line);
      if (!found) throw new Error(`no ${name} in ${line}`);
      return Number(found[1]);
    };
    const rounds = figures.filter((line) => line.startsWith('bench: round=')).map((line) => {
      const late = figure(line, 'tick_late_median_us');
      const bare = figure(line, 'bare_late_median_us');
      const work = figure(line, 'tick_work_median_us');
      return {late, bare, work, missed: (late > 2 * bare && late - bare > lateBoundUs) || work > workBoundUs};
    });
    if (rounds.length === 0) throw new Error(`no rounds in:\n${figures.join('\n')}`);
    const missed = rounds.filter((round) => round.missed);
    const each = rounds.map(({late, bare, work}) => `${late}/${bare}/${work}`).join(' ');
    if (missed.length > rounds.length / 2) {
      failures.push(`${label}: the tick missed in ${missed.length} of ${rounds.length} rounds ` +
                    `(its median lateness / the bare worker's / its median work between sleeps, in us: ${each})`);
    } else {
      console.log(`verdict: passed (the tick missed in ${missed.length} of ${rounds.length} rounds: ${each})`);
    }
  } finally {
    await browser.close();
    await server.stop();
  }
}

// The CPU time, in seconds, of each of the browser's renderer and GPU
// processes (the processes below `pid` whose command line says one of
// those types), by process id.
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}));
function browserCpuSeconds(pid) {
  const children = new Map();
  for (const entry of readdirSync('/proc').filter((name) => /^[0-9]+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({pid: Number(entry), cpu: (Number(fields[11]) + Number(fields[12])) / ticksPerSecond});
    } catch {
      // gone meanwhile
    }
  }
  const cpu = new Map();
  const walk = (parent) => {
    for (const child of children.get(parent) ?? []) {
      let line = '';
      try {
        line = readFileSync(`/proc/${child.pid}/cmdline`, 'utf8');
      } catch {
        // gone meanwhile
      }
      if (/--type=(renderer|gpu-process)/.test(line)) cpu.set(child.pid, child.cpu);
      walk(child.pid);
    }
  };
  walk(pid);
  return cpu;
}

// The renderer's and GPU process's share of one core while `page` sits for
// idleSeconds, in %: the time each process still running at the end took
// meanwhile. A process that ended meanwhile (the renderer of a page closed
// before, kept for a while) counts for nothing: the sum of all totals would
// lose all it had ever taken.
async function idleCost(browser, page) {
  const pid = browser.process().pid;
  const from = browserCpuSeconds(pid);
  const start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, idleSeconds * 1000));
  let taken = 0;
  for (const [child, cpu] of browserCpuSeconds(pid)) taken += cpu - (from.get(child) ?? 0);
  return 100 * taken / ((Date.now() - start) / 1000);
}

// What each page costs while nothing changes on it, or while only the
// game's ticks do, against a still WebGL canvas in the same run.
async function idleRun(ratio) {
  const label = `chromium, device pixel ratio ${ratio}`;
  const site = await serve();
  const bench = await serve({site: benchSite});
  const browser = await launch();
  try {
    const viewport = {width: 1400, height: 900, deviceScaleFactor: ratio};
    // judged: whether the page is held to idleBoundPoints (a yardstick is not).
    const measure = async (name, url, options, ready, judged = true) => {
      const page = await open(browser, url, {viewport, ...options});
      await ready(page);
      await new Promise((resolve) => setTimeout(resolve, 2000));  // settled
      const cost = await idleCost(browser, page);
      await page.close();
      return {name, cost, judged};
    };
    const yardstick = (name, query) => measure(name, `${bench.url}yardstick.html${query}`, {},
        (page) => until(() => page.evaluate(() => document.title === 'drawn'), 20000, 'the yardstick'), false);
    const costs = [
      await yardstick('still_canvas', ''),
      await measure('game_running', site.url, {}, (page) => traceUntil(page, 'SAS ')),
      await measure('game_over', site.url, {firstFood: [3, 2]}, (page) => playUntilOver(page)),
      await measure('demo', site.url + 'hello_polygon.html', {},
                    (page) => until(() => page.evaluate(() => window.Module?.calledRun), 20000, 'the demo')),
      // The browser's own floor: a frame loop alone, and one that changes the canvas twice a second, as the
      // game's first ticks do.
      await yardstick('floor_frame_loop', '?loop'),
      await yardstick('floor_changed_twice_a_second', '?loop&changes=2'),
    ];
    const still = costs[0].cost;
    console.log(`=== idle cost: ${label} (${idleSeconds} s each, renderer and GPU processes, % of one core)`);
    for (const {name, cost, judged} of costs) {
      console.log(`${name} cpu_percent=${cost.toFixed(1)}` + (name === 'still_canvas' ? '' : ` over_still=${(cost - still).toFixed(1)}`));
      if (judged && cost - still > idleBoundPoints) {
        failures.push(`${label}: ${name} costs ${(cost - still).toFixed(1)} points of a core over a still canvas`);
      }
    }
  } finally {
    await browser.close();
    await site.stop();
    await bench.stop();
  }
}

// The game's page, started as it loads, not waiting for a player.
const gamePath = '?start=now';

// Run in the page before its own scripts: the first frame is a pixel of
// the picture at (fx, fy) turned white (the head on its start cell, a
// corner of the triangle), read once a frame from the context itself; the
// first tick is its SAS line printed; and every long task of the page's
// thread. All from the navigation's start, in window.loadTimes.
function watchLoad(fx, fy) {
  const times = {long: []};
  window.loadTimes = times;
  try {
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) times.long.push(entry.duration);
    }).observe({type: 'longtask', buffered: true});
  } catch {
    // no long tasks here (Firefox)
  }
  const log = console.log;
  console.log = (...args) => {
    if (times.tick === undefined && String(args[0]).startsWith('SAS ')) times.tick = performance.now();
    log.apply(console, args);
  };
  const pixel = new Uint8Array(4);
  const look = () => {
    const canvas = document.getElementById('canvas');
    const gl = window.Module?.calledRun && canvas?.getContext('webgl');
    if (gl) {
      gl.readPixels(Math.round(canvas.width * fx), Math.round(canvas.height * fy), 1, 1, gl.RGBA, gl.UNSIGNED_BYTE,
                    pixel);
      if (pixel[0] === 255) times.frame = performance.now();
    }
    if (times.frame === undefined) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

// What the server sent from its response number `from` on: the bytes, the
// responses, and the files asked for more than once.
function sentSince(server, from) {
  const responses = server.requests.slice(from);
  const counts = new Map();
  for (const r of responses) counts.set(r.path, (counts.get(r.path) ?? 0) + 1);
  return {bytes: responses.reduce((n, r) => n + r.bytes, 0), responses: responses.length,
          again: [...counts].filter(([, n]) => n > 1).map(([name, n]) => `${name}x${n}`).join(',') || 'none'};
}

// A load of `path` in a new tab of `browser` until its first frame (and,
// for the game, its first tick): the open page, its times, and the moment
// its navigation began (Date.now()).
async function timedLoad(server, browser, path, [x, y]) {
  const page = await browser.newPage();
  await page.setViewport({width: 1400, height: 900});
  await page.evaluateOnNewDocument(watchLoad, x, y);
  const began = Date.now();
  await page.goto(server.url + path, {waitUntil: 'load'});
  const game = path === gamePath;
  await until(() => page.evaluate((ticks) => window.loadTimes.frame !== undefined &&
                                             (!ticks || window.loadTimes.tick !== undefined), game),
              20000, 'the first frame');
  const times = await page.evaluate(() => window.loadTimes);
  // Long tasks until the first tick (or the demo's first frame).
  return {page, began, times: {...times, longest: Math.max(0, ...times.long)}};
}

// The sets of the site's files that the page's service worker keeps.
const setsOf = (page) => page.evaluate(async () =>
  (await caches.keys()).filter((name) => name.startsWith('snake-site-')).sort());

// Until the page's service worker is in charge, with a set of the site.
const kept = (page) => until(async () => (await setsOf(page)).length === 1 && page.evaluate(async () =>
  (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated'), 30000, 'the site kept');

// Until the server has answered nothing for half a second: the service
// worker's look for changes after a load has ended. The browser's own look
// at the worker's script, which it makes on every load the worker answers,
// is the last step of every kind of look, so it is waited for first.
async function quiet(server, from) {
  await until(() => server.requests.slice(from).some((r) => r.path === '/sw.js'), 30000,
              'the browser to look at the service worker');
  let count = -1;
  let since = Date.now();
  await until(() => {
    if (server.requests.length !== count) [count, since] = [server.requests.length, Date.now()];
    return Date.now() - since > 500;
  }, 30000, 'the server quiet');
}

// A change deployed (a new heading, the site finished again as a build
// does), then loads until it is in use: the time from the first load's
// navigation to the one set kept being a new one (and that load's first
// tick), the loads it took (the first that shows it), and what the server
// sent meanwhile.
async function changeRun(server, browser, dir, at) {
  const page = await browser.newPage();
  await page.goto(server.url + 'snake_game.svg');
  const before = await setsOf(page);
  await page.close();
  deploy(dir, {'index.html': (text) => text.replace('<h1>snake_game</h1>', '<h1>snake_game, changed</h1>')});
  const from = server.requests.length;
  const first = await timedLoad(server, browser, gamePath, at);
  await until(async () => {
    const sets = await setsOf(first.page);
    return sets.length === 1 && sets[0] !== before[0];
  }, 30000, 'the change in use');
  const inUse = Date.now() - first.began;
  await first.page.close();
  let loads = 2;
  for (; loads <= 3; ++loads) {
    const next = await timedLoad(server, browser, gamePath, at);
    const heading = await next.page.$eval('h1', (h1) => h1.textContent);
    await next.page.close();
    if (heading === 'snake_game, changed') break;
  }
  return {inUse, tick: first.times.tick, loads, ...sentSince(server, from)};
}

// The game's page on the local server, on a host with validators or one
// without: a cold load (a new browser: a new profile, its GPU process
// starting as it does on a first visit) and a warm one (the same browser
// again, until its look for changes has ended), then a change deployed and
// the time until it is in use; beside them, on the first kind of host, a
// cold load of the demo's page.
async function loadRun(engine, validators) {
  const site = copySite();
  const server = await serve({log: true, validators, site: site.dir});
  const host = validators ? 'host with validators' : 'host without validators';
  try {
    // The head's start cell (2, 2) and the triangle's lower left, in GL's
    // coordinates (from the bottom left), as fractions of the buffer.
    const at = [120 / 800, 120 / 800];
    const browser = await launch({engine});
    let cold, warm, change, version;
    try {
      version = await browser.version();
      let from = server.requests.length;
      const first = await timedLoad(server, browser, gamePath, at);
      cold = {...first.times, ...sentSince(server, from)};
      await kept(first.page);
      await first.page.close();
      from = server.requests.length;
      const second = await timedLoad(server, browser, gamePath, at);
      await quiet(server, from);
      warm = {...second.times, ...sentSince(server, from)};
      await second.page.close();
      change = await changeRun(server, browser, site.dir, at);
    } finally {
      await browser.close();
    }
    console.log(`=== loads: ${engine}, ${host} (${version})`);
    const line = (name, load) => console.log(
        `${name} bytes=${load.bytes} responses=${load.responses} first_frame_ms=${load.frame.toFixed(0)}` +
        (load.tick === undefined ? '' : ` first_tick_ms=${load.tick.toFixed(0)}`) +
        ` longest_task_ms=${load.longest.toFixed(0)} fetched_twice=${load.again}`);
    line('cold_load', cold);
    line('warm_load', warm);
    console.log(`change in_use_ms=${change.inUse} first_tick_ms=${change.tick.toFixed(0)} ` +
                `in_use_at_load=${change.loads} bytes=${change.bytes} responses=${change.responses}`);
    if (validators) {
      const demoBrowser = await launch({engine});
      try {
        const from = server.requests.length;
        const demo = await timedLoad(server, demoBrowser, 'hello_polygon.html', [210 / 400, 160 / 300]);
        await demo.page.close();
        line('demo_cold_load', {...demo.times, ...sentSince(server, from)});
        judgeLoads(`${engine}, ${host}`, cold, demo.times);
      } finally {
        await demoBrowser.close();
      }
    }
    if (cold.bytes > coldBoundBytes) failures.push(`${engine}, ${host}: a cold load moved ${cold.bytes} bytes`);
    if (warm.bytes > coldBoundBytes / 10) failures.push(`${engine}, ${host}: a warm load moved ${warm.bytes} bytes`);
    if (change.loads > 2) failures.push(`${engine}, ${host}: a change in use only at load ${change.loads}`);
  } finally {
    await server.stop();
    site.remove();
  }
}

// The cold load's task and first frame against their bounds.
function judgeLoads(label, cold, demo) {
  if (cold.longest > longTaskBoundMs) {
    failures.push(`${label}: a task of ${cold.longest.toFixed(0)} ms before the first tick`);
  }
  const level = 1.5 * demo.frame + 150;
  if (cold.frame > level) {
    failures.push(`${label}: the cold first frame at ${cold.frame.toFixed(0)} ms, over ${level.toFixed(0)} ms ` +
                  `(1.5 x the demo's ${demo.frame.toFixed(0)} ms + 150 ms)`);
  }
}

await tickRun('chromium', 1);
if (all || process.argv.includes('--idle')) {
  await idleRun(1);
  await idleRun(2);
}
if (all || process.argv.includes('--loads')) {
  for (const engine of ['chromium', 'firefox']) {
    await loadRun(engine, true);
    await loadRun(engine, false);
  }
}
if (all) {
  await tickRun('chromium', 2);
  await tickRun('firefox', 1);
  console.log('=== files');
  for (const name of readdirSync(siteDir).filter((file) => /^snake_game\.(js|wasm|worker\.js)(\.br|\.gz)?$/.test(file))
                                          .sort()) {
    console.log(`size ${name}=${statSync(join(siteDir, name)).size} bytes`);
  }
}
for (const failure of failures) console.log(`FAIL: ${failure}`);
if (failures.length) process.exitCode = 1;

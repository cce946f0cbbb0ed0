// Runs the browser build's benchmark (web_bench) in headless Chromium and
// prints its figures, the display rate the page saw meanwhile, and the
// sizes of the game's files; then judges the tick against the bare worker
// of the same run, and ends with status 1 if it is too late or works too
// long between its sleeps.
//   node bench/web/run.mjs [SAMPLES]
// BENCH_SITE: the built benchmark page (build/web/bench/web/site by default);
// SNAKE_WEB_SITE: the game's built pages, whose files are measured.
import {readdirSync, statSync} from 'node:fs';
import {join} from 'node:path';
import {launch, open, serve, siteDir, sourceDir, until} from '../../tests/web/browser.mjs';

const samples = Number(process.argv[2] ?? 150);
const workBoundUs = 1000;  // the tick's median work between two sleeps
const benchSite = process.env.BENCH_SITE ?? join(sourceDir, 'build', 'web', 'bench', 'web', 'site');

const server = await serve({site: benchSite});
const browser = await launch();
try {
  const page = await open(browser, `${server.url}bench.html?samples=${samples}`);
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
  const figures = page.lines.filter((line) => line.startsWith('bench: ') && line !== 'bench: done');
  const version = await browser.version();

  console.log(`browser: ${version}`);
  for (const line of figures) console.log(line.slice('bench: '.length));
  console.log(`display_rate=${(display.count / ((display.to - display.from) / 1000)).toFixed(1)} per second`);
  for (const name of readdirSync(siteDir).filter((file) => /^snake_game\.(js|wasm|worker\.js)$/.test(file)).sort()) {
    console.log(`size ${name}=${statSync(join(siteDir, name)).size} bytes`);
  }
  if (page.errors.length) throw new Error('the page reported errors:\n' + page.errors.join('\n'));

  // The verdict, against this run's own baseline: the tick as punctual as a
  // worker that only sleeps (within twice its median lateness), and its
  // work between two sleeps well under a millisecond, so that no trace line
  // waits on the page's thread.
  const figure = (worker, name) => {
    const line = figures.find((l) => l.startsWith(`bench: ${worker} `));
    const found = line && new RegExp(`\\b${name}=([0-9.]+)`).exec(line);
    if (!found) throw new Error(`no ${name} for ${worker} in:\n${figures.join('\n')}`);
    return Number(found[1]);
  };
  const bare = figure('bare_worker', 'median_us');
  const late = figure('tick_worker', 'median_us');
  const work = figure('tick_worker', 'work_median_us');
  const failures = [];
  if (late > 2 * bare) failures.push(`the tick's median lateness ${late} us is over twice the bare worker's ${bare} us`);
  if (work > workBoundUs) failures.push(`the tick's median work between sleeps ${work} us is over ${workBoundUs} us`);
  for (const failure of failures) console.log(`FAIL: ${failure}`);
  if (failures.length) process.exitCode = 1;
  else console.log(`verdict: passed (lateness ${late} us against ${bare} us bare, work ${work} us)`);
} finally {
  await browser.close();
  server.stop();
}

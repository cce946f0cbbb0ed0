// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Lighthouse (bench/web/package.json pins it) on the game's page, the
// demo's and the watch view, served by packaging/site/serve.mjs as scripts/web.sh serves them,
// in the system's Chromium, with its desktop settings: each page's
// performance score, its total blocking time, and its accessibility, best
// practices and SEO scores. The status is 1 when the game's page scores
// under 90 for performance or blocks for 200 ms or more.
//   node bench/web/lighthouse.mjs [RUNS]   (3 by default; the median run counts)
// SNAKE_WEB_SITE: the built pages (build/web/site by default); CHROMIUM:
// the browser (chromium on PATH by default).
import {execFileSync} from 'node:child_process';
import lighthouse from 'lighthouse';
import desktop from 'lighthouse/core/config/desktop-config.js';
import * as chromeLauncher from 'chrome-launcher';
import {serve} from '../../tests/web/support/server.mjs';

const runs = Number(process.argv[2] ?? 3);
const chromium = process.env.CHROMIUM ?? execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) flags.push('--no-sandbox');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const server = await serve();
const failures = [];
try {
  for (const [name, path] of [['game', ''], ['demo', 'hello_polygon.html'], ['watch', 'watch.html']]) {
    const results = [];
    for (let i = 0; i < runs; ++i) {
      // A new browser each run: a cold load, as a first visit is.
      const chrome = await chromeLauncher.launch({chromePath: chromium, chromeFlags: flags});
      try {
        const {lhr} = await lighthouse(server.url + path, {port: chrome.port, output: 'json', logLevel: 'error'}, desktop);
        const score = (category) => Math.round((lhr.categories[category]?.score ?? 0) * 100);
        results.push({performance: score('performance'), accessibility: score('accessibility'),
                      best_practices: score('best-practices'), seo: score('seo'),
                      tbt_ms: Math.round(lhr.audits['total-blocking-time'].numericValue),
                      fcp_ms: Math.round(lhr.audits['first-contentful-paint'].numericValue),
                      lcp_ms: Math.round(lhr.audits['largest-contentful-paint'].numericValue)});
      } finally {
        await chrome.kill();
      }
    }
    const line = Object.keys(results[0]).map((key) => `${key}=${median(results.map((r) => r[key]))}`).join(' ');
    console.log(`lighthouse ${name} (median of ${runs}): ${line}`);
    console.log(`  runs: ${results.map((r) => `${r.performance}/${r.tbt_ms}ms`).join(', ')}`);
    if (name === 'game') {
      const performance = median(results.map((r) => r.performance));
      const blocking = median(results.map((r) => r.tbt_ms));
      if (performance < 90) failures.push(`the game's page scores ${performance} for performance`);
      if (blocking >= 200) failures.push(`the game's page blocks for ${blocking} ms`);
    }
  }
} finally {
  await server.stop();
}
for (const failure of failures) console.log(`FAIL: ${failure}`);
if (failures.length) process.exitCode = 1;

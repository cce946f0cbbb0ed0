// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Lighthouse (bench/web/package.json pins it) on the game's page, the
// demo's and the watch view, served by packaging/site/serve.mjs as
// scripts/web.sh serves them, in the system's Chromium, with its desktop
// settings and with its mobile ones (its default: a phone's screen, a slow
// 4G network and a CPU four times slower, simulated): each page's
// performance score, its total blocking time, and its accessibility, best
// practices and SEO scores. The status is 1 when a page scores under 95 in
// any category on the desktop or under 90 on mobile, or when the game's
// page blocks for 200 ms or more on the desktop.
//   node bench/web/lighthouse.mjs [RUNS] [--desktop | --mobile]
// (3 runs by default, the median run counts; both settings by default)
// SNAKE_WEB_SITE: the built pages (build/web/site by default); CHROMIUM:
// the browser (chromium on PATH by default).
import {execFileSync} from 'node:child_process';
import lighthouse from 'lighthouse';
import desktop from 'lighthouse/core/config/desktop-config.js';
import * as chromeLauncher from 'chrome-launcher';
import {serve} from '../../tests/web/support/server.mjs';

const runs = Number(process.argv.slice(2).find((a) => !a.startsWith('--')) ?? 3);
const settings = [['desktop', desktop, 95], ['mobile', undefined, 90]]
  .filter(([name]) => !process.argv.some((a) => a.startsWith('--')) || process.argv.includes('--' + name));
const chromium = process.env.CHROMIUM ?? execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) flags.push('--no-sandbox');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const server = await serve();
const failures = [];
try {
  for (const [setting, config, least] of settings) {
  for (const [name, path] of [['game', ''], ['demo', 'hello_polygon.html'], ['watch', 'watch.html']]) {
    const results = [];
    // A run in which Lighthouse itself failed (NO_NAVSTART, say: its trace
    // missed the navigation) says nothing of the page: another is run in its
    // place, three at the most.
    let failed = 0;
    for (let tries = 0; results.length < runs && tries < runs + 3; ++tries) {
      // A new browser each run: a cold load, as a first visit is.
      const chrome = await chromeLauncher.launch({chromePath: chromium, chromeFlags: flags});
      try {
        const {lhr} = await lighthouse(server.url + path, {port: chrome.port, output: 'json', logLevel: 'error'}, config);
        if (lhr.runtimeError) {
          console.log(`  ${name}, ${setting}: Lighthouse failed: ${lhr.runtimeError.code}; run again`);
          ++failed;
          continue;
        }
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
    if (results.length < runs) {
      failures.push(`${name}, ${setting}: Lighthouse failed in ${failed} runs`);
      if (results.length === 0) continue;
    }
    const line = Object.keys(results[0]).map((key) => `${key}=${median(results.map((r) => r[key]))}`).join(' ');
    console.log(`lighthouse ${name}, ${setting} (median of ${runs}): ${line}`);
    console.log(`  runs: ${results.map((r) => `${r.performance}/${r.tbt_ms}ms`).join(', ')}`);
    for (const category of ['performance', 'accessibility', 'best_practices', 'seo']) {
      const score = median(results.map((r) => r[category]));
      if (score < least) failures.push(`${name}, ${setting}: ${category} ${score}, under ${least}`);
    }
    const blocking = median(results.map((r) => r.tbt_ms));
    if (name === 'game' && setting === 'desktop' && blocking >= 200) {
      failures.push(`the game's page blocks for ${blocking} ms`);
    }
  }
  }
} finally {
  await server.stop();
}
for (const failure of failures) console.log(`FAIL: ${failure}`);
if (failures.length) process.exitCode = 1;

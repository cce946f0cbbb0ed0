// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The desktop's frame tests (tests/frame/frame_test.cpp), built for the
// browser and run on the page's canvas: every cell, gap, shade and digit
// read back from WebGL must be as the desktop's window shows them.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {testSiteDir} from './support/paths.mjs';
import {serve} from './support/server.mjs';
import {launch} from './support/browsers.mjs';
import {open} from './support/pages.mjs';
import {until} from './support/waits.mjs';

test('the frame tests pass on the canvas', async () => {
  const server = await serve({site: testSiteDir});
  const browser = await launch();
  try {
    const page = await open(browser, server.url + 'frame_test.html');
    const summary = /^\[  (PASSED|FAILED) {2}\] (\d+) tests?/;
    const verdict = await until(() => page.lines.find((line) => summary.test(line)), 120000,
                                'GoogleTest\'s summary').catch((error) => {
      throw new Error(error.message + '\n' + page.lines.join('\n'));
    });
    const report = page.lines.join('\n');
    const ran = /^\[==========\] (\d+) tests? from \d+ test suites? ran/m.exec(report);
    assert.ok(ran && Number(ran[1]) > 0, 'no test ran:\n' + report);
    assert.match(verdict, /PASSED/, report);
    assert.equal(Number(summary.exec(verdict)[2]), Number(ran[1]), report);
  } finally {
    await browser.close();
    await server.stop();
  }
});

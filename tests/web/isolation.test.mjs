// Served without the two isolation headers, a page has no shared memory
// for the tick thread: it says so in words instead of a blank canvas.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {launch, open, serve, until} from './browser.mjs';

test('without the headers each page says why it cannot run', async () => {
  const server = await serve({isolated: false});
  const browser = await launch();
  try {
    for (const path of ['', 'hello_polygon.html']) {
      const page = await open(browser, server.url + path);
      const shown = await until(() => page.$eval('#status', (status) => !status.hidden && status.textContent),
                                10000, 'the message on ' + (path || '/'));
      assert.match(shown, /SharedArrayBuffer/);
      assert.match(shown, /Cross-Origin-Opener-Policy: same-origin/);
      assert.match(shown, /Cross-Origin-Embedder-Policy: require-corp/);
      assert.equal(await page.$eval('#canvas', (canvas) => canvas.hidden), true);
      assert.deepEqual(page.lines, [], 'nothing ran');
      await page.close();
    }
  } finally {
    await browser.close();
    server.stop();
  }
});

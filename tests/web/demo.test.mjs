// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The demo's page: the white right triangle on black, as the desktop's
// hello_polygon draws it in its 400 x 300 window.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {serve} from './support/server.mjs';
import {launch} from './support/browsers.mjs';
import {open} from './support/pages.mjs';
import {until} from './support/waits.mjs';
import {readCanvas} from './support/canvas.mjs';

test('the demo draws the white triangle', async () => {
  const server = await serve();
  const browser = await launch();
  try {
    const page = await open(browser, server.url + 'hello_polygon.html');
    assert.equal(await page.title(), 'Hello world!');
    const white = [255, 255, 255];
    const black = [0, 0, 0];
    const shot = await until(async () => {
      const canvas = await readCanvas(page);
      return canvas.width === 400 && canvas.height === 300 && same(canvas.at(210, 140), white) ? canvas : null;
    }, 20000, 'the first frame');
    // The right angle sits at the centre (200, 150); the legs run 100 pixels
    // right and 75 up. Pixels a little inside and outside the edges.
    const probes = [
      [202, 147, true], [297, 148, true], [202, 77, true], [240, 120, true],       // corners and middle
      [198, 140, false], [210, 152, false], [297, 140, false], [210, 73, false],  // just outside each edge
      [260, 100, false], [100, 200, false], [300, 250, false], [5, 5, false],
    ];
    for (const [x, y, inside] of probes) {
      assert.deepEqual(shot.at(x, y), inside ? white : black, `at (${x}, ${y})`);
    }
    assert.deepEqual(page.lines, [], 'the demo writes nothing');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    await server.stop();
  }
});

function same(a, b) {
  return a.every((v, i) => v === b[i]);
}

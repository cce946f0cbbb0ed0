// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Reading the board's canvas in a test: a few pixels, the whole canvas, or
// the canvas and the trace at one moment; and waiting for frames drawn.

// How long a page may take to give an animation frame, on a loaded machine.
const frameLimit = 30000;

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

// Resolves once `count` animation frames have passed on the page since the
// call. The program draws in every frame (its main loop runs in each), but
// in the first its frame may come after the test's callback: with a count
// of 2 or more, a frame of the program's drawn after the call is on the
// canvas, and whatever it published before the call with it.
export async function framesDrawn(page, count) {
  await page.evaluate(`new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no ${count} animation frames within ${frameLimit / 1000} s')),
                             ${frameLimit});
    let left = ${count};
    const next = () => {
      if (--left > 0) return requestAnimationFrame(next);
      clearTimeout(timer);
      resolve();
    };
    requestAnimationFrame(next);
  })`);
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
// every line this document printed (as open() has the page record them),
// and the canvas as readCanvas gives it.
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

// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The drawing buffer: the canvas's WebGL context as the program needs it,
// and the buffer's size. The program draws into the canvas straight, as
// into a single-buffered window, so the context preserves what was drawn;
// the buffer is the canvas's CSS size times the device pixel ratio, in whole
// device pixels, following the window's size and zoom. A lost context is
// kept restorable, and the GL layer is told when it comes back. What the
// player is told of a lost context is left to notices.js.

// The browser's GPU process may still be starting when the page does; the
// first WebGL context then holds the page's thread until it has (half a
// second, with software GL). A worker makes a context first, off the page's
// thread: resolves once it has, or has failed, or after five seconds.
export function warmUpGraphics() {
  return new Promise((resolve) => {
    setTimeout(resolve, 5000);
    try {
      const source = "postMessage(!!(self.OffscreenCanvas && new OffscreenCanvas(1, 1).getContext('webgl')));";
      const worker = new Worker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
      worker.onmessage = worker.onerror = () => {
        worker.terminate();
        resolve();
      };
    } catch {
      resolve();  // no worker of that kind: the page's thread waits, if it must
    }
  });
}

// The program's context, made on its canvas with the attributes GLUT asks
// for (a window without alpha, depth, stencil or multisampling), and kept
// drawn on (preserveDrawingBuffer); null where the browser offers none.
// GLUT's own request (glutCreateWindow, through Emscripten's
// GL.createContext) asks the same canvas for a 'webgl' context again, and
// a canvas hands back the context it has, whatever attributes a later
// request names: this one's attributes are the program's.
function makeContext(canvas) {
  return canvas.getContext('webgl', {alpha: false, depth: false, stencil: false, antialias: false,
                                     preserveDrawingBuffer: true});
}

// Holds the program's main() back (a run dependency of its Module) until
// `canvas` has the program's context, made once the GPU is up (`graphics`,
// warmUpGraphics()'s); `none()` is called where the browser offers none.
export function contextWhenUp(canvas, graphics, none) {
  window.Module.addRunDependency('graphics');
  graphics.then(() => {
    if (!makeContext(canvas)) {
      none();
      return;
    }
    window.Module.removeRunDependency('graphics');
  });
}

// The buffer of `canvas` at its CSS size times the ratio: returns
// {fit, check}. fit() resizes it where it differs and then calls `resized`;
// it is applied in the animation frame after each change of the canvas's
// size or of the ratio, and nowhere else: the page has no frame loop of its
// own. check() looks whether the ratio has changed, for a browser that
// changes it without saying so (an emulated screen); it is cheap enough
// for each frame the program draws. The caller applies fit() once more
// after the program's own sizing at start-up.
export function bufferFitter(canvas, resized) {
  let scheduled = false;
  const later = () => {
    if (scheduled) return;
    scheduled = true;
    requestAnimationFrame(() => {
      scheduled = false;
      fit();
    });
  };
  const observed = observeDeviceSize(canvas, later);
  watchRatio(later);
  window.addEventListener('resize', later);
  let ratio = devicePixelRatio;
  function fit() {
    ratio = devicePixelRatio;
    const size = wantedSize(canvas, observed());
    if (size.width < 1 || size.height < 1) return;
    if (canvas.width !== size.width || canvas.height !== size.height) {
      canvas.width = size.width;
      canvas.height = size.height;
      resized();
    }
  }
  return {
    fit,
    check() {
      if (devicePixelRatio !== ratio) later();
    },
  };
}

// The size of `canvas` in device pixels as the browser reports it, where it
// does: `changed()` is called at each change of the canvas's size, and the
// function returned gives the last report, or null.
function observeDeviceSize(canvas, changed) {
  let observed = null;
  if (typeof ResizeObserver !== 'undefined') {
    const observer = new ResizeObserver((entries) => {
      const exact = entries[0].devicePixelContentBoxSize && entries[0].devicePixelContentBoxSize[0];
      observed = exact ? {width: exact.inlineSize, height: exact.blockSize} : null;
      changed();
    });
    try {
      observer.observe(canvas, {box: 'device-pixel-content-box'});
    } catch {
      observed = null;  // not offered: the size below alone
      observer.observe(canvas);
    }
  }
  return () => observed;
}

// The ratio alone can change too (a zoom that keeps the layout, another
// screen): a media query on the ratio in force says when, and `changed()` is
// called.
function watchRatio(changed) {
  if (typeof matchMedia !== 'function') return;
  matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener('change', () => {
    changed();
    watchRatio(changed);
  }, {once: true});
}

// The buffer's size for `canvas`: its CSS size times the ratio, rounded, or
// the browser's own count (`observed`, or null) where that agrees with it.
function wantedSize(canvas, observed) {
  const box = canvas.getBoundingClientRect();
  const width = Math.round(box.width * devicePixelRatio);
  const height = Math.round(box.height * devicePixelRatio);
  // The browser's own count is exact where the box does not start on a
  // device pixel; it is taken where it agrees with the ratio.
  if (observed && Math.abs(observed.width - width) <= 1 && Math.abs(observed.height - height) <= 1) return observed;
  return {width, height};
}

// Keeps a lost context restorable: `lost(true)` when it goes; `restored()`
// and then `lost(false)` when it is back.
export function watchContext(canvas, {lost, restored}) {
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();  // without it the browser never restores the context
    lost(true);
  });
  canvas.addEventListener('webglcontextrestored', () => {
    restored();
    lost(false);
  });
}

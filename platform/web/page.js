// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The page's side of a program built for the browser:
//   <script src="page.js" data-program="snake_game" data-threads></script>
// data-threads: the program starts threads, which need a cross-origin
// isolated page; without the server's headers the page isolates itself
// through its service worker (sw.js) and reloads once. data-arguments, if
// given, holds the program's arguments, split at spaces.
// It says in words, in place of the board, when the browser cannot run the
// program; keeps the canvas's drawing buffer at its CSS size times the
// device pixel ratio; hands the program the keys a desktop's GLUT would,
// and a swipe on the board as the arrow key of its direction; says over
// the board when it has lost the keyboard focus, the graphics context, or
// the game; and shows the trace as it is written.
(function () {
  'use strict';
  const script = document.currentScript;
  const program = script.dataset.program;
  const threads = script.hasAttribute('data-threads');
  const programArguments = (script.dataset.arguments || '').split(' ').filter(Boolean);
  const canvas = document.getElementById('canvas');
  const board = document.getElementById('board') || canvas;
  const status = document.getElementById('status');
  const notice = document.getElementById('notice');
  const trace = document.getElementById('trace');
  const keptLines = 3000;  // a long game at delay 0 writes thousands a second
  const reloadedFlag = 'snake-isolating';

  // In place of the board: why the program cannot run here.
  function say(text) {
    status.textContent = text;
    status.hidden = false;
    board.hidden = true;
  }

  // Whether this tab has just reloaded itself to be isolated; kept for the
  // tab's session, so that it reloads at most once.
  const reloaded = {
    get() {
      try {
        return sessionStorage.getItem(reloadedFlag) === '1';
      } catch {
        return false;  // storage turned off: no reload to remember
      }
    },
    set(on) {
      try {
        if (on) sessionStorage.setItem(reloadedFlag, '1');
        else sessionStorage.removeItem(reloadedFlag);
      } catch {
        // storage turned off
      }
    },
  };

  // Threads need shared memory (SharedArrayBuffer), which a browser gives
  // only to a cross-origin isolated page: one whose own response carries
  // "Cross-Origin-Opener-Policy: same-origin" and
  // "Cross-Origin-Embedder-Policy: require-corp". A host that cannot send
  // them is stood in for by sw.js, which adds both to the site's own
  // responses once it controls the page.
  function isolate() {
    const why = 'This game cannot run here: its tick runs on a thread of its own, which needs shared memory, and ' +
        'the browser gives that only to a cross-origin isolated page. ';
    if (location.protocol === 'file:') {
      say(why + 'A page opened from a file (file://) cannot be made so. Serve the folder over HTTP instead: ' +
          'scripts/web.sh, or any static host.');
      return;
    }
    if (!navigator.serviceWorker) {
      say(why + 'The server sends no "Cross-Origin-Opener-Policy: same-origin" and ' +
          '"Cross-Origin-Embedder-Policy: require-corp" headers, and this browser has service workers turned ' +
          'off (a private window, say), so the page cannot add them itself.');
      return;
    }
    if (reloaded.get()) {
      reloaded.set(false);
      say(why + 'The page added the isolation headers through its service worker and reloaded, but the browser ' +
          'still does not isolate it. Serve it with "Cross-Origin-Opener-Policy: same-origin" and ' +
          '"Cross-Origin-Embedder-Policy: require-corp".');
      return;
    }
    // Reloaded once the page has loaded: a reload asked for earlier, while
    // the page is still loading, may be dropped.
    const loaded = new Promise((resolve) => {
      if (document.readyState === 'complete') resolve();
      else window.addEventListener('load', resolve, {once: true});
    });
    navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready).then(() => loaded).then(() => {
      reloaded.set(true);
      location.reload();
      // A browser may drop a reload asked for while its own navigation ends.
      setTimeout(() => {
        reloaded.set(false);
        say(why + 'The page has made itself so through its service worker: reload it to start the game.');
      }, 3000);
    }).catch((error) => {
      say(why + 'The page could not start its service worker to add the isolation headers (' + error + ').');
    });
  }

  if (threads && !(self.crossOriginIsolated && typeof SharedArrayBuffer !== 'undefined')) {
    isolate();
    return;
  }
  reloaded.set(false);
  if (!document.createElement('canvas').getContext('webgl')) {
    say('This program cannot run here: the browser offers no WebGL, or has it turned off.');
    return;
  }

  // The program draws into the canvas straight, as into a single-buffered
  // window, so what it drew stays there to be read back.
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    if (type === 'webgl' || type === 'experimental-webgl') {
      attributes = Object.assign({}, attributes, {preserveDrawingBuffer: true});
    }
    return getContext.call(this, type, attributes);
  };

  // --- The drawing buffer ----------------------------------------------------
  // The canvas's CSS size times the device pixel ratio, in whole device
  // pixels, following the window's size and zoom. Applied once a frame, so
  // that the program's own sizing at start-up is overridden too; the GL
  // layer then draws the frame over the whole buffer.
  let observed = null;  // the device-pixel size the browser reports, where it does
  if (typeof ResizeObserver !== 'undefined') {
    const observer = new ResizeObserver((entries) => {
      const exact = entries[0].devicePixelContentBoxSize && entries[0].devicePixelContentBoxSize[0];
      observed = exact ? {width: exact.inlineSize, height: exact.blockSize} : null;
    });
    try {
      observer.observe(canvas, {box: 'device-pixel-content-box'});
    } catch {
      observed = null;  // not offered: the size below alone
    }
  }
  function wantedSize() {
    const box = canvas.getBoundingClientRect();
    const width = Math.round(box.width * devicePixelRatio);
    const height = Math.round(box.height * devicePixelRatio);
    // The browser's own count is exact where the box does not start on a
    // device pixel; it is taken where it agrees with the ratio.
    if (observed && Math.abs(observed.width - width) <= 1 && Math.abs(observed.height - height) <= 1) return observed;
    return {width, height};
  }
  function fitBuffer() {
    const size = wantedSize();
    if (size.width < 1 || size.height < 1) return;
    if (canvas.width !== size.width || canvas.height !== size.height) {
      canvas.width = size.width;
      canvas.height = size.height;
      if (window.Module._snake_canvas_resized) window.Module._snake_canvas_resized();
    }
  }

  // --- Over the board ----------------------------------------------------------
  let focused = document.activeElement === canvas;
  let contextLost = false;
  let over = null;  // the final score once the game is over
  let shownNotice = '';
  function showNotice() {
    if (!notice) return;
    const which = contextLost ? 'lost' : over !== null ? 'over' : !focused ? 'focus' : '';
    if (which === shownNotice) return;  // as it is: a button under the pointer stays
    shownNotice = which;
    notice.replaceChildren();
    notice.hidden = which === '';
    if (which === 'lost') {
      notice.textContent = 'The graphics were lost (the browser took them back). The game goes on; the board ' +
          'shows again as soon as the browser restores them.';
    } else if (which === 'over') {
      notice.append('Game over. Score: ' + over + '. ');
      const again = document.createElement('button');
      again.type = 'button';
      again.textContent = 'New game';
      again.addEventListener('click', () => location.reload());
      notice.append(again);
    } else if (which === 'focus') {
      notice.textContent = 'The board has lost the keyboard focus: click or tap it to steer again.';
    }
  }
  // Whether the board has the keyboard focus, as the focus events say and as
  // found on each click and key (a browser whose window is not focused may
  // send no focus event).
  function syncFocus() {
    focused = document.activeElement === canvas;
    showNotice();
  }
  canvas.addEventListener('focus', syncFocus);
  canvas.addEventListener('blur', syncFocus);
  board.addEventListener('click', () => {
    canvas.focus({preventScroll: true});
    syncFocus();
  });
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();  // without it the browser never restores the context
    contextLost = true;
    showNotice();
  });
  canvas.addEventListener('webglcontextrestored', () => {
    contextLost = false;
    if (window.Module._snake_gl_restored) window.Module._snake_gl_restored();
    showNotice();
  });

  // --- Keys --------------------------------------------------------------------
  // Registered before the program's GLUT, so these run first. As freeglut
  // under X does, GLUT gets the special keys only while the board has the
  // keyboard focus, and never Backspace or Delete, which X reports as
  // characters (the game has no callback for those). Only the keys that
  // steer are kept from the browser: Page Down still scrolls, Alt+F4 still
  // closes.
  const arrows = {ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40};
  const steering = new Set(Object.values(arrows));
  window.addEventListener('keydown', (event) => {
    syncFocus();
    if (document.activeElement !== canvas || event.keyCode === 8 || event.keyCode === 46) {
      event.stopImmediatePropagation();
      return;
    }
    if (!steering.has(event.keyCode)) event.preventDefault = function () {};
  }, true);
  // F5 and Ctrl+R start a new game. Once GLUT has had the key, the page
  // reloads itself in the browser's stead, so that they do so also where
  // the browser leaves the keys to the page (a kiosk, a headless browser).
  window.addEventListener('keydown', (event) => {
    const plain = !event.shiftKey && !event.altKey;
    const reload = (event.keyCode === 116 && plain && !event.ctrlKey && !event.metaKey) ||
                   (event.keyCode === 82 && plain && (event.ctrlKey || event.metaKey));
    if (!reload) return;
    Event.prototype.preventDefault.call(event);
    location.reload();
  });

  // A swipe on the board is the arrow key of its direction, pressed through
  // the same path as the key itself; a tap only gives the board the focus.
  function pressArrow(name) {
    canvas.focus({preventScroll: true});
    for (const type of ['keydown', 'keyup']) {
      const event = new KeyboardEvent(type, {key: name, code: name, bubbles: true, cancelable: true});
      Object.defineProperty(event, 'keyCode', {get: () => arrows[name]});
      canvas.dispatchEvent(event);
    }
  }
  const swipeMinimum = 24;  // CSS pixels; anything shorter is a tap
  let touch = null;
  function boardTouch(event) {
    return board.contains(event.target) && !event.target.closest('button');
  }
  function onTouch(event) {
    if (!boardTouch(event)) return;
    // Ours alone: no scrolling or zooming from the board, and no mouse
    // events made up from the touch.
    event.preventDefault();
    event.stopImmediatePropagation();
    const point = event.changedTouches[0];
    if (event.type === 'touchstart') {
      touch = {id: point.identifier, x: point.clientX, y: point.clientY};
    } else if (event.type === 'touchend' && touch && point.identifier === touch.id) {
      const dx = point.clientX - touch.x;
      const dy = point.clientY - touch.y;
      touch = null;
      if (Math.max(Math.abs(dx), Math.abs(dy)) < swipeMinimum) {
        canvas.focus({preventScroll: true});
      } else if (Math.abs(dx) > Math.abs(dy)) {
        pressArrow(dx > 0 ? 'ArrowRight' : 'ArrowLeft');
      } else {
        pressArrow(dy > 0 ? 'ArrowDown' : 'ArrowUp');
      }
    } else if (event.type === 'touchcancel') {
      touch = null;
    }
  }
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    window.addEventListener(type, onTouch, {capture: true, passive: false});
  }

  // --- The trace panel ---------------------------------------------------------
  // Each frame appends the lines printed since the last one, as one text
  // node, and drops the oldest past `keptLines`; it follows the end only
  // while the player has not scrolled up.
  const pending = [];
  const chunks = [];  // the panel's text nodes, oldest first: {node, count}
  let shownLines = 0;
  let scheduled = false;
  let foods = 0;
  let ending = false;  // the collision was traced; its tick has not ended yet
  function showTrace() {
    scheduled = false;
    const following = trace.scrollTop + trace.clientHeight >= trace.scrollHeight - 4;
    const node = document.createTextNode(pending.join('\n') + '\n');
    trace.appendChild(node);
    chunks.push({node, count: pending.length});
    shownLines += pending.length;
    pending.length = 0;
    while (shownLines > keptLines) {
      const oldest = chunks[0];
      const excess = shownLines - keptLines;
      if (oldest.count <= excess) {
        oldest.node.remove();
        chunks.shift();
        shownLines -= oldest.count;
      } else {
        let cut = 0;
        for (let i = 0; i < excess; ++i) cut = oldest.node.data.indexOf('\n', cut) + 1;
        oldest.node.deleteData(0, cut);
        oldest.count -= excess;
        shownLines -= excess;
      }
    }
    if (following) trace.scrollTop = trace.scrollHeight;
  }
  function print(line) {
    console.log(line);
    // The game's own end: every food line but the first scored 100. The
    // tick that finds the collision still moves the head, and may eat; the
    // game is over once its last line is written.
    if (line.startsWith('num: ')) ++foods;
    if (line === 'GAME OWER!!!') ending = true;
    if (ending && line.startsWith('SAS ') && over === null) {
      over = 100 * (foods - 1);
      showNotice();
    }
    if (!trace) return;
    pending.push(line);
    if (pending.length > keptLines) pending.splice(0, pending.length - keptLines);
    if (!scheduled) {
      scheduled = true;
      requestAnimationFrame(showTrace);
    }
  }

  // --- The program -------------------------------------------------------------
  let stopped = false;  // the program aborted
  window.Module = {
    canvas: canvas,
    arguments: programArguments,
    print: print,
    printErr: function (line) { console.error(line); },
    onAbort: function (what) {
      stopped = true;
      say('The program stopped: ' + what);
    },
    onRuntimeInitialized: function () { requestAnimationFrame(eachFrame); },
  };
  // Once a frame: the buffer's size, and the program's standard output,
  // which is buffered (output.cpp), emptied into print().
  function eachFrame() {
    if (stopped) return;
    fitBuffer();
    if (window.Module._snake_flush_output) window.Module._snake_flush_output();
    requestAnimationFrame(eachFrame);
  }
  window.addEventListener('load', function () { canvas.focus({preventScroll: true}); });
  const programScript = document.createElement('script');
  programScript.src = program + '.js';
  document.body.appendChild(programScript);
})();

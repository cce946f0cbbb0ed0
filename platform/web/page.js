// The page's side of a program built for the browser: it says in words when
// the browser cannot run it, shows the trace as it is written, and hands the
// canvas to the program.
//   <script src="page.js" data-program="snake_game"></script>
// data-arguments, if given, holds the program's arguments, split at spaces.
(function () {
  'use strict';
  const program = document.currentScript.dataset.program;
  const programArguments = (document.currentScript.dataset.arguments || '').split(' ').filter(Boolean);
  const canvas = document.getElementById('canvas');
  const trace = document.getElementById('trace');
  const status = document.getElementById('status');
  const keptLines = 3000;  // a long game at delay 0 writes thousands a second

  function say(text) {
    status.textContent = text;
    status.hidden = false;
    canvas.hidden = true;
  }

  // The tick runs on a thread of its own, which needs shared memory: the
  // browser gives it only to a page served with both isolation headers.
  if (typeof SharedArrayBuffer === 'undefined' || !self.crossOriginIsolated) {
    say('This game cannot run here: it needs shared memory (SharedArrayBuffer), which the browser gives ' +
        'only to a page served with the headers "Cross-Origin-Opener-Policy: same-origin" and ' +
        '"Cross-Origin-Embedder-Policy: require-corp". Serve it with scripts/web.sh, or from a host ' +
        'that sends both.');
    return;
  }
  if (!document.createElement('canvas').getContext('webgl')) {
    say('This game cannot run here: the browser offers no WebGL, or has it turned off.');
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

  // Lines are kept in order, the oldest dropped past `keptLines`, and the
  // element is updated once a frame.
  const lines = [];
  let shown = true;
  function show() {
    shown = true;
    if (trace) {
      trace.textContent = lines.join('\n');
      trace.scrollTop = trace.scrollHeight;
    }
  }
  function print(line) {
    console.log(line);
    lines.push(line);
    if (lines.length > keptLines) lines.splice(0, lines.length - keptLines);
    if (shown) {
      shown = false;
      requestAnimationFrame(show);
    }
  }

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
    onRuntimeInitialized: function () { requestAnimationFrame(flushOutput); },
  };
  // The program's standard output is buffered (output.cpp): empty it
  // into print() once a frame.
  function flushOutput() {
    if (stopped) return;
    if (window.Module._snake_flush_output) window.Module._snake_flush_output();
    requestAnimationFrame(flushOutput);
  }
  window.addEventListener('load', function () { canvas.focus({preventScroll: true}); });
  const script = document.createElement('script');
  script.src = program + '.js';
  document.body.appendChild(script);
})();

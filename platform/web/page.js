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

  // The trace panel. Each frame appends the lines printed since the last
  // one, as one text node, and drops the oldest past `keptLines`; it follows
  // the end only while the player has not scrolled up.
  const pending = [];
  const chunks = [];  // the panel's text nodes, oldest first: {node, count}
  let shownLines = 0;
  let scheduled = false;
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
    if (!trace) return;
    pending.push(line);
    if (pending.length > keptLines) pending.splice(0, pending.length - keptLines);
    if (!scheduled) {
      scheduled = true;
      requestAnimationFrame(showTrace);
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

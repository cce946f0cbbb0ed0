// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The trace panel: every line the program prints goes to the browser's
// console at once, and into the panel (the element `trace`, if the page has
// one) once a frame, as one text node, the oldest dropped past the last
// `kept` lines. The panel follows its end unless the player has scrolled up
// from it, through new lines and through every change of its size (a
// resize, a rotation), until the player scrolls back down to the end.

// Returns print(line), the program's standard output.
export function tracePanel(trace, kept = 3000) {
  const pending = [];
  const chunks = [];  // the panel's text nodes, oldest first: {node, count}
  let shownLines = 0;
  let scheduled = false;
  let following = true;
  const atEnd = () => trace.scrollTop + trace.clientHeight >= trace.scrollHeight - 4;
  const toEnd = () => {
    if (following) trace.scrollTop = trace.scrollHeight;
  };
  if (trace) {
    // Only a scroll says where the player wants to be: a panel that shrank
    // or grew, or got new lines, has not been scrolled.
    trace.addEventListener('scroll', () => { following = atEnd(); });
    if (typeof ResizeObserver !== 'undefined') new ResizeObserver(toEnd).observe(trace);
  }
  function show() {
    scheduled = false;
    const node = document.createTextNode(pending.join('\n') + '\n');
    trace.appendChild(node);
    chunks.push({node, count: pending.length});
    shownLines += pending.length;
    pending.length = 0;
    while (shownLines > kept) {
      const oldest = chunks[0];
      const excess = shownLines - kept;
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
    toEnd();
  }
  return function print(line) {
    console.log(line);
    if (!trace) return;
    pending.push(line);
    if (pending.length > kept) pending.splice(0, pending.length - kept);
    if (!scheduled) {
      scheduled = true;
      requestAnimationFrame(show);
    }
  };
}

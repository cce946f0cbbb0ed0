// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The trace panel: every line the program prints goes to the browser's
// console at once, and into the panel (the element `trace`, if the page has
// one) as one block of text for all the lines that came since it last did
// (a block of its own, so that the browser lays out only the new lines),
// the oldest dropped past the last `kept` lines: when the page calls show(),
// right after it has emptied the program's output, so that the panel
// changes in the same frame as the board, or else in the next frame. The
// panel follows its end unless the player has scrolled up from it, through
// new lines and through every change of its size (a resize, a rotation),
// until the player scrolls back down to the end.

// Drops the oldest of the panel's lines (`chunks`: its blocks, oldest first,
// {block, text, count}; `shown` lines in all) past the last `kept`, and
// returns how many it shows then: whole blocks, then the lines at the start
// of the oldest left.
function dropOldest(chunks, shown, kept) {
  while (shown > kept) {
    const oldest = chunks[0];
    const excess = shown - kept;
    if (oldest.count <= excess) {
      oldest.block.remove();
      chunks.shift();
      shown -= oldest.count;
    } else {
      let cut = 0;
      for (let i = 0; i < excess; ++i) cut = oldest.text.data.indexOf('\n', cut) + 1;
      oldest.text.deleteData(0, cut);
      oldest.count -= excess;
      shown -= excess;
    }
  }
  return shown;
}

// Returns {print(line), the program's standard output; show()}.
export function tracePanel(trace, kept = 3000) {
  const pending = [];
  const chunks = [];  // the panel's blocks, oldest first: {block, text, count}
  let shownLines = 0;
  let scheduled = false;
  let following = true;
  let placed = null;  // where the panel last scrolled itself to, until the player scrolls
  const atEnd = () => trace.scrollTop + trace.clientHeight >= trace.scrollHeight - 4;
  const toEnd = () => {
    if (!following) return;
    trace.scrollTop = trace.scrollHeight;
    placed = trace.scrollTop;
  };
  if (trace) {
    // Only the player's scroll says where the player wants to be: a panel
    // that shrank or grew, or got new lines, has not been scrolled. Nor has
    // one that stands where it put itself: the event of its own scroll comes
    // a frame later, after a resize may have moved its end.
    trace.addEventListener('scroll', () => {
      if (trace.scrollTop === placed) return;
      placed = null;
      following = atEnd();
    });
    if (typeof ResizeObserver !== 'undefined') new ResizeObserver(toEnd).observe(trace);
  }
  function show() {
    scheduled = false;
    if (!trace || pending.length === 0) return;
    const block = document.createElement('div');
    const text = document.createTextNode(pending.join('\n') + '\n');
    block.appendChild(text);
    trace.appendChild(block);
    chunks.push({block, text, count: pending.length});
    shownLines = dropOldest(chunks, shownLines + pending.length, kept);
    pending.length = 0;
    toEnd();
  }
  function print(line) {
    console.log(line);
    if (!trace) return;
    pending.push(line);
    if (pending.length > kept) pending.splice(0, pending.length - kept);
    if (!scheduled) {
      scheduled = true;
      requestAnimationFrame(show);
    }
  }
  return {print, show};
}

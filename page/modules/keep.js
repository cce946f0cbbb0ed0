// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// What the page keeps of a game: the whole trace of the game on the page,
// as the program writes it, for "Save this game"; and on the device, the
// player's best game, its score and its trace, for "Best: S" and for
// watching or sharing it again. Nothing of it leaves the device.
//
// The trace comes as the program's lines (Module.print: its standard
// output cut at each "\n", the "\n" taken off; a line is handed over only
// once it is whole), so each line with its "\n" put back is the program's
// own bytes (the game writes ASCII alone). It is held as blocks of joined
// lines, about one byte a character, up to `traceLimit` characters (a
// tick's lines grow with the snake, and the ticks quicken with each meal,
// so a long game can write hundreds of MB): a game that writes more is no
// longer kept whole, and is then neither saved nor kept as the best game,
// rather than saved cut short.
//
// Beside the board (the element `keep`): "Best: S" once there is a best
// game, and the "Save this game" button, which saves the trace of the game
// on the page, running or over, to the moment of the press.
//
// The best game is one localStorage item, its trace gzipped and in base64
// (a trace shrinks some twentyfold). Where the storage is blocked (a
// private window, storage turned off: localStorage throws) or full, only
// the keeping is lost: the page remembers the best for as long as it is
// open, and plays as before. A best game too large for the storage keeps
// its score alone.

const traceLimit = 128 * 1024 * 1024;  // characters of trace held in memory
const blockLines = 4096;               // lines joined into one block
const storageKey = 'snake_game.best';

// The trace written so far: {line(text), the program's standard output;
// whole(), whether it still holds every line; blob()}.
export function traceKeeper() {
  const blocks = [];  // joined lines, each ended with "\n"
  let lines = [];     // since the last block
  let size = 0;
  let whole = true;
  return {
    line(text) {
      if (!whole) return;
      size += text.length + 1;
      if (size > traceLimit) {
        whole = false;
        blocks.length = 0;
        lines = [];
        return;
      }
      lines.push(text);
      if (lines.length === blockLines) {
        blocks.push(lines.join('\n') + '\n');
        lines = [];
      }
    },
    whole: () => whole,
    size: () => size,
    // The trace as a file's content.
    blob() {
      const rest = lines.length > 0 ? [lines.join('\n') + '\n'] : [];
      return new Blob([...blocks, ...rest], {type: 'text/plain'});
    },
  };
}

// The file name for a game saved at `when`, in the player's own local time
// (the clock on the wall): snake_game-2026-12-25-0642.txt.
function savedName(when = new Date()) {
  const two = (n) => String(n).padStart(2, '0');
  return `snake_game-${when.getFullYear()}-${two(when.getMonth() + 1)}-${two(when.getDate())}-` +
      `${two(when.getHours())}${two(when.getMinutes())}.txt`;
}

// Offers `blob` to the player as a download named `name`.
function download(blob, name) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.appendChild(link);
  link.click();
  link.remove();
  // Once the browser has read it (a download starts from the click's task).
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

async function gzipBase64(blob) {
  const packed = new Uint8Array(await new Response(blob.stream().pipeThrough(new CompressionStream('gzip'))).arrayBuffer());
  let binary = '';
  for (let i = 0; i < packed.length; i += 0x8000) binary += String.fromCharCode(...packed.subarray(i, i + 0x8000));
  return btoa(binary);
}

// Rejects on bytes that are no gzip stream. Written and read by hand, not
// through a Response: Firefox reports a body that fails on the console, and
// a damaged copy is no fault of the page's.
async function gunzipBase64(text) {
  const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  const unpacking = new DecompressionStream('gzip');
  const writer = unpacking.writable.getWriter();
  writer.write(bytes).catch(() => {});  // its failure is the reader's, below
  writer.close().catch(() => {});
  const reader = unpacking.readable.getReader();
  const decoder = new TextDecoder();
  let unpacked = '';
  for (let part = await reader.read(); !part.done; part = await reader.read()) {
    unpacked += decoder.decode(part.value, {stream: true});
  }
  return unpacked + decoder.decode();
}

// localStorage, or null where the page may not use it.
function storage() {
  try {
    return window.localStorage ?? null;
  } catch {
    return null;
  }
}

// The best game on the device: {score, trace} (trace gzipped, in base64,
// or null), or null. A value that is not one (another page's, a damaged
// one) is none.
function readStored() {
  try {
    const found = JSON.parse(storage()?.getItem(storageKey) ?? 'null');
    if (found === null || typeof found !== 'object' || !Number.isSafeInteger(found.score) || found.score < 0) return null;
    return {score: found.score, trace: typeof found.trace === 'string' ? found.trace : null};
  } catch {
    return null;
  }
}

function writeStored(value) {
  try {
    storage()?.setItem(storageKey, JSON.stringify(value));
    return true;
  } catch {
    return false;  // blocked, or full
  }
}

// The player's best game: {bestScore(), the score or null; hasTrace(),
// whether its trace is kept, without reading it back (a damaged one is
// found once bestGame() reads it); bestGame(), a promise of {score, trace}
// (trace: the file's text, or null when only the score was kept, or what
// was kept cannot be read back) or null; gameOver(score, trace), the game
// just ended with its traceKeeper, which resolves once the game is kept if
// it is the best, to whether it is}.
// The best game is one object, {score, trace: gzipped, as stored, or null;
// kept: whether its trace is held; text: a promise of the trace's text,
// once read back or made here}, replaced whole and at once: a look at it,
// at any moment, finds one game, the old best or the new one, never a new
// best whose trace is not yet in.
function bestGames() {
  const asStored = (found) => (found === null ? null : {...found, kept: found.trace !== null});
  let best = asStored(readStored());  // as stored, or as known on this page
  const textOf = (game) => {
    game.text ??= !game.kept ? Promise.resolve(null) : gunzipBase64(game.trace).catch(() => {
      if (best === game) best = {score: game.score, trace: null, kept: false};  // damaged: the score alone
      return null;
    });
    return game.text;
  };
  return {
    bestScore: () => best?.score ?? null,
    hasTrace: () => best?.kept ?? false,
    async bestGame() {
      const game = best;  // this one, whatever is kept meanwhile
      if (game === null) return null;
      return {score: game.score, trace: await textOf(game)};
    },
    async gameOver(score, trace) {
      const stored = asStored(readStored());
      if (stored !== null && (best === null || stored.score > best.score)) best = stored;  // another tab's
      if (best !== null && score <= best.score) return false;
      const blob = trace.whole() ? trace.blob() : null;
      // The blob holds the text already: the new best is whole from here on.
      best = {score, trace: null, kept: blob !== null, text: blob?.text() ?? Promise.resolve(null)};
      let packed = null;
      if (blob !== null) {
        try {
          packed = await gzipBase64(blob);
        } catch {
          // a browser without CompressionStream keeps the score alone
        }
      }
      if (!writeStored({score, trace: packed}) && packed !== null) writeStored({score, trace: null});
      return true;
    },
  };
}

// The one keeper of the best game, for every module of the page.
const games = bestGames();
const bestScore = games.bestScore;
export const bestGame = games.bestGame;
export const hasBestTrace = games.hasTrace;

// The controls in `area` (its #best and #save, and #keep-status for what
// the page has to say) for the trace that `trace` keeps. flushOutput
// writes out the program's buffered output; focusBoard gives the board the
// focus back after a click; bestChanged is told once a better game is kept.
// Returns {gameOver(score)}: to be called at the game's end, before its
// notice, and returning the best score then.
export function keepControls(area, trace, {flushOutput, focusBoard, bestChanged = () => {}}) {
  const best = area?.querySelector('#best');
  const save = area?.querySelector('#save');
  const status = area?.querySelector('#keep-status');
  const showBest = () => {
    if (!best || bestScore() === null) return;
    best.textContent = 'Best: ' + bestScore();
    best.hidden = false;
  };
  showBest();
  save?.addEventListener('click', (event) => {
    flushOutput();  // every line written so far
    if (trace.whole()) {
      download(trace.blob(), savedName());
      if (status) status.textContent = '';
    } else if (status) {
      status.textContent = 'This game\'s trace has grown past ' + traceLimit / (1024 * 1024) +
          ' MiB, more than the page keeps: it can no longer be saved.';
    }
    if (event.detail > 0) focusBoard();  // a click, not a key
  });
  return {
    gameOver(score) {
      flushOutput();  // the game's last lines
      const kept = games.gameOver(score, trace);
      showBest();
      kept.then((better) => {
        showBest();
        if (better) bestChanged();
      }, () => {});
      return bestScore();
    },
  };
}

// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// A game handed from the game's page to the watch view (watch.html) in the
// same tab: its trace kept in the tab's session storage for the one load
// that takes it, and the game's page's buttons that hand it over. Nothing
// leaves the device. Where the storage is blocked or full, the game cannot
// be handed over, and the page says so beside the buttons.

const key = 'snake-watch-game';

// Opens the watch view on `trace` (the trace's text), named `name` in its
// verdict; with `share`, the view makes the game's link at once, to be
// shared. False if it cannot be handed over.
function watchGame(trace, name, {share = false} = {}) {
  try {
    sessionStorage.setItem(key, JSON.stringify({name, trace, share}));
  } catch {
    return false;
  }
  location.assign('watch.html');
  return true;
}

// The game handed over, once: {name, trace, share}, or null.
export function takeHandedGame() {
  try {
    const handed = sessionStorage.getItem(key);
    sessionStorage.removeItem(key);
    return handed === null ? null : JSON.parse(handed);
  } catch {
    return null;
  }
}

// The game's page's buttons for the watch view (index.html): Watch this
// game hands it the game being played or just ended, from what `trace`
// (keep.js's traceKeeper) holds, and Watch the best game the best one kept
// on the device (`best`: keep.js's bestGame and hasBestTrace); and the
// game-over message's Watch and Share (`notices`), the best game's too,
// Share with the view making its link at once. flushOutput writes out the
// program's buffered output. Returns {bestChanged}: the best game may have
// changed (a game has ended).
const largestKept = 16 * 1024 * 1024;  // the watch view's link takes no longer trace
export function watchButtons(trace, {bestGame, hasBestTrace}, notices, flushOutput) {
  const button = document.getElementById('watch-game');
  const best = document.getElementById('watch-best');
  const words = document.getElementById('watch-message');
  if (!button) return {bestChanged() {}};
  const hand = (text, name, options) => {
    if (text === null) words.textContent = 'This game is too long to be watched here.';
    else if (!watchGame(text, name, options)) words.textContent = 'This browser keeps no game for the watch view.';
  };
  button.addEventListener('click', async () => {
    flushOutput();
    hand(!trace.whole() || trace.size() > largestKept ? null : await trace.blob().text(), 'this game');
  });
  // The best game's trace is read back only when it is watched or shared,
  // not at each load.
  const handBest = async (options) => {
    const game = await bestGame();
    if (game?.trace) {
      hand(game.trace, 'the best game', options);
    } else {
      words.textContent = 'The best game kept here cannot be read back.';
      showBest();  // its score alone, from now on
    }
  };
  const showBest = () => {
    const kept = hasBestTrace();
    if (best) best.hidden = !kept;
    notices.bestGameActions(kept ? [{label: 'Watch', action: () => handBest()},
                                    {label: 'Share', action: () => handBest({share: true})}] : []);
  };
  best?.addEventListener('click', () => handBest());
  showBest();
  return {bestChanged: showBest};
}

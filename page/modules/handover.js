// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// A game handed from the game's page to the watch view (watch.html) in the
// same tab: its trace kept in the tab's session storage for the one load
// that takes it. Nothing leaves the device. Where the storage is blocked or
// full, the game cannot be handed over, and the caller says so.

const key = 'snake-watch-game';

// Opens the watch view on `trace` (the trace's text), named `name` in its
// verdict; with `share`, the view makes the game's link at once, to be
// shared. False if it cannot be handed over.
export function watchGame(trace, name, {share = false} = {}) {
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

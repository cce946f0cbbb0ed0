// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The page's side of a program built for the browser:
//   <script src="page.js" data-program="snake_game" data-threads></script>
// data-program names the program (PROGRAM.js and PROGRAM.wasm beside the
// page); data-threads says that it starts threads, which need a
// cross-origin isolated page; data-offline that the site has its service
// worker (sw.js) to keep it for offline play; data-ready that the game
// waits for the player to start it (ready.js); data-arguments, if given,
// holds the program's arguments, split at spaces; data-view names the module
// that starts a page of another kind than the game's (watch.js). This
// classic script only starts the page's modules (start.js, or data-view's,
// and what it imports), or, on a page opened from a file, where a browser
// loads neither those nor the program, says so in place of the board.
(function () {
  'use strict';
  if (location.protocol !== 'file:') {
    const view = document.currentScript.dataset.view;
    import(view === 'watch.js' ? './watch.js' : './start.js');
    return;
  }
  const status = document.getElementById('status');
  status.textContent = 'This page cannot run from a file (file://): the browser loads none of the program\'s ' +
      'parts from files, and its threads need a cross-origin isolated page, which a file cannot be. Serve the ' +
      'folder over HTTP instead: scripts/web.sh, or any static host.';
  status.hidden = false;
  (document.getElementById('board') || document.getElementById('canvas')).hidden = true;
})();

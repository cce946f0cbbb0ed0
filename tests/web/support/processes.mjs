// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The processes the tests start (the server, Xvfb, the browsers): how long
// one may take to start, and their ends, each awaited within a bound.

// How long a server or a browser may take to start, or to end, on a loaded
// machine.
export const startLimit = 60000;

// Resolves once the process `child` has ended, killing it if it has not
// within startLimit.
export function exited(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const timer = setTimeout(() => child.kill('SIGKILL'), startLimit);
    child.once('exit', () => {
      clearTimeout(timer);
      resolve();
    });
  });
}

// Ends the process `child`; resolves once it has gone (a server then no
// longer answers on a connection a browser kept open).
export function stopped(child) {
  const gone = exited(child);
  child.kill();
  return gone;
}

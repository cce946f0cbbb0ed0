// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Waiting in a test: for a condition, never for a fixed time, and always
// with a deadline.

// Resolves once `test()` holds, checked every 20 ms; rejects after `ms`.
export async function until(test, ms, what) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > deadline) throw new Error('timed out waiting for ' + what);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

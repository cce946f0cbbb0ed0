// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Reading the game's trace in a test: the lines a page logged, as one text,
// awaited, matched at their start, and replayed against the rules by the
// trace checker.
import {spawnSync} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {traceReplayTool} from './paths.mjs';
import {until} from './waits.mjs';

// The rule between a tick's two head lines.
export const rule = '\n-------------------------------\n';

// The console lines of `page` (opened by open()) as one trace, each line
// ended by a newline.
export function traceOf(page) {
  return page.lines.map((line) => line + '\n').join('');
}

// Resolves, once `text` stands in the trace at or after `from`, to the
// trace then and the offset where it does.
export async function traceUntil(page, text, from = 0, ms = 20000) {
  return until(() => {
    const at = traceOf(page).indexOf(text, from);
    return at >= 0 ? {trace: traceOf(page), at} : null;
  }, ms, JSON.stringify(text) + ' in the trace');
}

// The start of a game's trace, as a pattern anchored at the trace's start:
// the food line of a first food on `food` ([row, col]) or on any cell, its
// row and column the match's groups 1 and 2; then, unless `firstTick` is
// false, the first tick's lines before any key: the head from its start
// (2, 2) one row up, and the TEST line of a snake that is its head alone.
export function openingPattern({food, firstTick = true} = {}) {
  const cell = '[0-9]|1[0-5]';
  const [row, col] = food ?? [cell, cell];
  const tick = 'snaik: x=2, y=2\n' + rule + 'snaik: x=2, y=3\nTEST: 0\n';
  return new RegExp(`^num: (${row})num_2: (${col})\\n` + (firstTick ? tick : ''));
}

// The trace replayed against the rules by the trace checker: resolves to
// {faults: [...], ticks, foods, body, game_over, goal_lines, head: [row, col],
// food: [row, col], arrows: [...]}.
export function replay(trace) {
  const dir = mkdtempSync(join(tmpdir(), 'snake-trace-'));
  const file = join(dir, 'trace.txt');
  writeFileSync(file, trace);
  try {
    const result = spawnSync(process.execPath, [traceReplayTool, file], {encoding: 'utf8'});
    if (result.status !== 0 && result.status !== 1) {
      throw new Error(`the trace checker failed (${result.status}): ${result.stderr}`);
    }
    const lines = result.stdout.trim().split('\n');
    const summary = JSON.parse(lines.pop());
    summary.faults = lines.map((line) => line.replace(/^fault: /, ''));
    return summary;
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The end of a game, steered from the trace: round the 2 x 2 square whose
// corner (3, 2) holds every food (on a page opened with its first food
// there, the clock fixed), so each lap eats, until the snake is long enough
// to run into itself. After each tick the key for the next cell is pressed;
// a key that comes after the next tick's latch only turns a tick later, and
// the cell it then leaves the square for is steered back to it, so no key
// needs to be quicker than a tick.
import {rule, traceUntil} from './trace.mjs';

const square = new Map([['3,2', 2], ['3,3', 1], ['2,3', 3], ['2,2', 0]]);  // cell -> direction code
const steps = [[1, 0], [-1, 0], [0, 1], [0, -1]];  // up, down, right, left: (row, col)
const keyOf = ['ArrowUp', 'ArrowDown', 'ArrowRight', 'ArrowLeft'];
const reverseOf = [1, 0, 3, 2];
const wrap = (v) => (v + 16) % 16;

// The head after the trace's last complete tick and the code it moved by.
function lastMove(trace) {
  const end = trace.lastIndexOf('SAS ');
  const after = trace.lastIndexOf(rule + 'snaik: x=', end) + rule.length;
  const before = trace.lastIndexOf('snaik: x=', after - rule.length);
  const cell = (at) => {
    const [, x, y] = /^snaik: x=(\d+), y=(\d+)/.exec(trace.slice(at));
    return [Number(y), Number(x)];
  };
  const [from, to] = [cell(before), cell(after)];
  const code = steps.findIndex(([dr, dc]) => wrap(from[0] + dr) === to[0] && wrap(from[1] + dc) === to[1]);
  return {head: to, code};
}

// The code of the next move towards the square, or round it: a
// breadth-first search over (cell, latest move), which never reverses.
function nextMove(head, code) {
  const onSquare = ([row, col], latest) => square.has(`${row},${col}`) &&
      square.get(`${row},${col}`) !== reverseOf[latest];
  if (onSquare(head, code)) return square.get(`${head[0]},${head[1]}`);
  const seen = new Set([`${head},${code}`]);
  let frontier = [{cell: head, code, first: null}];
  while (frontier.length > 0) {
    const next = [];
    for (const {cell, code: latest, first} of frontier) {
      for (let move = 0; move < 4; ++move) {
        if (move === reverseOf[latest]) continue;
        const to = [wrap(cell[0] + steps[move][0]), wrap(cell[1] + steps[move][1])];
        if (onSquare(to, move)) return first ?? move;
        if (seen.has(`${to},${move}`)) continue;
        seen.add(`${to},${move}`);
        next.push({cell: to, code: move, first: first ?? move});
      }
    }
    frontier = next;
  }
  throw new Error(`no way to the square from ${head}`);
}

// Steers the game on `page` until the trace shows its collision; fails
// after two minutes of play.
export async function playUntilOver(page) {
  const deadline = Date.now() + 120000;
  for (let at = 0; ;) {
    const {trace} = await traceUntil(page, 'SAS ', at);
    if (trace.includes('GAME OWER!!!')) return;
    if (Date.now() > deadline) throw new Error('the game should have ended by now:\n' + trace);
    at = trace.lastIndexOf('SAS ') + 1;
    const {head, code} = lastMove(trace);
    await page.keyboard.press(keyOf[nextMove(head, code)]);
  }
}

// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Gamepads, through the Gamepad API. The page has no frame loop of its own,
// and gets none for gamepads until one is connected: only then are they
// polled, once an animation frame, until none is left. A gamepad with the
// standard mapping steers with its D-pad (buttons 12 to 15) or its left
// stick (axes 0 and 1), one arrow key for each new direction, not one a
// frame: the stick counts once it is past stickOn from the middle along one
// axis, and stays there until it is back within stickOff (so a stick held
// near the edge of the threshold presses no key after key). The D-pad
// wins over the stick while one of its buttons is down. A press of any
// other button is told, with whether it was A (button 0) or Start (9).
const stickOn = 0.5;
const stickOff = 0.3;
const pad = [[12, 'ArrowUp'], [13, 'ArrowDown'], [14, 'ArrowLeft'], [15, 'ArrowRight']];
const confirming = new Set([0, 9]);

// The stick's direction now, given the one it had (`was`).
function stickWay(axes, was) {
  const [x = 0, y = 0] = axes;
  const along = Math.abs(x) > Math.abs(y) ? (x > 0 ? 'ArrowRight' : 'ArrowLeft') : (y > 0 ? 'ArrowDown' : 'ArrowUp');
  const far = Math.max(Math.abs(x), Math.abs(y));
  if (far >= stickOn) return along;
  if (was !== null && far > stickOff) {
    const held = was === 'ArrowLeft' || was === 'ArrowRight' ? Math.abs(x) : Math.abs(y);
    if (held > stickOff) return was;
  }
  return null;
}

// Calls steer(arrowKeyName) for each new direction and pressed(confirm) for
// each button pressed that does not steer (confirm: it was A or Start).
export function handleGamepads(steer, pressed) {
  if (!navigator.getGamepads) return;
  const seen = new Map();  // gamepad index -> {stick, way, buttons}
  let polling = false;
  function poll() {
    const gamepads = Array.from(navigator.getGamepads()).filter((gamepad) => gamepad && gamepad.connected);
    polling = gamepads.length > 0;
    for (const gamepad of gamepads) {
      const last = seen.get(gamepad.index) ?? {stick: null, way: null, buttons: []};
      const down = gamepad.buttons.map((button) => button.pressed);
      const stick = stickWay(gamepad.axes, last.stick);
      const way = pad.find(([button]) => down[button])?.[1] ?? stick;
      seen.set(gamepad.index, {stick, way, buttons: down});
      if (way !== null && way !== last.way) steer(way);
      down.forEach((on, button) => {
        if (on && !last.buttons[button] && !pad.some(([steering]) => steering === button)) {
          pressed(confirming.has(button));
        }
      });
    }
    for (const index of seen.keys()) {
      if (!gamepads.some((gamepad) => gamepad.index === index)) seen.delete(index);
    }
    if (polling) requestAnimationFrame(poll);
  }
  window.addEventListener('gamepadconnected', () => {
    if (!polling) {
      polling = true;
      requestAnimationFrame(poll);
    }
  });
}

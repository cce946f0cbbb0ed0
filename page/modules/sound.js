// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Sound, made in the page with Web Audio: no files. The program tells the
// page of each meal and of the game's end (Module.onMeal and
// Module.onGameOver, web_platform.cpp, wired by start.js): a meal plays a
// short rising chirp, the end a longer falling tone. Each
// sound is one oscillator through one gain envelope, made when it plays and
// dropped when it ends, so nothing runs between sounds. Sound is off until
// the player turns it on with its button (aria-pressed); the choice is
// remembered on the device (localStorage; where storage is blocked, only
// the remembering is lost). The AudioContext is made, or resumed, only
// inside a gesture of the player's, as browsers require: the button's
// click, or, when sound was left on, the first key, click or touch.
const remembered = 'snake_game.sound';
const gestures = ['keydown', 'pointerdown', 'touchend'];

// [start Hz, end Hz, seconds, peak gain] of each sound.
const meal = [520, 880, 0.09, 0.2];
const end = [330, 110, 0.45, 0.25];

function load() {
  try {
    return localStorage.getItem(remembered) === 'on';
  } catch {
    return false;
  }
}

function keep(on) {
  try {
    localStorage.setItem(remembered, on ? 'on' : 'off');
  } catch {
    // not kept: the choice holds for this page only
  }
}

// The sound for the page, switched by `button`: {meal(), end()}, for the
// program's hooks of the same names.
export function gameSound(button) {
  let on = load();
  let context = null;
  // In a gesture only.
  function wake() {
    if (!on) return;
    if (!context) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      context = new Context();
    }
    if (context.state === 'suspended') context.resume();
  }
  function woken() {
    wake();
    if (context) for (const type of gestures) window.removeEventListener(type, woken, true);
  }
  function show() {
    button.setAttribute('aria-pressed', String(on));
    button.textContent = on ? 'Sound: on' : 'Sound: off';
  }
  button.addEventListener('click', () => {
    on = !on;
    keep(on);
    show();
    wake();
  });
  show();
  if (on) for (const type of gestures) window.addEventListener(type, woken, true);

  function play([from, to, seconds, peak]) {
    if (!on || !context) return;  // scheduled even while the context is still resuming
    const now = context.currentTime;
    const tone = context.createOscillator();
    const gain = context.createGain();
    tone.type = 'triangle';
    tone.frequency.setValueAtTime(from, now);
    tone.frequency.exponentialRampToValueAtTime(to, now + seconds);
    gain.gain.setValueAtTime(0.0001, now);
    gain.gain.exponentialRampToValueAtTime(peak, now + 0.01);
    gain.gain.exponentialRampToValueAtTime(0.0001, now + seconds);
    tone.connect(gain).connect(context.destination);
    tone.start(now);
    tone.stop(now + seconds + 0.02);
  }
  return {meal: () => play(meal), end: () => play(end)};
}

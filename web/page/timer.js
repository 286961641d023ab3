// The desktop's 100 ms timer: a tick each time, until the program stops. A slower pace only
// spaces the beats further apart; paused, the timer beats on but ticks nothing, so that what a
// tick does never depends on the pace or on a pause.

import {onStop} from "./program.js";

export const TickInterval = 100;  // ms, the desktop's timer
let timer = null;
let tickFn = null;
let period = TickInterval;
let ticking = true;
let beats = 0;

function restart() {
  if (timer !== null)
    clearInterval(timer);
  timer = setInterval(() => {
    ++beats;
    if (ticking)
      tickFn();
  }, period);
}

export function startTimer(tick) {
  tickFn = tick;
  restart();
}

// Whether the timer's beats tick the scene (false while paused).
export function setTicking(on) {
  ticking = on;
}

// The time between beats, in ms; the next beat comes a whole period after the change.
export function setTimerPeriod(ms) {
  period = ms;
  if (timer !== null)
    restart();
}

// The beats so far, ticked or not: the real time the page's timer has measured.
export function timerBeats() {
  return beats;
}

onStop(() => {
  if (timer !== null)
    clearInterval(timer);
  timer = null;
});

// The desktop's 100 ms timer: a tick each time, until the program stops.

import {onStop} from "./program.js";

const TickInterval = 100;  // ms, the desktop's timer
let timer = null;

export function startTimer(tick) {
  timer = setInterval(tick, TickInterval);
}

onStop(() => {
  if (timer !== null)
    clearInterval(timer);
  timer = null;
});

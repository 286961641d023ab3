// The timer's pace, a pause and single steps. Paused, the timer beats on without ticking, and
// any frame the page must draw meanwhile (a resize, a turn, a control changed) shows the state
// as it is; a step is exactly one timer tick, through the very function the timer calls. A
// slower pace only spaces the ticks further apart: what a tick does stays the same.

import {announce} from "./notice.js";
import {guarded, onStop, program} from "./program.js";
import {paint, tick, tickRecord} from "./scene.js";
import {setTicking, setTimerPeriod, TickInterval} from "./timer.js";

export const Paces = [1, 2, 4, 10];  // the timer's period as a multiple of its 100 ms

const pauseButton = document.getElementById("PauseButton");
const stepButton = document.getElementById("StepButton");
const paceChoice = document.getElementById("PaceChoice");
let paused = false;
let redrawPending = false;

function showPaused() {
  pauseButton.textContent = paused ? "Weiter" : "Anhalten";
  stepButton.disabled = !paused;
}

// The kept state is drawn at once: straight after a menu command the timer has not yet drawn
// the example chosen, and the scene would go on showing the one before (where a press would
// then pick nothing).
export const pause = guarded(() => {
  paused = true;
  setTicking(false);
  program.api.setPaused(1);
  showPaused();
  paint();
});

export const resume = guarded(() => {
  paused = false;
  program.api.setPaused(0);
  setTicking(true);
  showPaused();
});

export function isPaused() {
  return paused;
}

// One tick, only while paused (running, the timer gives them).
export function step() {
  if (paused)
    tick();
}

// denominator: 1, 2, 4 or 10, the pace 1/denominator; anything else is left out.
export function setPace(denominator) {
  if (!Paces.includes(denominator))
    return;
  paceChoice.value = String(denominator);
  setTimerPeriod(TickInterval * denominator);
}

function nextPace() {
  const at = Paces.indexOf(Number(paceChoice.value));
  setPace(Paces[(at + 1) % Paces.length]);
}

// A control changed while paused shows its effect at once, in a frame that moves nothing.
function redrawWhilePaused() {
  if (!paused || redrawPending)
    return;
  redrawPending = true;
  requestAnimationFrame(() => {
    redrawPending = false;
    if (paused)
      paint();
  });
}

// Whether a key pressed goes into a text field, and is no command.
export function typingInto(element) {
  return element instanceof HTMLTextAreaElement ||
         (element instanceof HTMLInputElement && element.type === "text");
}

// The keys' commands show nothing of themselves where the focus is, so each says what it did,
// or why it did nothing.
const KeyCommands = {
  p: () => {
    if (paused) {
      resume();
      announce("Weiter: die Szene läuft.");
    } else {
      pause();
      announce(`Angehalten bei Tick ${tickRecord().ticks}; N geht einen Schritt, P weiter.`);
    }
  },
  n: () => {
    if (!paused) {
      announce("Ein Schritt geht nur angehalten; P hält an.");
      return;
    }
    step();
    announce(`Ein Schritt: Tick ${tickRecord().ticks}.`);
  },
  t: () => {
    nextPace();
    announce(`Tempo ${paceChoice.selectedOptions[0].textContent}.`);
  },
};

export function wirePace() {
  pauseButton.addEventListener("click", () => (paused ? resume() : pause()));
  stepButton.addEventListener("click", step);
  paceChoice.addEventListener("change", () => setPace(Number(paceChoice.value)));
  document.addEventListener("keydown", (event) => {
    const command = KeyCommands[event.key?.toLowerCase()];
    if (!command || event.ctrlKey || event.altKey || event.metaKey ||
        typingInto(document.activeElement))
      return;
    event.preventDefault();
    command();
  });
  for (const type of ["input", "change", "click"])
    document.addEventListener(type, redrawWhilePaused);
  onStop(() => {
    for (const control of [pauseButton, stepButton, paceChoice])
      control.disabled = true;
  });
}

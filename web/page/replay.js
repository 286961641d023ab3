// A step back through the recent past: "Ein Schritt zurück" (Z) and the slider show the scene,
// the record and the controls exactly as they were at an earlier tick. The module keeps no past:
// it runs the same seed and the same inputs again from the start, moving without drawing, up to
// that tick (FunkReplayTo). Ticks from there go the way they went; a new input there starts a
// new run from it, as an editor's undo does.

import {announce} from "./notice.js";
import {isPaused, pause, typingInto} from "./pace.js";
import {guarded, int32sAt, onStop, program, withBuffer} from "./program.js";
import {showControlsGiven} from "./controls.js";
import {onFrame, showReplayedFrame} from "./scene.js";

// How far back the slider reaches, in ticks; a step back goes further, one tick at a time.
const SliderTicks = 1000;

const stepBackButton = document.getElementById("StepBackButton");
const slider = document.getElementById("ReplaySlider");

// The ticks run to the frame on screen and the furthest tick of the run.
export function replayRange() {
  const [ticks, reached] = withBuffer(2 * 4, (address) => {
    program.api.replayRange(address);
    return int32sAt(address, 2);
  });
  return {ticks, reached};
}

// Whether the frame before showed the past: ticks from there give the run's inputs again, which
// the controls then show.
let showingPast = false;

function showRange() {
  const {ticks, reached} = replayRange();
  showingPast = ticks < reached;
  // The first tick is the run's first frame: the start before it is none.
  slider.min = String(Math.max(1, reached - SliderTicks));
  slider.max = String(reached);
  slider.value = String(ticks);
  stepBackButton.disabled = ticks <= 1;
}

function showRangeIfRunning() {
  if (program.api !== null && !program.stopped)
    showRange();
}

// The scene as it was after that many ticks; paused first, since the past is looked at, not run.
export const replayTo = guarded((tick) => {
  if (!isPaused())
    pause();
  if (!program.api.replayTo(tick))
    return false;
  showReplayed();
  return true;
});

// What the page shows beside the scene after a replay: the controls as the inputs left them,
// then what follows each frame (the record, the registry, the description, the slider).
export function showReplayed() {
  showControlsGiven(JSON.parse(program.api.controlsGiven()));
  showReplayedFrame(replayRange().ticks);
}

export const stepBack = guarded(() => {
  const {ticks} = replayRange();
  if (ticks <= 1) {
    announce("Kein Schritt zurück: die Szene steht beim ersten Tick.");
    return;
  }
  replayTo(ticks - 1);
  announce(`Ein Schritt zurück: Tick ${replayRange().ticks}.`);
});

export function wireReplay() {
  stepBackButton.addEventListener("click", stepBack);
  slider.addEventListener("input", () => replayTo(Number(slider.value)));
  document.addEventListener("keydown", (event) => {
    if (event.key?.toLowerCase() !== "z" || event.ctrlKey || event.altKey || event.metaKey ||
        typingInto(document.activeElement) || program.api === null || program.stopped)
      return;
    event.preventDefault();
    stepBack();
  });
  onFrame(() => {
    if (showingPast)
      showControlsGiven(JSON.parse(program.api.controlsGiven()));
    showRange();
  });
  // An input in the past ends the run's future at once, before any frame shows it: after the
  // controls' own handlers have told the module.
  for (const type of ["click", "input", "change", "keydown"])
    document.addEventListener(type, () => setTimeout(showRangeIfRunning, 0), true);
  onStop(() => {
    stepBackButton.disabled = true;
    slider.disabled = true;
  });
}

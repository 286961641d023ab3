// The frame's calls, as the module records them: the foundation of the page's stepper, no UI.
// Each function is the module's export of the same name (web/Main.cpp says what it answers);
// the JSON answers come back parsed.
import { program } from "./program.js";

let api = null;
function exports() {
  if (!api) {
    const wrap = (name, result, args) => program.module.cwrap(name, result, args);
    api = {
      open: wrap("FunkCallsOpen", null, ["number"]),
      frameCalls: wrap("FunkFrameCalls", "string", []),
      drawToCall: wrap("FunkDrawToCall", null, ["number"]),
      stateAtCall: wrap("FunkStateAtCall", "string", ["number"]),
      pixelStory: wrap("FunkPixelStory", "string", ["number", "number"]),
    };
  }
  return api;
}

// Records the frame on screen (open) or draws it as it was (closed).
export function openCalls(open) {
  exports().open(open ? 1 : 0);
}

// {calls: [text, ...], groups: [{kind, label, function, file, slot, first, last, parent}]},
// or null while closed.
export function frameCalls() {
  return JSON.parse(exports().frameCalls());
}

// The picture after the first n calls of the recorded frame.
export function drawToCall(n) {
  exports().drawToCall(n);
}

// The story of the scene's pixel (x, y), device pixels from the top left: {before, steps:
// [{call, first, group, added, after}], after}, or null while closed (web/Main.cpp says more).
export function pixelStory(x, y) {
  return JSON.parse(exports().pixelStory(x, y));
}

// The state in force after the first n calls, or null while closed.
export function stateAtCall(n) {
  return JSON.parse(exports().stateAtCall(n));
}

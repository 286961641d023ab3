// A pixel's story, beside the frame's calls: while they are shown, a press on the scene (a
// click, a tap, Enter or Space at the keyboard's cursor) picks the pixel under it, and the panel
// lists the steps of the frame that changed it, in order: each block (a glBegin ... glEnd) or
// clear with the colour it added and the value after it, so that the flame's glow is seen
// summed disc by disc and held at 255. Each step jumps the stepper to its last call. The module
// tells the story (FunkPixelStory); this only shows it.

import {addressChanged, addToAddress} from "./address.js";
import {pixelStory} from "./calls.js";
import {belongingWords, chooseCall, chosenCall, countText, drawToChosen, onStepperShown,
        stepperOpen} from "./stepper.js";
import {guarded} from "./program.js";
import {keepOverScene, pressInstead, sceneSize} from "./scene.js";

const section = document.getElementById("StoryPanel");
const summary = document.getElementById("StorySummary");
const list = document.getElementById("StorySteps");
const news = document.getElementById("StoryNews");
const mark = document.getElementById("StoryMark");

const Channels = ["Rot", "Grün", "Blau"];

let pixel = null;  // {x, y}: the scene's device pixel from its top left, once one is picked
let story = null;  // the module's story of it in the frame recorded last
let entries = [];  // the steps' buttons, in the story's order

// ---- Words ----

const colourText = (colour) => colour.join(", ");
const signed = (value) => (value < 0 ? `−${-value}` : `+${value}`);

// The channels a step filled: from there on the steps after it add nothing to them, as the
// pixel holds no more (the flame's glow is summed up to 255 and held there).
function limitWords(step) {
  const held = Channels.filter((_, i) => step.after[i] === 255 && step.added[i] > 0);
  return held.length ? `; ${held.join(", ")} bei 255, mehr fasst das Pixel nicht` : "";
}

// One step as listed and as said: its calls, what it belongs to, what it added, the value
// after it.
function stepText(step) {
  const calls = step.first === step.call
                    ? `Aufruf ${countText(step.call + 1)}`
                    : `Aufrufe ${countText(step.first + 1)} bis ${countText(step.call + 1)}`;
  return `${[calls, ...belongingWords(step.call)].join(", ")}: dazu ` +
         `${step.added.map(signed).join(", ")}; danach ${colourText(step.after)}` +
         limitWords(step);
}

function summaryText() {
  const where = `Pixel ${pixel.x}, ${pixel.y}`;
  const count = story.steps.length;
  const changes = count === 0 ? "kein Schritt ändert es"
                              : `${count === 1 ? "ein Schritt ändert" : `${count} Schritte ändern`} es`;
  return `${where}: vor dem Bild ${colourText(story.before)}, ${changes}, am Ende ` +
         `${colourText(story.after)}.`;
}

// ---- Showing ----

function swatch(colour, label) {
  const box = document.createElement("span");
  box.className = "story-swatch";
  box.style.background = `rgb(${colour.map((value) => Math.max(value, 0)).join(",")})`;
  box.title = label;
  box.setAttribute("aria-hidden", "true");
  return box;
}

// On the picked pixel's middle, also over a held scene while the page scrolls under it.
const followMark = keepOverScene(mark, () => {
  if (mark.hidden)
    return null;
  const ratio = sceneSize.ratio || 1;
  return {x: (pixel.x + 0.5) / ratio, y: (pixel.y + 0.5) / ratio};
});

function placeMark() {
  mark.hidden = pixel === null || !stepperOpen();
  followMark();
}

// The step holding the chosen call, and those whose calls are not yet made, marked.
function markChosen() {
  const chosen = chosenCall();
  entries.forEach((button, i) => {
    const step = story.steps[i];
    const holds = step.first < chosen && chosen <= step.call + 1;
    if (holds)
      button.setAttribute("aria-current", "step");
    else
      button.removeAttribute("aria-current");
    button.classList.toggle("story-ahead", chosen <= step.first);
  });
}

function showStory() {
  section.hidden = false;
  summary.textContent = summaryText();
  entries = story.steps.map((step) => {
    const button = document.createElement("button");
    button.type = "button";
    button.append(swatch(step.added, "dazu"), swatch(step.after, "danach"), stepText(step));
    button.addEventListener("click", () => chooseCall(step.call + 1));
    return button;
  });
  list.replaceChildren(...entries.map((button) => {
    const item = document.createElement("li");
    item.append(button);
    return item;
  }));
  markChosen();
  placeMark();
}

// The story of the picked pixel in the frame recorded now; telling it draws the whole frame,
// so the chosen call's picture is drawn again after it.
function tell() {
  story = pixelStory(pixel.x, pixel.y);
  drawToChosen();
  if (story === null) {
    pixel = null;
    forget();
    return;
  }
  showStory();
}

function forget() {
  story = null;
  entries = [];
  list.replaceChildren();
  summary.textContent = "";
  placeMark();
}

// Picks the scene's device pixel (x, y) from its top left, and says its story.
export const pickPixel = guarded((x, y) => {
  if (!stepperOpen())
    return;
  pixel = {x, y};
  tell();
  news.textContent = story ? summaryText() : "";
  // The story stands below the state in the panel, which may have to scroll to it: its steps'
  // box in sight as far as it fits, and its summary above them always.
  if (story) {
    list.scrollIntoView({block: "nearest"});
    summary.scrollIntoView({block: "nearest"});
  }
  addressChanged();
});

export function wireStory() {
  addToAddress(() => (pixel && stepperOpen() ? [["pixel", `${pixel.x},${pixel.y}`]] : []));
  // While the calls are shown, a press picks a pixel instead of launching or following.
  pressInstead((x, y) => {
    if (!stepperOpen())
      return false;
    pickPixel(x, y);
    return true;
  });
  onStepperShown((recorded) => {
    if (!stepperOpen()) {
      section.hidden = true;
      pixel = null;
      forget();
      return;
    }
    section.hidden = false;
    if (pixel !== null && recorded)
      tell();
    else if (story !== null)
      markChosen();
    placeMark();
  });
}

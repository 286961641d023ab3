// Where the control groups stand, laid out anew whenever the page's size changes: by the
// desktop's rule (FunkPanelLayout) over the scene on a wide page, below the scene in the
// document's flow on a narrow or touch one (page.css), beside the scene in the guide's embedded
// form.

import {embedded, embeddedGroupIds} from "./address.js";
import {int32sAt, program, withBuffer} from "./program.js";
import {canvas} from "./scene.js";

// The desktop's radio group column: below the caption, inside the frame; the items share the
// height evenly, the first ones taking the pixels left over.
const RadioCaptionHeight = 21;
const RadioFrameWidth = 3;
const EmbedGap = 8;  // CSS px between the scene and the groups, and between groups
const StackedSceneMinAspect = 0.6;  // height / width of the embedded scene above stacked groups

// The order of FunkPanelLayout's answer.
const GroupNames = ["Panel1", "Panel2", "Panel5", "RadioGroup1", "RadioGroup2", "RadioGroup3"];

// The desktop's rule lays its groups side by side only from this size on (CSS px of the page):
// the fireworks' panel ends 619 px from the left, the value panel starts 218 px from the right,
// 10 px apart; the highest column starts 341 px above the bottom, below a 19 px menu. A page
// smaller than that, or one used with a finger, gets the narrow layout.
const WideLayoutMinWidth = 619 + 10 + 218;
const WideLayoutMinHeight = 341 + 19;
export const coarsePointer = matchMedia("(pointer: coarse)");

const clientArea = document.getElementById("ClientArea");
const paceBar = document.getElementById("PaceBar");
const registryPanel = document.getElementById("RegistryPanel");

function wideLayoutFits() {
  return !coarsePointer.matches && window.innerWidth >= WideLayoutMinWidth &&
         window.innerHeight >= WideLayoutMinHeight;
}

export function isNarrow() {
  return document.documentElement.classList.contains("narrow");
}

// The groups laid out for the page's size as it is now; called at start and on every resize and
// turn, so that no group is ever left out of reach where an earlier size put it.
export function layOutPage() {
  if (embedded) {
    layOutEmbedded();
    return;
  }
  const wide = wideLayoutFits();
  document.documentElement.classList.toggle("narrow", !wide);
  placePaceBar(wide);
  if (wide) {
    canvas.style.height = "";
    layOutGroups();
  } else {
    layOutNarrow();
  }
}

// The pace's bar stands in the menu bar's row on a wide page, and the registry's panel, over the
// scene's top left, follows it, before the scene: the order the eye reads them in. On a narrow
// page and in the embedded form both join the groups, after the desktop's ones, where the eye
// and Tab reach them after those.
function placePaceBar(inMenuRow) {
  const header = document.querySelector("body > header");
  if (inMenuRow && paceBar.parentElement !== header) {
    header.append(paceBar);
    canvas.before(registryPanel);
  } else if (!inMenuRow && paceBar.parentElement !== clientArea) {
    clientArea.append(paceBar, registryPanel);
  }
}

// The desktop's rule's answer for the page's size: {id: [left, top, width, height]}.
function desktopPlaces() {
  const numbers = withBuffer(GroupNames.length * 4 * 4, (address) => {
    program.api.panelLayout(window.innerWidth, window.innerHeight, address);
    return int32sAt(address, GroupNames.length * 4);
  });
  return Object.fromEntries(GroupNames.map((name, i) => [name, numbers.slice(4 * i, 4 * i + 4)]));
}

function place(element, left, top, width, height) {
  Object.assign(element.style,
                {left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px`});
}

function layOutGroups() {
  for (const [name, [left, top, width, height]] of Object.entries(desktopPlaces()))
    place(document.getElementById(name), left, top, width, height);
  for (const group of document.querySelectorAll(".radio-group"))
    layOutRadioColumn(group);
}

// The scene fills the first screen below the menu; the groups follow it in the document's flow
// (page.css), so their inline places are dropped.
function layOutNarrow() {
  const menu = document.getElementById("MenuBar");
  canvas.style.height = `${Math.max(0, window.innerHeight - menu.offsetHeight)}px`;
  for (const element of clientArea.querySelectorAll(".group, .radio-group > label")) {
    for (const property of ["left", "top", "width", "height"])
      element.style.removeProperty(property);
  }
}

// The embedded form: the scene, and the groups asked for at their desktop size in a column at
// its right; in a row below it when a column would leave the scene too narrow; one below the
// other under it when the row is wider than the frame (a phone); the page then grows as tall as
// it needs, so that the guide's frame, which follows its page's height, shows every group whole.
function layOutEmbedded() {
  placePaceBar(false);
  const chosen = embeddedGroupIds;
  // The only group no frame shows or hides.
  document.getElementById("DiscPanel").hidden = !chosen.includes("DiscPanel");
  const sizes = groupSizes();
  for (const group of clientArea.querySelectorAll(".group"))
    group.classList.toggle("left-out", !chosen.includes(group.id));
  clientArea.style.removeProperty("height");
  const width = clientArea.clientWidth, height = clientArea.clientHeight;
  const chosenSizes = chosen.map((id) => sizes[id]);
  const widest = Math.max(0, ...chosenSizes.map((size) => size.width));
  const rowWidth = chosenSizes.reduce((sum, size) => sum + size.width, 0) +
                   EmbedGap * Math.max(0, chosen.length - 1);
  const rowHeight = Math.max(0, ...chosenSizes.map((size) => size.height));
  const stackHeight = chosenSizes.reduce((sum, size) => sum + size.height, 0) +
                      EmbedGap * Math.max(0, chosen.length - 1);
  const form = chosen.length === 0 ? "none"
             : widest <= 0.4 * width ? "column"
             : rowWidth <= width ? "row" : "stack";
  const belowHeight = {none: 0, column: 0, row: rowHeight + EmbedGap,
                       stack: stackHeight + EmbedGap}[form];
  // Stacked, the scene takes what the groups leave of the frame but never less than a landscape
  // picture's height; the page then grows below it. Tied to the width alone, so that the frame
  // growing to the page's new height does not make the scene grow again.
  const sceneHeight = form === "stack"
    ? Math.max(height - belowHeight, Math.round(StackedSceneMinAspect * width))
    : height - belowHeight;
  const scene = {left: 0, top: 0, width: form === "column" ? width - widest - EmbedGap : width,
                 height: sceneHeight};
  if (sceneHeight + belowHeight > height)
    clientArea.style.height = `${sceneHeight + belowHeight}px`;
  let left = form === "column" ? scene.width + EmbedGap : 0;
  let top = form === "column" ? 0 : scene.height + EmbedGap;
  for (const id of chosen) {
    const {width: groupWidth, height: groupHeight} = sizes[id];
    place(document.getElementById(id), left, top, groupWidth, groupHeight);
    if (form === "row")
      left += groupWidth + EmbedGap;
    else
      top += groupHeight + EmbedGap;
  }
  Object.assign(canvas.style, {position: "absolute", left: `${scene.left}px`,
                               top: `${scene.top}px`, width: `${scene.width}px`,
                               height: `${scene.height}px`});
  for (const group of document.querySelectorAll(".radio-group"))
    layOutRadioColumn(group);
}

// The desktop's group sizes (its layout rule's), and the page's own groups' (page.css).
function groupSizes() {
  const sizes = {};
  for (const [name, [, , width, height]] of Object.entries(desktopPlaces()))
    sizes[name] = {width, height};
  for (const id of ["DiscPanel", "PaceBar", "RegistryPanel", "FollowPanel"]) {
    const group = document.getElementById(id);
    // Their own size, not the one an earlier layout gave them.
    group.style.removeProperty("width");
    group.style.removeProperty("height");
    sizes[id] = {width: group.offsetWidth, height: group.offsetHeight};
  }
  return sizes;
}

function layOutRadioColumn(group) {
  const items = group.querySelectorAll("label");
  const width = group.offsetWidth - 2 * RadioFrameWidth;
  const free = group.offsetHeight - RadioCaptionHeight - RadioFrameWidth;
  const each = Math.floor(free / items.length);
  let top = RadioCaptionHeight;
  items.forEach((item, i) => {
    const height = each + (i < free % items.length ? 1 : 0);
    Object.assign(item.style, {top: `${top}px`, width: `${width}px`, height: `${height}px`});
    top += height;
  });
}

// Where the control groups stand, laid out anew whenever the page's size changes: by the
// desktop's rule (FunkPanelLayout) over the scene on a wide page, below the scene in the
// document's flow on a narrow or touch one (page.css), beside the scene in the guide's embedded
// form.

import {embedded, embeddedGroupIds} from "./address.js";
import {int32sAt, program, withBuffer} from "./program.js";
import {canvas, onFrame} from "./scene.js";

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
// CSS px the registry's panel keeps from the scene's edges, the groups and the title's letters.
const RegistryClearance = 8;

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
    placeRegistryPanel();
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

// The title's letters as the scene draws them now, in CSS px of the client area (the scene
// fills it on a wide page), or null where none is drawn.
function titlePlace() {
  const box = withBuffer(4 * 4, (address) =>
    program.api.titleBox(address) ? int32sAt(address, 4) : null);
  if (box === null || canvas.width === 0)
    return null;
  const scale = canvas.clientWidth / canvas.width;
  const [left, top, width, height] = box.map((pixels) => pixels * scale);
  return {left, top, right: left + width, bottom: top + height};
}

function boxOf(element) {
  return {left: element.offsetLeft, top: element.offsetTop,
          right: element.offsetLeft + element.offsetWidth,
          bottom: element.offsetTop + element.offsetHeight};
}

function overlap(a, b, clearance) {
  return a.left < b.right + clearance && b.left < a.right + clearance &&
         a.top < b.bottom + clearance && b.top < a.bottom + clearance;
}

// The registry's panel on a wide page, which the user opened to change the flame while reading
// the title and using every group. Where it has always stood, at the scene's top left, when it
// fits there whole, clear of the title and of every group shown (the record panel too); else at
// the left below the title (a tall, narrow page, where the title reaches far to the left); else,
// as on a low page where the groups' left column reaches the scene's top, in the column between
// the groups' left and right columns (the fireworks' panel, which stands there, is never shown
// with the flame), below the title where the title reaches into it and down to the scene's
// bottom, scrolling inside where its rows need more room. The flame, in the scene's middle, may
// then be partly covered: nothing else is free at that size.
export function placeRegistryPanel() {
  if (embedded || isNarrow() || registryPanel.hidden)
    return;
  const style = registryPanel.style;
  for (const property of ["left", "top", "max-width", "max-height"])
    style.removeProperty(property);
  const width = registryPanel.offsetWidth, height = registryPanel.offsetHeight;
  const sceneWidth = clientArea.clientWidth, sceneHeight = clientArea.clientHeight;
  const groups = [...clientArea.querySelectorAll(".group")]
      .filter((group) => group !== registryPanel && group.getClientRects().length > 0)
      .map(boxOf);
  const title = titlePlace();
  const clear = (box) => !groups.some((group) => overlap(box, group, RegistryClearance)) &&
                         !(title && overlap(box, title, RegistryClearance));
  const atLeft = (top) => ({left: RegistryClearance, top, right: RegistryClearance + width,
                            bottom: top + height});
  const corners = [atLeft(RegistryClearance)];
  if (title)
    corners.push(atLeft(title.bottom + RegistryClearance));
  const corner = corners.find((box) => box.bottom + RegistryClearance <= sceneHeight && clear(box));
  if (corner) {
    Object.assign(style, {left: `${corner.left}px`, top: `${corner.top}px`});
    return;
  }
  const middle = sceneWidth / 2;
  const left = Math.max(RegistryClearance, ...groups.filter((g) => g.left + g.right < 2 * middle)
                                                    .map((g) => g.right + RegistryClearance));
  const right = Math.min(sceneWidth - RegistryClearance,
                         ...groups.filter((g) => g.left + g.right >= 2 * middle)
                                  .map((g) => g.left - RegistryClearance));
  const taken = {left, right: Math.min(right, left + width), top: 0, bottom: sceneHeight};
  const top = title && overlap(taken, title, RegistryClearance)
            ? title.bottom + RegistryClearance : RegistryClearance;
  Object.assign(style, {left: `${left}px`, top: `${top}px`,
                        maxWidth: `${Math.max(0, right - left)}px`,
                        maxHeight: `${Math.max(0, sceneHeight - RegistryClearance - top)}px`});
}

// The title moves with the scene's size, projection and viewpoint, each of which draws a frame.
let placedFor = "";
onFrame(() => {
  if (embedded || isNarrow() || registryPanel.hidden) {
    placedFor = "";
    return;
  }
  const key = JSON.stringify([titlePlace(), clientArea.clientWidth, clientArea.clientHeight,
                              document.getElementById("FollowPanel").hidden]);
  if (key !== placedFor) {
    placedFor = key;
    placeRegistryPanel();
  }
});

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
    for (const property of ["left", "top", "width", "height", "max-width", "max-height"])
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

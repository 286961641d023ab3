// Where the control groups stand, laid out anew whenever the page's size changes: by the
// desktop's rule (FunkPanelLayout) over the scene on a wide page, below the scene in the
// document's flow on a narrow or touch one (page.css), beside the scene in the guide's embedded
// form.

import {embedded, embeddedGroupIds} from "./address.js";
import {int32sAt, panelTable, program, withBuffer} from "./program.js";
import {clipped, PanelClearance, readable, ReadablePanel, roomiestRoom, wholeSpot}
  from "./rooms.js";
import {backingRatio, canvas, keepTextsWholeWhere, onFrame} from "./scene.js";

// The desktop's radio group column: below the caption, inside the frame; the items share the
// height evenly, the first ones taking the pixels left over.
const RadioCaptionHeight = 21;
const RadioFrameWidth = 3;
const EmbedGap = 8;  // CSS px between the scene and the groups, and between groups
const StackedSceneMinAspect = 0.6;  // height / width of the embedded scene above stacked groups
// The scene's captions are drawn in 15 px letters at fixed places of a view 28 scene units tall
// (the perspective's 50 degrees from 30 units away): the fountain's three lines 0.8 units apart,
// which a 15 px line fills at 16 px, so at 20 px a unit, 560 px of scene height; and the widest,
// the fireworks' caption of 290 px, from 4 units left of the middle, whole only where those 4
// units reach past what the caption needs beyond the middle. A frame of the guide as narrow as a
// phone's (where that caption is wider than half the scene), whose groups stand below the scene,
// gives the scene that height at least, and grows below it; wider frames keep the height the
// guide's text gives them.
const SceneUnitsTall = 28;
const CaptionsApartHeight = 560;
const WidestCaption = {width: 290, unitsLeftOfMiddle: 4};
function captionsWholeHeight(width) {
  const past = WidestCaption.width - width / 2;
  if (past <= 0)
    return 0;
  return Math.max(CaptionsApartHeight,
                  Math.ceil(past * SceneUnitsTall / WidestCaption.unitsLeftOfMiddle));
}

// A page used with a finger (a phone, a tablet) holds the scene in sight while the rest scrolls
// beside or beneath it, the pace's bar next to it, so that the learner sees the tools, the groups
// and a followed particle's record together with what they change. The scene is never narrower
// than HeldSceneMinAspect of its height, so that every press launches its sparks in sight: the
// program's rule starts them up to 10 scene units from the middle for a press at the scene's
// edge, and the perspective's 50 degrees show 14 units either way upwards and 14 x width /
// height sideways (10 at 0.71; at 0.8 the swarm around such a start is in sight too).
const HeldSceneMinAspect = 0.8;  // width / height
// Nor ever wider than its height over HeldSceneMinUpright, for the parallel projection: it shows
// 20 units either way across and 20 x height / width upwards, and a press at the top or bottom
// edge starts the sparks 10 units from the middle, whose flight reaches 2 units further (the
// start's flight range of 40 gives at most 39 / 20): 12 units up, at 0.6. A turned phone too
// small for the column beside the scene (667 x 375) holds it at the top, narrower than the view.
const HeldSceneMinUpright = 0.6;  // height / width
// Upright, the scene takes at most this share of the view's height, leaving the rest to the bar
// and what scrolls beneath; turned, it takes at least this share of the width (more where its
// shape asks), leaving a column for the groups beside it wherever one fits.
const HeldSceneShare = 0.6;
const HeldColumnWidth = 384;  // CSS px: a group's 368 and its margins (page.css)

// The groups the desktop's rule places, in the order of FunkPanelLayout's answer: the table's
// rows without a box of their own.
let ruledGroups = null;
function ruledGroupNames() {
  ruledGroups ??= panelTable().filter((row) => row.box === null).map((row) => row.name);
  return ruledGroups;
}

// The desktop's rule lays its groups side by side only from its size for that on (CSS px of the
// page), below the menu (page.css's height for it). A page smaller than that, or one used with
// a finger, gets the narrow layout.
function wideMenuHeight() {
  return parseFloat(getComputedStyle(document.documentElement).getPropertyValue("--menu-height"));
}
let wideLayoutMinimum = null;
function wideLayoutMin() {
  wideLayoutMinimum ??= withBuffer(2 * 4, (address) => {
    program.api.sideBySideSize(address);
    const [width, height] = int32sAt(address, 2);
    return {width, height: height + wideMenuHeight()};
  });
  return wideLayoutMinimum;
}
export const coarsePointer = matchMedia("(pointer: coarse)");

const clientArea = document.getElementById("ClientArea");
const paceBar = document.getElementById("PaceBar");
const registryPanel = document.getElementById("RegistryPanel");
const followPanel = document.getElementById("FollowPanel");
const callsPanel = document.getElementById("CallsPanel");
// The panels a wide page lays over the scene, in the order they are given room, each with the
// corner it has always stood in: the record of a followed particle at the top right, the
// flame's registry at the top left, the frame's calls below it.
const ScenePanels = [{panel: followPanel, corner: "right"}, {panel: registryPanel, corner: "left"},
                     {panel: callsPanel, corner: "left"}];

// The desktop's layout also needs a page tall enough that its groups, which stand over the
// scene's lower part, leave the scene as it starts readable and its particles in sight: no
// group over the title, any example's caption or the room the fireworks' sparks fly in from
// their start (the module's boxes for a scene of the page's size). A lower page (a desktop
// zoomed to 200 %, a small window) shows the scene whole and the groups below it. Taken from
// the size alone, for every example and group, so that a menu command never moves the groups.
function wideLayoutFits() {
  const min = wideLayoutMin();
  return !coarsePointer.matches && window.innerWidth >= min.width &&
         window.innerHeight >= min.height && desktopGroupsLeaveSceneClear();
}

// Before the scene is made there is nothing to ask (-1): the page is laid out again once it is.
function desktopGroupsLeaveSceneClear() {
  const ratio = backingRatio();
  const width = window.innerWidth, height = window.innerHeight - wideMenuHeight();
  return program.api.panelLayoutLeavesSceneClear(window.innerWidth, window.innerHeight,
                                                 Math.round(width * ratio),
                                                 Math.round(height * ratio), ratio) !== 0;
}

// The scenes a learner cannot make larger, whose title and captions are therefore drawn whole
// however small they are: the one held on a finger's page and the guide's live examples.
keepTextsWholeWhere(() => embedded || document.documentElement.classList.contains("held"));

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
  const root = document.documentElement;
  root.classList.toggle("narrow", !wide);
  const held = !wide && coarsePointer.matches;
  root.classList.toggle("held", held);
  root.classList.toggle("turned", held && turnedFits());
  placeOwnGroups(wide ? "menu-row" : held ? "held" : "after-groups");
  if (wide) {
    canvas.style.height = "";
    layOutGroups();
    placeScenePanels();
  } else {
    layOutNarrow();
  }
}

// The pace's bar stands in the menu bar's row on a wide page (in a row of its own below it where
// the menu's entries leave too little room, page.css), and the registry's panel, over the
// scene's top left, follows it, before the scene: the order the eye reads them in. Where the
// scene is held (a finger's page) the bar comes right after the scene, then a followed
// particle's record and the registry, before the groups. On any other narrow page and in the
// embedded form they join the groups, after the desktop's ones, where the eye and Tab reach them
// after those. Moved only when the form changes: a moved element loses the keyboard's focus.
let ownGroupsForm = null;
function placeOwnGroups(form) {
  if (form === ownGroupsForm)
    return;
  ownGroupsForm = form;
  if (form === "menu-row") {
    document.querySelector("body > header").append(paceBar);
    canvas.before(registryPanel);
    clientArea.append(followPanel);
  } else if (form === "held") {
    canvas.after(paceBar, followPanel, registryPanel);
  } else {
    clientArea.append(followPanel, paceBar, registryPanel);
  }
}

// Turned, the scene stands at the left with the groups' column beside it, where that column
// leaves the scene its shape; else it stands at the top, as upright.
function turnedFits() {
  return window.innerWidth > window.innerHeight &&
         window.innerWidth - HeldColumnWidth >= HeldSceneMinAspect * window.innerHeight;
}

// The title's or the shown example's caption's letters as the scene draws them now (the
// module's titleBox or captionBox): [left, top, width, height] in the scene's device pixels,
// or null where none is drawn.
function inkedPixels(which) {
  return withBuffer(4 * 4, (address) =>
    program.api[which](address) ? int32sAt(address, 4) : null);
}

// The same in CSS px of the client area (the scene fills it on a wide page).
function inkedPlace(which) {
  const box = inkedPixels(which);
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

// The panels a user opens over the scene on a wide page (the record of a followed particle, the
// flame's registry), while reading the title and the caption and using every group. Each in turn
// stands where it has always stood, in its corner at the scene's top, when it fits there whole,
// clear of the title and the caption, of every group shown, of the pace's bar where it hangs below
// the menu's row, and of the panel placed before it; else on its corner's half of the scene, which
// leaves the middle and the particles drawn there to be seen: whole in the free room nearest the
// corner (below the title), or in the room there that shows most of it, scrolling inside; else,
// where its half has no room to read it in, whole in the free room nearest the corner (between the
// groups' columns), or in the free room that shows most of it. Where that leaves the next one too
// little to read, both share the roomiest free room, one above the other. What they then cover of
// the scene (the flame in its middle, a spark) is all that is free.
export function placeScenePanels() {
  if (embedded || isNarrow())
    return;
  const open = ScenePanels.filter(({panel}) => !panel.hidden);
  for (const {panel} of open) {
    for (const property of ["left", "top", "max-width", "max-height"])
      panel.style.removeProperty(property);
  }
  if (open.length === 0)
    return;
  // Their own sizes, whole pixels up, so that a box given that size never wraps.
  const sizes = open.map(({panel}) => {
    const {width, height} = panel.getBoundingClientRect();
    return {width: Math.ceil(width), height: Math.ceil(height)};
  });
  const scene = {width: clientArea.clientWidth, height: clientArea.clientHeight};
  const taken = sceneObstacles();
  const placed = [];
  for (const [i, {corner}] of open.entries()) {
    const obstacles = [...taken, ...placed];
    const ownHalf = (box) => corner === "right" ? 2 * box.left >= scene.width
                                                : 2 * box.right <= scene.width;
    const readableOnOwnHalf = (box) => box && ownHalf(box) && readable(box) ? box : null;
    const spot = wholeSpot(sizes[i], corner, obstacles, scene, ownHalf) ??
                 readableOnOwnHalf(clipped(roomiestRoom(sizes[i], corner, obstacles, scene,
                                                        ownHalf), sizes[i], corner)) ??
                 wholeSpot(sizes[i], corner, obstacles, scene) ??
                 clipped(roomiestRoom(sizes[i], corner, obstacles, scene), sizes[i], corner);
    if (!spot || !readable(spot))
      break;
    placed.push(spot);
  }
  if (placed.length === open.length) {
    open.forEach(({panel}, i) => setPlace(panel, placed[i], sizes[i]));
    return;
  }
  const stack = {width: Math.max(...sizes.map((size) => size.width)),
                 height: sizes.reduce((sum, size) => sum + size.height, 0) +
                         PanelClearance * (open.length - 1)};
  const room = roomiestRoom(stack, open[0].corner, taken, scene);
  if (!room)
    return;
  const shared = Math.max(0, room.bottom - room.top - PanelClearance * (open.length - 1));
  let top = room.top;
  open.forEach(({panel, corner}, i) => {
    const height = Math.min(sizes[i].height, Math.floor(shared * sizes[i].height / stack.height));
    const box = clipped({...room, top, bottom: top + height}, sizes[i], corner);
    setPlace(panel, box, sizes[i]);
    top += height + PanelClearance;
  });
}

// Narrowed, a panel's rows wrap and grow taller than its size: it is held to its box then too.
function setPlace(panel, box, size) {
  Object.assign(panel.style, {left: `${box.left}px`, top: `${box.top}px`});
  const narrowed = box.right - box.left < size.width;
  if (narrowed)
    panel.style.maxWidth = `${box.right - box.left}px`;
  if (narrowed || box.bottom - box.top < size.height)
    panel.style.maxHeight = `${box.bottom - box.top}px`;
}

// What a panel over the scene must leave clear, in CSS px of the client area: every group shown
// but the panels, the title's and the caption's letters, and the pace's bar where it reaches
// below the menu's row.
function sceneObstacles() {
  const panels = ScenePanels.map(({panel}) => panel);
  const obstacles = [...clientArea.querySelectorAll(".group")]
      .filter((group) => !panels.includes(group) && group.getClientRects().length > 0)
      .map(boxOf);
  for (const which of ["titleBox", "captionBox"]) {
    const letters = inkedPlace(which);
    if (letters)
      obstacles.push(letters);
  }
  if (!clientArea.contains(paceBar)) {
    const bar = paceBar.getBoundingClientRect(), area = clientArea.getBoundingClientRect();
    if (bar.bottom > area.top) {
      obstacles.push({left: bar.left - area.left, top: bar.top - area.top,
                      right: bar.right - area.left, bottom: bar.bottom - area.top});
    }
  }
  return obstacles;
}

// The panels are placed again where an obstacle moved: read when something that can move one
// changed, never in a frame where nothing did, so that a frame that only writes a followed
// particle's numbers reads no layout. The title and the caption move with the scene's size,
// projection and viewpoint (the caption also with the example), each of which draws a frame:
// their boxes in the scene's pixels are compared after each.
// The pace's bar changes its size with a caption ("Weiter" is shorter than "Anhalten", the
// registry's button comes and goes with the flame) and may then move between the menu's row and
// a row of its own below it: watched after each layout. The page's size lays everything out
// anew (layOutPage), and no group is shown or hidden while a panel stands open: a new example
// lets go of the followed particle and closes the registry.
let placedFor = "";
function placeWhereObstaclesMoved() {
  if (embedded || isNarrow() || ScenePanels.every(({panel}) => panel.hidden)) {
    placedFor = "";
    return;
  }
  const key = JSON.stringify([sceneObstacles(), clientArea.clientWidth, clientArea.clientHeight,
                              ScenePanels.map(({panel}) => panel.hidden)]);
  if (key !== placedFor) {
    placedFor = key;
    placeScenePanels();
  }
}

new ResizeObserver(placeWhereObstaclesMoved).observe(paceBar);

let titleFor = "";
onFrame(() => {
  const titleKey = `${inkedPixels("titleBox")}/${inkedPixels("captionBox")}/` +
                   `${canvas.width}x${canvas.height}`;
  if (titleKey !== titleFor) {
    titleFor = titleKey;
    placeWhereObstaclesMoved();
  }
});

// What the held scene and bar cover of the view's top, for the page's scroll padding (page.css):
// what focus or a link scrolls into view lands below them, never under them. Measured again when
// the bar changes its size (a caption, the registry's button, a wrap).
function measureHeldPart() {
  const root = document.documentElement;
  const held = root.classList.contains("held");
  // Beside the frame's calls a narrow page holds its scene alone, the pace's bar left in flow.
  const heldBesideCalls = !held && root.classList.contains("narrow") &&
                          root.classList.contains("calls-open");
  if (!held && !heldBesideCalls) {
    root.style.removeProperty("--held-height");
    return;
  }
  const scene = root.classList.contains("turned") ? 0 : canvas.offsetHeight;
  root.style.setProperty("--held-height", `${scene + (held ? paceBar.offsetHeight : 0)}px`);
}

new ResizeObserver(measureHeldPart).observe(paceBar);

// The desktop's rule's answer for the page's size: {id: [left, top, width, height]}.
function desktopPlaces() {
  const names = ruledGroupNames();
  const numbers = withBuffer(names.length * 4 * 4, (address) => {
    program.api.panelLayout(window.innerWidth, window.innerHeight, address);
    return int32sAt(address, names.length * 4);
  });
  return Object.fromEntries(names.map((name, i) => [name, numbers.slice(4 * i, 4 * i + 4)]));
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

// The scene fills the first screen below the menu, or where it is held the part of it that its
// form gives; the groups follow it in the document's flow (page.css), so their inline places are
// dropped. With the frame's calls open a scene that is not held takes the upper part, and their
// panel below it the rest, scrolling under the scene held there (page.css): both in sight at once.
const SceneShareBesideCalls = 0.45;
function layOutNarrow() {
  const menu = document.getElementById("MenuBar");
  const root = document.documentElement;
  const view = {width: window.innerWidth, height: window.innerHeight};
  if (root.classList.contains("turned")) {
    const width = Math.min(view.width - HeldColumnWidth,
                           Math.max(HeldSceneShare * view.width, HeldSceneMinAspect * view.height));
    root.style.setProperty("--held-scene-width", `${Math.floor(width)}px`);
    canvas.style.height = `${view.height}px`;
  } else if (root.classList.contains("held")) {
    const height = Math.floor(Math.min(view.width / HeldSceneMinAspect,
                                       HeldSceneShare * view.height,
                                       view.height - roomUnderHeldScene()));
    root.style.setProperty("--held-scene-height", `${height}px`);
    const width = Math.floor(height / HeldSceneMinUpright);
    if (width < view.width)
      root.style.setProperty("--held-scene-width", `${width}px`);
    else
      root.style.removeProperty("--held-scene-width");
    canvas.style.height = `${height}px`;
  } else {
    const share = root.classList.contains("calls-open") ? SceneShareBesideCalls : 1;
    canvas.style.height = `${Math.max(0, Math.round((view.height - menu.offsetHeight) * share))}px`;
  }
  measureHeldPart();
  for (const element of clientArea.querySelectorAll(".group, .radio-group > label")) {
    for (const property of ["left", "top", "width", "height", "max-width", "max-height"])
      element.style.removeProperty(property);
  }
}

// What a scene held at the top must leave of a low view on arrival: the menu above it, and
// below it the bar and enough of a followed particle's record to read, the flow's gap before
// each (page.css's, read even while the record is hidden).
function roomUnderHeldScene() {
  const menu = document.getElementById("MenuBar").offsetHeight;
  const gap = parseFloat(getComputedStyle(clientArea).rowGap) || 0;
  return menu + gap + paceBar.offsetHeight + gap + ReadablePanel.height;
}

// The embedded form: the scene, and the groups asked for at their desktop size in a column at
// its right; in a row below it when a column would leave the scene too narrow; one below the
// other under it when the row is wider than the frame (a phone); the page then grows as tall as
// it needs, so that the guide's frame, which follows its page's height, shows every group whole.
function layOutEmbedded() {
  placeOwnGroups("after-groups");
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
    ? Math.max(height - belowHeight, Math.round(StackedSceneMinAspect * width),
               captionsWholeHeight(width))
    : form === "row" ? Math.max(height - belowHeight, captionsWholeHeight(width))
    : height - belowHeight;
  const scene = {left: 0, top: 0, width: form === "column" ? width - widest - EmbedGap : width,
                 height: sceneHeight};
  if (sceneHeight + belowHeight > height)
    clientArea.style.height = `${sceneHeight + belowHeight}px`;
  let left = form === "column" ? scene.width + EmbedGap : 0;
  let top = form === "column" ? 0 : scene.height + EmbedGap;
  for (const id of chosen) {
    const {width: groupWidth, height: groupHeight} = sizes[id];
    const group = document.getElementById(id);
    if (PageOwnGroups.includes(id)) {
      // As wide as its contents asked, its height theirs: a caption that grows later (Anhalten
      // for Weiter) wraps inside it and lays the frame out again, never under the next group.
      Object.assign(group.style, {left: `${left}px`, top: `${top}px`, width: `${groupWidth}px`});
      watchOwnGroupSizes();
    } else {
      place(group, left, top, groupWidth, groupHeight);
    }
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

// The groups that are not the desktop's, sized by their contents (page.css).
const PageOwnGroups = ["DiscPanel", "PaceBar", "RegistryPanel", "FollowPanel", "CallsPanel"];

// The desktop's group sizes (its layout rule's), and the page's own groups'.
function groupSizes() {
  const sizes = {};
  for (const [name, [, , width, height]] of Object.entries(desktopPlaces()))
    sizes[name] = {width, height};
  for (const id of PageOwnGroups) {
    const group = document.getElementById(id);
    // Their own size at the frame's left, not the one an earlier layout gave them (an earlier
    // place further right leaves less room and wraps them), in whole pixels up: a bar given
    // its width rounded down wraps its last button onto a line the next group then covers.
    for (const property of ["left", "top", "width", "height"])
      group.style.removeProperty(property);
    const {width, height} = group.getBoundingClientRect();
    sizes[id] = {width: Math.ceil(width), height: Math.ceil(height)};
  }
  return sizes;
}

// The embedded form again, one frame after one of the page's own groups has changed its size
// (a button's caption, the registry's button shown with the flame, a record's rows): the groups
// below it move to make room.
let ownGroupSizes = null;
function watchOwnGroupSizes() {
  if (ownGroupSizes)
    return;
  let pending = false;
  const seen = new Map();
  ownGroupSizes = new ResizeObserver((entries) => {
    const changed = entries.some(({target, borderBoxSize: [box]}) => {
      const size = `${box.inlineSize}x${box.blockSize}`;
      const before = seen.get(target);
      seen.set(target, size);
      return before !== undefined && before !== size;
    });
    if (!changed || pending)
      return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      layOutEmbedded();
    });
  });
  for (const id of PageOwnGroups)
    ownGroupSizes.observe(document.getElementById(id));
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

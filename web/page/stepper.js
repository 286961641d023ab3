// The frame's calls, stepped through: paused, "Aufrufe" (the key A) opens every OpenGL call of
// the frame on screen, listed in its stages, texts, particles and glBegin blocks, and the scene
// shows the picture after the chosen call, nothing after it, with the state in force there
// beside it. Steps go call by call, block by block (a text is one block), particle by particle
// and stage by stage, forwards and back, by buttons, keys and a slider; screen readers hear
// each step in words. Closed, nothing is recorded and the frame is drawn as always.
//
// The list never holds more rows in the page than its box shows: the 9999-spark frame makes
// some 50 000 calls.

import {addressChanged, addToAddress, embedded, embeddedGroupIds} from "./address.js";
import {drawToCall, frameCalls, openCalls, stateAtCall} from "./calls.js";
import {placeScenePanels} from "./layout.js";
import {isPaused, pause, typingInto} from "./pace.js";
import {announce} from "./notice.js";
import {guarded, onStop} from "./program.js";
import {onFrame, tickRecord} from "./scene.js";

const toggle = document.getElementById("CallsToggle");
const panel = document.getElementById("CallsPanel");
const position = document.getElementById("CallsPosition");
const news = document.getElementById("CallsNews");
const sourceLink = document.getElementById("CallsSource");
const slider = document.getElementById("CallsSlider");
const list = document.getElementById("CallsList");
const listSpace = document.getElementById("CallsListSpace");
const stateRows = document.getElementById("CallsStateRows");

const RowHeight = 20;  // CSS px of one row of the list (page.css holds its rows to it)
const Indent = 12;     // CSS px a row stands in for each group it lies in
const FoldWidth = 26;  // CSS px of a heading's fold button and its margin (page.css)
// Where the guide's site keeps the page of each source file, from the page's place in it.
const SourcePages = "../source/";

// The steps' units: the groups each ends at. A block is a glBegin ... glEnd or a whole text
// (the glyphs' quads inside a text are not blocks of their own).
export const StepUnits = ["call", "block", "particle", "stage"];

const embeddedCalls = embeddedGroupIds.includes(panel.id);
// An embedded form that leaves the calls out offers no switch that would open them.
toggle.hidden = embedded && !embeddedCalls;

let frame = null;  // {calls, groups, innermost, ends, rows, ...} while open
let chosen = 0;    // how many of the frame's calls are made
let folded = new Set();  // groups folded in the list

// ---- Words ----

// A count as the page writes it: grouped in threes by a narrow space from five digits on, as
// German typesetting groups them (4571, 13 960).
export function countText(count) {
  const digits = String(count);
  return digits.length < 5 ? digits : digits.replace(/\B(?=(\d{3})+$)/g, "\u202f");
}

// "glBegin(mode = GL_QUADS)" as said: "glBegin GL_QUADS"; a query's answer after it.
export function callWords(text) {
  const match = /^(\w+)\((.*)\)(?: = (.*))?$/.exec(text);
  if (!match)
    return text;
  const [, name, argumentText, answer] = match;
  const values = [];
  let depth = 0, start = 0;
  for (let i = 0; i <= argumentText.length; ++i) {
    const c = argumentText[i];
    if (c === "{")
      ++depth;
    else if (c === "}")
      --depth;
    else if ((c === "," && depth === 0) || i === argumentText.length) {
      const argument = argumentText.slice(start, i).trim();
      if (argument)
        values.push(argument.replace(/^\w+ = /, ""));
      start = i + 1;
    }
  }
  const said = values.length ? `${name} ${values.join(", ")}` : name;
  return answer === undefined ? said : `${said}, Antwort ${answer}`;
}

// The groups a call lies in, innermost first.
function groupsOf(call) {
  const found = [];
  for (let g = frame.innermost[call]; g >= 0; g = frame.groups[g].parent ?? -1)
    found.push(frame.groups[g]);
  return found;
}

// What the call belongs to, as said: its block (a text before the glBegin inside it), its
// particle, else its stage, and the function that made it.
export function belongingWords(call) {
  const around = groupsOf(call);
  const parts = [];
  const text = around.find((group) => group.kind === "text");
  const block = around.find((group) => group.kind === "block");
  const particle = around.find((group) => group.kind === "particle");
  if (text)
    parts.push(`Block Text '${text.label}'`);
  else if (block)
    parts.push(`Block ${block.label}`);
  if (particle)
    parts.push(`Teilchen ${particle.slot}`);
  if (!text && !block && !particle) {
    const stage = around.find((group) => group.kind === "stage");
    if (stage)
      parts.push(`Abschnitt ${stage.label}`);
  }
  const maker = around.find((group) => group.function);
  if (maker)
    parts.push(`Funktion ${maker.function}`);
  return parts;
}

// What a screen reader hears of the chosen step, and the visible line says.
export function stepWords() {
  const total = countText(frame.calls.length);
  if (chosen === 0)
    return `Vor dem ersten von ${total} Aufrufen: nichts gezeichnet`;
  const call = chosen - 1;
  return `Aufruf ${countText(chosen)} von ${total}: ` +
         [callWords(frame.calls[call]), ...belongingWords(call)].join(", ");
}

// ---- The frame's model ----

function buildModel(recorded) {
  const {calls, groups} = recorded;
  const innermost = new Int32Array(calls.length).fill(-1);
  // Groups come after their parents: the later one is the inner one.
  groups.forEach((group, g) => innermost.fill(g, group.first, Math.max(group.first, group.last + 1)));
  const depth = groups.map(() => 0);
  groups.forEach((group, g) => {
    depth[g] = group.parent === null ? 0 : depth[group.parent] + 1;
  });
  const inText = (group) => {
    for (let p = group.parent; p !== null; p = groups[p].parent) {
      if (groups[p].kind === "text")
        return true;
    }
    return false;
  };
  const unitOf = {
    block: (group) => group.kind === "text" || (group.kind === "block" && !inText(group)),
    particle: (group) => group.kind === "particle",
    stage: (group) => group.kind === "stage",
  };
  const ends = {};
  for (const [unit, belongs] of Object.entries(unitOf)) {
    const positions = groups.filter((group) => belongs(group) && group.last >= group.first)
                            .map((group) => group.last + 1);
    ends[unit] = [...new Set(positions)].sort((a, b) => a - b);
  }
  return {calls, groups, innermost, depth, ends, rows: null};
}

// Where a step of unit leads from the chosen call: by one call, or to the end of the next (or
// the previous) unit's last call.
export function stepTarget(unit, forward) {
  const total = frame.calls.length;
  if (unit === "call")
    return Math.min(Math.max(chosen + (forward ? 1 : -1), 0), total);
  const ends = frame.ends[unit];
  if (forward)
    return ends.find((end) => end > chosen) ?? chosen;
  for (let i = ends.length - 1; i >= 0; --i) {
    if (ends[i] < chosen)
      return ends[i];
  }
  return 0;
}

// The list's rows as folded now: a group's heading (-1 - group) or a call (its index), with
// each call's row (a folded group's heading stands for the calls it hides).
// Counts the lay-outs of the rows (a frame recorded, a group folded or unfolded): a row built
// in an earlier one is built again.
let rowsLaidOut = 0;
function layOutRows() {
  ++rowsLaidOut;
  const {calls, groups, innermost, depth} = frame;
  const hidden = new Uint8Array(groups.length);
  groups.forEach((group, g) => {
    if (group.parent !== null)
      hidden[g] = hidden[group.parent] || folded.has(group.parent) ? 1 : 0;
  });
  const rows = [], rowDepth = [];
  const rowOfCall = new Int32Array(calls.length);
  let coverRow = -1, coverEnd = -1;
  let next = 0;
  for (let i = 0; i <= calls.length; ++i) {
    for (; next < groups.length && groups[next].first <= i; ++next) {
      if (hidden[next])
        continue;
      rows.push(-1 - next);
      rowDepth.push(depth[next]);
      if (folded.has(next)) {
        coverRow = rows.length - 1;
        coverEnd = groups[next].last;
      }
    }
    if (i === calls.length)
      break;
    const g = innermost[i];
    if (g >= 0 && (hidden[g] || folded.has(g))) {
      rowOfCall[i] = i <= coverEnd ? coverRow : -1;
      continue;
    }
    rowOfCall[i] = rows.length;
    rows.push(i);
    rowDepth.push(g >= 0 ? depth[g] + 1 : 0);
  }
  frame.rows = rows;
  frame.rowDepth = rowDepth;
  frame.rowOfCall = rowOfCall;
  listSpace.style.height = `${rows.length * RowHeight}px`;
}

// At first the texts' and the blocks' calls are folded: the stages and the particles show.
function foldAtFirst() {
  folded = new Set();
  frame.groups.forEach((group, g) => {
    if (group.kind === "text" || group.kind === "block")
      folded.add(g);
  });
}

// ---- The list, only the rows in view ----

// A text cut to the width it has, in the font it is shown in, an ellipsis at its end: a row of
// the list is one line, and a text running past the list's edge would be shown nowhere.
const measure = document.createElement("canvas").getContext("2d");
function fitted(text, font, width) {
  measure.font = font;
  if (measure.measureText(text).width <= width)
    return text;
  let low = 0, high = text.length;
  while (low < high) {
    const mid = Math.ceil((low + high) / 2);
    if (measure.measureText(text.slice(0, mid) + "…").width <= width)
      low = mid;
    else
      high = mid - 1;
  }
  return text.slice(0, low) + "…";
}

function sourceAddress(group) {
  return `${SourcePages}${group.file}.html#:~:text=${encodeURIComponent(group.function)}(`;
}

const pool = [];  // row elements, reused as the list scrolls
// What each row of the pool shows, so that a step, which moves only the current row's mark,
// builds no row again (its text fitted, its heading's button and link): the rows' lay-out it
// was built in, its row and its width.
const poolShown = [];

function rowElement(index) {
  while (pool.length <= index) {
    const row = document.createElement("div");
    row.className = "calls-row";
    row.setAttribute("role", "listitem");
    listSpace.append(row);
    pool.push(row);
  }
  return pool[index];
}

function groupHeading(group, g, width, font) {
  const fold = document.createElement("button");
  fold.type = "button";
  fold.tabIndex = -1;
  fold.className = "calls-fold";
  fold.dataset.group = String(g);
  fold.setAttribute("aria-expanded", String(!folded.has(g)));
  fold.textContent = folded.has(g) ? "▸" : "▾";
  const kind = {stage: "Abschnitt", text: "Text", particle: "", block: "Block"}[group.kind];
  const name = group.kind === "text" ? `Text '${group.label}'` : `${kind} ${group.label}`.trim();
  fold.setAttribute("aria-label", name + (folded.has(g) ? " aufklappen" : " zuklappen"));
  const count = ` · ${countText(Math.max(group.last - group.first + 1, 0))} Aufrufe`;
  const parts = [fold];
  measure.font = font;
  let room = width - FoldWidth;
  let link = null;
  if (group.function) {
    link = document.createElement("a");
    link.tabIndex = -1;
    link.href = sourceAddress(group);
    link.textContent = group.function;
    room -= measure.measureText(` · ${group.function}`).width;
  }
  parts.push(fitted(name + count, font, Math.max(room, 0)));
  if (link)
    parts.push(" · ", link);
  return parts;
}

// The fonts the rows are shown in (page.css), read once the list is shown.
const NumberChars = 7;  // a call's number: its box of 5 characters and a margin of 1, and a spare
let fontsRead = null;
function rowFonts() {
  if (fontsRead === null) {
    const style = getComputedStyle(list);
    const call = `${style.fontSize} ${style.fontFamily}`;
    measure.font = call;
    fontsRead = {call, callCharWidth: measure.measureText("0").width,
                 heading: `bold ${style.fontSize} "Funk Controls", Arial, "Liberation Sans", sans-serif`};
  }
  return fontsRead;
}

function renderList() {
  if (!frame?.rows)
    return;
  const {rows, rowDepth} = frame;
  // Only the rows whole in sight: a row cut by the box's edge would offer a fold button and a
  // link that a press could not reach.
  const first = Math.ceil(list.scrollTop / RowHeight);
  const last = Math.min(rows.length,
                        Math.floor((list.scrollTop + list.clientHeight) / RowHeight));
  const current = chosen > 0 ? frame.rowOfCall[chosen - 1] : -1;
  const fonts = rowFonts();
  let used = 0;
  for (let r = first; r < last; ++r, ++used) {
    const row = rowElement(used);
    const entry = rows[r];
    row.hidden = false;
    const indent = 4 + rowDepth[r] * Indent;
    const width = list.clientWidth - indent - 4;
    if (r === current)
      row.setAttribute("aria-current", "true");
    else
      row.removeAttribute("aria-current");
    const shown = [rowsLaidOut, r, width].join(" ");
    if (poolShown[used] === shown)
      continue;
    poolShown[used] = shown;
    row.style.top = `${r * RowHeight}px`;
    row.style.paddingLeft = `${indent}px`;
    row.setAttribute("aria-posinset", String(r + 1));
    row.setAttribute("aria-setsize", String(rows.length));
    row.dataset.row = String(r);
    row.removeAttribute("title");
    if (entry < 0) {
      row.classList.add("calls-heading");
      row.replaceChildren(...groupHeading(frame.groups[-1 - entry], -1 - entry, width,
                                          fonts.heading));
    } else {
      row.classList.remove("calls-heading");
      const number = document.createElement("span");
      number.className = "calls-number";
      number.textContent = String(entry + 1);
      row.title = frame.calls[entry];
      row.replaceChildren(number, fitted(frame.calls[entry], fonts.call,
                                         width - NumberChars * fonts.callCharWidth));
    }
  }
  for (let i = used; i < pool.length; ++i)
    pool[i].hidden = true;
}

function scrollToChosen() {
  if (chosen === 0) {
    list.scrollTop = 0;
    return;
  }
  const row = frame.rowOfCall[chosen - 1];
  if (row < 0)
    return;
  const top = row * RowHeight;
  if (top < list.scrollTop || top + RowHeight > list.scrollTop + list.clientHeight)
    list.scrollTop = Math.max(0, top - list.clientHeight / 2);
}

// ---- The state in force ----

function numberText(value) {
  const rounded = Math.abs(value) < 5e-7 ? 0 : Number(value.toPrecision(5));
  return String(rounded).replace("-", "−").replace(".", ",");
}

const Identity = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];

// A matrix as OpenGL keeps it, column by column, written row by row as it is printed; the
// identity by its name.
function matrixText(m) {
  if (m.every((value, i) => value === Identity[i]))
    return "Einheitsmatrix";
  const columns = [0, 1, 2, 3].map((c) => [0, 1, 2, 3].map((r) => numberText(m[4 * c + r])));
  const widths = columns.map((column) => Math.max(...column.map((text) => text.length)));
  return [0, 1, 2, 3].map((r) => columns.map((column, c) => column[r].padStart(widths[c]))
                                        .join(" ")).join("\n");
}

const onOff = (on) => (on ? "an" : "aus");

// The state's entries, in the order the panel shows them.
function stateEntries(state) {
  return [
    ["Matrixmodus", state.matrixMode], ["Viewport", state.viewport.join(", ")],
    ["Modelview", matrixText(state.modelview)], ["Projektion", matrixText(state.projection)],
    ["Mischen", `${onOff(state.blend)}, ${state.blendFunc.join(", ")}`],
    ["Tiefentest", onOff(state.depthTest)],
    ["Tiefenmaske", state.depthMask ? "schreibt" : "schreibt nicht"],
    ["Culling", onOff(state.cullFace)], ["Beleuchtung", onOff(state.lighting)],
    ["Farbe", state.colour.map(numberText).join("; ")],
    ["Punktgröße", numberText(state.pointSize)],
    ["Textur", `${onOff(state.texture2D)}, gebunden ${state.boundTexture}`],
    ["Texturmatrix", matrixText(state.texture)],
  ];
}

let stateCells = null;
function showState(state) {
  const entries = stateEntries(state);
  if (stateCells === null) {
    stateCells = entries.map(([word]) => {
      const entry = document.createElement("div");
      entry.className = "calls-state-entry";
      const name = document.createElement("span");
      name.className = "calls-state-name";
      name.textContent = word;
      const value = document.createElement("span");
      value.className = "calls-state-value";
      entry.append(name, value);
      stateRows.append(entry);
      return value;
    });
  }
  entries.forEach(([, value], i) => {
    if (stateCells[i].textContent !== value)
      stateCells[i].textContent = value;
  });
}

// ---- Choosing ----

function showChosen() {
  // The picture first: the state of the call just drawn is kept from its cut, not replayed.
  drawToCall(chosen);
  showState(stateAtCall(chosen));
  const words = stepWords();
  position.textContent = words;
  news.textContent = words;
  slider.max = String(frame.calls.length);
  slider.value = String(chosen);
  slider.setAttribute("aria-valuetext", chosen === 0 ? "vor dem ersten Aufruf"
                                                     : `Aufruf ${countText(chosen)} von ` +
                                                       countText(frame.calls.length));
  const maker = chosen > 0 ? groupsOf(chosen - 1).find((group) => group.function) : null;
  sourceLink.hidden = !maker;
  if (maker) {
    sourceLink.href = sourceAddress(maker);
    sourceLink.textContent = `${maker.function} in ${maker.file}`;
  }
  scrollToChosen();
  renderList();
}

// fn(recorded) is called after each call chosen, recorded true when the frame was recorded
// anew, and after the stepper closed (stepperOpen() then false).
const shownListeners = [];
export function onStepperShown(fn) {
  shownListeners.push(fn);
}

function tellShown(recorded) {
  for (const listener of shownListeners)
    listener(recorded);
  addressChanged();
}

// How many of the frame's calls are made in the picture shown.
export function chosenCall() {
  return chosen;
}

// The chosen call's picture drawn again, after something drew another (a pixel's story).
export function drawToChosen() {
  if (frame)
    drawToCall(chosen);
}

// The first n calls made (clamped to the frame).
export const chooseCall = guarded((n) => {
  if (!frame)
    return;
  chosen = Math.min(Math.max(Math.trunc(n), 0), frame.calls.length);
  showChosen();
  tellShown(false);
});

export const step = guarded((unit, forward) => {
  if (frame)
    chooseCall(stepTarget(unit, forward));
});

// The frame on screen recorded anew (opened, or a new frame drawn while paused).
function record() {
  openCalls(true);
  const recorded = frameCalls();
  frame = buildModel(recorded);
  foldAtFirst();
  layOutRows();
}

function showOpen(open) {
  toggle.setAttribute("aria-expanded", String(open));
  document.documentElement.classList.toggle("calls-open", open);
  if (panel.hidden === open) {
    panel.hidden = !open;
    placeScenePanels();
    // The narrow layout gives the scene less height beside an open panel.
    window.dispatchEvent(new Event("resize"));
  }
}

// Opens the stepper on the frame on screen, pausing first, the first n calls made (all unless
// given).
export const openStepper = guarded((n = null) => {
  if (!isPaused())
    pause();
  record();
  showOpen(true);
  chosen = n === null ? frame.calls.length : Math.min(Math.max(n, 0), frame.calls.length);
  showChosen();
  tellShown(true);
  // Placed again now that the chosen call's words and state fill it: placed while still empty,
  // it was given a box too small for itself and grew over the groups below it.
  placeScenePanels();
});

export const closeStepper = guarded(() => {
  if (!frame)
    return;
  frame = null;
  openCalls(false);
  showOpen(false);
  tellShown(false);
});

export function stepperOpen() {
  return frame !== null;
}

// Every frame drawn closes the module's calls: paused (a step, a resize, a control changed) the
// new frame is recorded and shown at the same call, as near as it has one; running, the
// stepper closes.
function followFrame() {
  if (!frame)
    return;
  if (!isPaused()) {
    frame = null;
    showOpen(false);
    tellShown(false);
    return;
  }
  record();
  chosen = Math.min(chosen, frame.calls.length);
  showChosen();
  tellShown(true);
}

// ---- Wiring ----

// The keys, as the controls show them: 1 to 4 a step forwards by call, block, particle and
// stage, with Shift back; A opens and closes.
const StepKeys = {Digit1: "call", Digit2: "block", Digit3: "particle", Digit4: "stage"};

export function wireStepper() {
  addToAddress(() => (frame ? [["calls", chosen]] : []));
  toggle.addEventListener("click", () => (frame ? closeStepper() : openStepper()));
  for (const button of panel.querySelectorAll("button[data-unit]")) {
    button.addEventListener("click", () => step(button.dataset.unit,
                                                button.dataset.direction === "forward"));
  }
  slider.addEventListener("input", () => chooseCall(Number(slider.value)));
  list.addEventListener("scroll", renderList);
  list.addEventListener("click", (event) => {
    const fold = event.target.closest("button.calls-fold");
    if (fold) {
      const g = Number(fold.dataset.group);
      if (folded.has(g))
        folded.delete(g);
      else
        folded.add(g);
      layOutRows();
      renderList();
      return;
    }
    if (event.target.closest("a"))
      return;
    const row = event.target.closest(".calls-row");
    if (!row)
      return;
    const entry = frame.rows[Number(row.dataset.row)];
    const group = entry < 0 ? frame.groups[-1 - entry] : null;
    chooseCall(group ? group.last + 1 : entry + 1);
  });
  // In the list, the arrow keys step by call, Page keys by block, Home and End to the ends.
  list.addEventListener("keydown", (event) => {
    const moves = {ArrowDown: ["call", true], ArrowUp: ["call", false],
                   PageDown: ["block", true], PageUp: ["block", false]};
    if (event.key in moves) {
      event.preventDefault();
      step(...moves[event.key]);
    } else if (event.key === "Home" || event.key === "End") {
      event.preventDefault();
      chooseCall(event.key === "Home" ? 0 : frame.calls.length);
    }
  });
  document.addEventListener("keydown", (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey || typingInto(document.activeElement))
      return;
    // The key's command shows nothing of itself where the focus is: it says what it did, the
    // pause it made included.
    if (event.key?.toLowerCase() === "a" && !event.shiftKey) {
      event.preventDefault();
      if (frame) {
        closeStepper();
        announce("Aufrufe geschlossen; die Szene bleibt angehalten, P lässt sie weiterlaufen.");
      } else {
        const paused = isPaused() ? "" : `, angehalten bei Tick ${tickRecord().ticks}`;
        openStepper();
        if (frame)
          announce(`Aufrufe des Bilds offen${paused}; A schließt sie.`);
      }
      return;
    }
    const unit = StepKeys[event.code];
    if (unit && frame) {
      event.preventDefault();
      step(unit, !event.shiftKey);
    }
  });
  // Its own clicks draw their own picture: not the whole frame, which the page redraws after
  // a control's click while paused.
  for (const type of ["input", "change", "click"]) {
    panel.addEventListener(type, (event) => event.stopPropagation());
    toggle.addEventListener(type, (event) => event.stopPropagation());
  }
  onFrame(followFrame);
  onStop(() => {
    toggle.disabled = true;
    for (const control of panel.querySelectorAll("button, input"))
      control.disabled = true;
  });
}

// The address's call, or the embedded form's stepper, opened once the example's ticks ran.
export function startStepper(calls) {
  if (calls !== undefined)
    openStepper(calls);
  else if (embeddedCalls)
    openStepper();
}


// One particle followed: "Teilchen verfolgen" (the key V) makes a press on the scene pick the
// particle drawn nearest to it instead of moving the launch point (the scene's hint says so
// meanwhile, and what it said before once it is off); the program then marks it, draws its
// trail and keeps its record, which the record panel shows after every frame, under the
// simulation's own field names beside the program's German words and units. Switching it off
// stops following; another example does too (the program lets go of the slot on the menu
// command), while the switch stays on for a press in the new example.

import {embeddedGroupIds} from "./address.js";
import {placeScenePanels} from "./layout.js";
import {showLife} from "./life.js";
import {germanNumber} from "./numbers.js";
import {announce as announceKey} from "./notice.js";
import {guarded, program} from "./program.js";
import {onFrame, pressInstead, sceneSize} from "./scene.js";

const toggle = document.getElementById("FollowToggle");
const panel = document.getElementById("FollowPanel");
const heading = document.getElementById("FollowTitle");
const state = document.getElementById("FollowState");
const rows = document.getElementById("FollowFields");
const news = document.getElementById("FollowNews");
const hint = document.getElementById("SceneHint");

const ExampleNames = ["", "Fontäne", "Feuer", "Feuerwerk"];  // by FunkMenu's number
const PickHint = "Ein Klick oder Tippen in die Szene wählt das Teilchen, das dort am nächsten " +
                 "gezeichnet ist.";
// What the scene's description says a press does while following: it picks instead.
const PickingHint = `${PickHint} Mit der Tastatur bewegen die Pfeiltasten einen Cursor in der ` +
                    "Szene, und die Eingabe- oder Leertaste wählt dort das Teilchen, das am " +
                    "nächsten gezeichnet ist.";

// The panel's rows for each kind of record, as the program words them (FunkParticleRecordRows):
// the German words, the record's fields shown in the row (ParticleRecordJson's names) and their
// unit.
let recordRows = null;
export function particleRecordRows() {
  recordRows ??= JSON.parse(program.api.particleRecordRows());
  return recordRows;
}

// A spark's place before any frame has drawn it since its launch.
const NotDrawn = "noch nicht gezeichnet";

let following = false;
let shownKind = null;
let announcedBirth = null;  // the rebirth tick last announced
// The value cells' text nodes, made once per kind of record. After every frame only those whose
// number changed are written, in place: no node is made and styled anew each tick, and each
// lies in a box of its own size (page.css), so that only that box is laid out again.
let valueCells = [];  // [{names, text}]
const embeddedFollow = embeddedGroupIds.includes(panel.id);
// Shown before the embedded form is laid out, which measures it.
if (embeddedFollow)
  panel.hidden = false;

// An element's one text node, kept from then on.
function textNodeOf(element) {
  if (!(element.firstChild instanceof Text) || element.childNodes.length !== 1)
    element.replaceChildren(new Text(element.textContent));
  return element.firstChild;
}

const headingText = textNodeOf(heading);
const stateText = textNodeOf(state);
const hintText = textNodeOf(hint);
const PressHint = hintText.data;  // the press's other job, as the page says it

function write(text, value) {
  if (text.data !== value)
    text.data = value;
}

export function fieldText(value) {
  if (value === null)
    return NotDrawn;
  if (typeof value === "boolean")
    return value ? "ja" : "nein";
  if (Array.isArray(value))
    return `(${value.map(germanNumber).join("; ")})`;
  return germanNumber(value);
}

function buildRows(kind) {
  valueCells = [];
  rows.replaceChildren(...particleRecordRows()[kind].map(({words, fields: names, unit}) => {
    const row = document.createElement("tr");
    const label = document.createElement("th");
    label.scope = "row";
    label.append(`${words} `);
    names.forEach((name, i) => {
      const code = document.createElement("code");
      code.textContent = name;
      label.append(...(i ? [", ", code] : [code]));
    });
    const value = document.createElement("td");
    value.dataset.fields = names.join(" ");
    const text = new Text("");
    const box = document.createElement("span");
    box.append(text);
    value.append(box);
    valueCells.push({names, text});
    const unitCell = document.createElement("td");
    unitCell.textContent = unit;
    row.append(label, value, unitCell);
    return row;
  }));
  shownKind = kind;
}

function clearRows() {
  if (shownKind === null)
    return;
  rows.replaceChildren();
  valueCells = [];
  shownKind = null;
}

function announce(text) {
  news.textContent = text;
}

function showPanel(shown) {
  if (panel.hidden === shown) {
    panel.hidden = !shown;
    // It and the registry's panel keep clear of each other.
    placeScenePanels();
  }
}

// The panel as the program holds the followed particle now; hidden while nothing is followed
// (in the embedded form it stays, saying how to pick).
function showRecord() {
  const followed = JSON.parse(program.api.followed());
  if (followed === null) {
    showPanel(embeddedFollow);
    write(headingText, "Kein Teilchen verfolgt");
    write(stateText, following ? PickHint : "");
    clearRows();
    showLife(null);
    return;
  }
  showPanel(true);
  const example = ExampleNames[program.api.activeExample()];
  write(headingText, `Teilchen ${followed.slot}`);
  const birth = followed.reborn === null ? "" : `, neu geboren in Tick ${followed.reborn}`;
  write(stateText, `${example}, Tick ${followed.tick}${birth}`);
  if (followed.reborn !== null && followed.reborn !== announcedBirth) {
    announcedBirth = followed.reborn;
    announce(`Teilchen ${followed.slot} neu geboren in Tick ${followed.reborn}`);
  }
  const record = followed.record;
  showLife(record?.kind ?? null);
  if (record === null)
    return;
  if (record.kind !== shownKind) {
    buildRows(record.kind);
    // Another kind of record has other rows: the panel's room again for its height.
    placeScenePanels();
  }
  for (const {names, text} of valueCells) {
    write(text, names.length === 1 ? fieldText(record[names[0]])
                                    : fieldText(names.map((name) => record[name])));
  }
}

const refresh = guarded(showRecord);

// Following on or off (off also lets go of the followed particle).
export const setFollowing = guarded((on) => {
  following = Boolean(on);
  toggle.setAttribute("aria-pressed", String(following));
  write(hintText, following ? PickingHint : PressHint);
  if (!following)
    program.api.unfollow();
  showRecord();
});

// A miss (nothing drawn within the program's reach of the press) leaves what was followed
// followed, and says so.
const NothingNear = "Hier ist kein Teilchen in der Nähe gezeichnet";
function picked(slot) {
  if (slot < 0) {
    const followed = JSON.parse(program.api.followed());
    announce(followed === null ? `${NothingNear}.`
                               : `${NothingNear}; Teilchen ${followed.slot} bleibt verfolgt.`);
    return;
  }
  announcedBirth = null;
  showRecord();
  announce(`Teilchen ${slot} verfolgt (${ExampleNames[program.api.activeExample()]})`);
}

// Follows slot of the example shown (switching following on); false for a slot it lacks.
export const followSlot = guarded((slot) => {
  if (!following)
    setFollowing(true);
  const ok = program.api.followSlot(slot) !== 0;
  if (ok)
    picked(slot);
  else
    announce(`Teilchen ${slot} gibt es in diesem Beispiel nicht.`);
  return ok;
});

export const unfollow = guarded(() => {
  program.api.unfollow();
  showRecord();
});

export function wireFollow() {
  toggle.addEventListener("click", () => setFollowing(!following));
  document.addEventListener("keydown", (event) => {
    if (event.key.toLowerCase() !== "v" || event.ctrlKey || event.altKey || event.metaKey ||
        event.target.closest?.("input, textarea, select, [contenteditable]"))
      return;
    event.preventDefault();
    setFollowing(!following);
    announceKey(following ? `Teilchen verfolgen ein: ${PickHint}` : "Teilchen verfolgen aus.");
  });
  // A press with following on picks, at the scene's device pixel the press is at.
  pressInstead((x, y) => {
    if (!following)
      return false;
    picked(program.api.pick(x, y, sceneSize.ratio));
    return true;
  });
  // The program lets go of the followed particle on a menu command.
  for (const command of document.querySelectorAll("#MenuBar button[data-example]"))
    command.addEventListener("click", refresh);
  onFrame(showRecord);
}

// The embedded form's follow group has no switch: it follows from the start.
export function startFollow() {
  if (embeddedFollow)
    setFollowing(true);
}

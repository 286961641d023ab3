// The flame's registry as the program holds it: a row for each named parameter, saying what it
// does, its unit and its range, its value in a field of its own that the program's write either
// takes at once or refuses in words beside it, changing nothing, with the value still in force.
// One field a parameter, not one a component: the registry reads and writes a vector as one
// value ("-3; 0,5; -3", the page's decimal comma; "-3, 0.5, -3" as the address writes it is
// taken too) and refuses it as a whole ("Drei Zahlenwerte erwartet"), so the field is what the
// registry holds. Shown while the flame is drawn and its button is pressed; in the guide's
// embedded form whenever it is asked for.

import {embedded, embeddedGroupIds} from "./address.js";
import {placeScenePanels} from "./layout.js";
import {guarded, program} from "./program.js";
import {onFrame} from "./scene.js";

const FireExample = 2;  // FunkMenu's number

const panel = document.getElementById("RegistryPanel");
const toggle = document.getElementById("RegistryButton");
const rows = panel.querySelector("tbody");
let opened = false;

// [{name, value, kind, purpose, unit, range}, ...] in the registry's own order.
function readRegistry() {
  return JSON.parse(program.api.fireRegistry());
}

function valueOf(name) {
  return readRegistry().find((entry) => entry.name === name)?.value ?? null;
}

// What a row says of its parameter before anything is typed: unit and range.
function measureWords({kind, unit, range}) {
  const within = {number: range, whole: `ganze Zahl ${range}`, vector: `je Zahl ${range}`}[kind];
  return [unit, within].filter(Boolean).join(", ");
}

function fieldOf(name) {
  return rows.querySelector(`input[data-name="${CSS.escape(name)}"]`);
}

// A refused text stays in its field, marked refused, with the value still in force beside it.
function showRefusal(field, refusal) {
  const note = document.getElementById(field.dataset.refusal);
  note.dataset.refusal = refusal ?? "";
  if (refusal === null) {
    note.textContent = "";
    field.removeAttribute("aria-invalid");
  } else {
    note.textContent = `${refusal}. Es gilt weiter: ${valueOf(field.dataset.name)}`;
    field.setAttribute("aria-invalid", "true");
  }
}

function makeRow(entry, index) {
  const {name} = entry;
  const row = document.createElement("tr");
  const nameCell = document.createElement("th");
  nameCell.scope = "row";
  const nameText = document.createElement("span");
  nameText.id = `RegistryName${index}`;
  nameText.className = "name";
  nameText.textContent = name;
  const purpose = document.createElement("span");
  purpose.id = `RegistryPurpose${index}`;
  purpose.className = "about";
  purpose.textContent = entry.purpose;
  nameCell.append(nameText, purpose);
  const field = document.createElement("input");
  field.type = "text";
  field.dataset.name = name;
  field.dataset.refusal = `RegistryRefusal${index}`;
  field.spellcheck = false;
  field.autocomplete = "off";
  field.setAttribute("aria-labelledby", nameText.id);
  const measure = document.createElement("span");
  measure.id = `RegistryMeasure${index}`;
  measure.className = "about";
  measure.textContent = measureWords(entry);
  const note = document.createElement("span");
  note.id = field.dataset.refusal;
  note.className = "refusal";
  // A refusal first, as it is what changed; then what the parameter is.
  field.setAttribute("aria-describedby", `${note.id} ${purpose.id} ${measure.id}`);
  const apply = () => setRegistryValue(name, field.value);
  field.addEventListener("change", apply);
  field.addEventListener("keydown", (event) => {
    if (event.key === "Enter")
      apply();
  });
  const cells = [nameCell, document.createElement("td"), document.createElement("td")];
  cells[1].append(field, measure);
  cells[2].append(note);
  row.append(...cells);
  return row;
}

// The fields as the registry holds its values now, every refusal cleared.
function fillFields() {
  const entries = readRegistry();
  if (rows.children.length !== entries.length)
    rows.replaceChildren(...entries.map((entry, index) => makeRow(entry, index)));
  for (const {name, value} of entries) {
    const field = fieldOf(name);
    field.value = value;
    showRefusal(field, null);
  }
}

// A larger disc count makes the flame anew, at its start-up values (FunkFireDiscs): the fields
// take what the registry holds now. A field showing a refused text keeps it, and its refusal,
// beside the value now in force.
function followRemadeFlame() {
  if (panel.hidden)
    return;
  for (const {name, value} of readRegistry()) {
    const field = fieldOf(name);
    if (!field)
      continue;
    if (field.getAttribute("aria-invalid") === "true")
      showRefusal(field, document.getElementById(field.dataset.refusal).dataset.refusal);
    else if (field.value !== value)
      field.value = value;
  }
}

// Writes a value as typed; returns the refusal (nothing changed) or null (taken; the field then
// shows the value as the registry reads it back).
export const setRegistryValue = guarded((name, text) => {
  const refusal = program.api.setFireParameter(name, text) || null;
  const field = fieldOf(name);
  if (field) {
    if (refusal === null) {
      field.value = valueOf(name) ?? text;
    } else {
      field.value = text;
    }
    showRefusal(field, refusal);
    // A refusal shown or gone makes the panel wider or narrower: placed again for its size.
    placeScenePanels();
  }
  return refusal;
});

export const resetRegistry = guarded(() => {
  program.api.resetFireRegistry();
  fillFields();
  placeScenePanels();
});

function showPanel(shown) {
  const opening = shown && panel.hidden;
  if (opening)
    fillFields();
  if (panel.hidden === shown) {
    panel.hidden = !shown;
    // Opened, it takes its room; closed, it leaves it to the record panel.
    placeScenePanels();
  }
}

const asked = embedded && embeddedGroupIds.includes(panel.id);

// Once the program runs: the embedded form that asks for the panel shows it from the start,
// filled. True when it did, and the page must be laid out again for the panel's size.
export function startRegistry() {
  if (asked)
    showPanel(true);
  return asked;
}

export function wireRegistry() {
  document.getElementById("RegistryReset").addEventListener("click", resetRegistry);
  // After the disc count has reached the program (its spin edit's own handler runs first).
  document.querySelector("#Scheiben input").addEventListener("input", followRemadeFlame);
  toggle.addEventListener("click", () => {
    opened = !opened;
    toggle.setAttribute("aria-expanded", String(opened));
    showPanel(opened);
  });
  // The flame may be shown or left with any frame; its button and panel follow.
  onFrame(() => {
    if (asked) {
      showPanel(true);
      return;
    }
    // An embedded form that left the panel out offers no button that would open nothing.
    const flameShown = !embedded && program.api.activeExample() === FireExample;
    if (toggle.hidden === flameShown)
      toggle.hidden = !flameShown;
    showPanel(flameShown && opened);
  });
}

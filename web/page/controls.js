// The menu's commands and the groups' controls, each telling the module what a user did, as the
// desktop's handlers do; the module keeps every setting.

import {guarded, panelTable, program, stop, withUtf16} from "./program.js";
import {EndedMessage} from "./notice.js";
import {germanNumber} from "./numbers.js";
import {onFrame} from "./scene.js";

const fireworksPanel = document.getElementById("Panel5");

// What a spin edit's text takes effect with, where the two differ: the program takes any text
// (one that is no 32-bit whole number counts as 0), and some settings draw only what the scene
// holds (9999 sparks at most). Null where the text says it as it is.
function whatCounts(spinEdit, text) {
  const [value, inForce] = withUtf16(text, (address, length) => [
    program.api.spinStep(address, length, 0),
    program.api.spinInForce(spinEdit.id, address, length),
  ]);
  if (inForce !== value) {
    // The number typed may be wider than its field.
    const typed = text === String(value) ? `${germanNumber(value)} ` : "";
    return `${typed}zählt als ${germanNumber(inForce)} ` +
           `(${inForce < value ? "höchstens" : "mindestens"} ${germanNumber(inForce)})`;
  }
  return text === String(value) ? null : `zählt als ${germanNumber(value)}`;
}

// The note beside a spin edit, read with its field: shown, and the field marked, only while its
// text is not the value in force.
function showWhatCounts(spinEdit, text) {
  const note = document.getElementById(`${spinEdit.id}-counts`);
  const counts = whatCounts(spinEdit, text);
  const input = spinEdit.querySelector("input");
  note.textContent = counts ?? "";
  note.hidden = counts === null;
  input.classList.toggle("counts-otherwise", counts !== null);
  placeNote(spinEdit, note);
}

// On a wide page, where the field stands at its desktop box: at its right, or at its left where
// the page ends first (the value fields' group stands at the page's right edge).
function placeNote(spinEdit, note) {
  const gap = 3;
  note.style.setProperty("--beside-left", `${spinEdit.offsetLeft + spinEdit.offsetWidth + gap}px`);
  note.style.setProperty("--beside-top", `${spinEdit.offsetTop}px`);
  if (!note.hidden && note.getBoundingClientRect().right > document.documentElement.clientWidth)
    note.style.setProperty("--beside-left", `${spinEdit.offsetLeft - gap - note.offsetWidth}px`);
}

// The module finds the setting a spin edit writes by its name.
const tellSpin = guarded((spinEdit, text) => {
  withUtf16(text, (address, length) => program.api.spin(spinEdit.id, address, length));
  showWhatCounts(spinEdit, text);
});

const stepSpin = guarded((spinEdit, steps) => {
  const input = spinEdit.querySelector("input");
  const value = withUtf16(input.value,
                          (address, length) => program.api.spinStep(address, length, steps));
  input.value = String(value);
  tellSpin(spinEdit, input.value);
});

// A spin edit takes any text; every change is told. The arrows, and the arrow and page keys as
// on the desktop, step the value and write it back.
function wireSpinEdit(spinEdit) {
  const input = spinEdit.querySelector("input");
  input.spellcheck = false;
  input.autocomplete = "off";
  const note = document.createElement("span");
  note.id = `${spinEdit.id}-counts`;
  note.className = "counts";
  note.hidden = true;
  spinEdit.after(note);
  input.setAttribute("aria-describedby", note.id);
  for (const [direction, steps, label, glyph] of [["up", 1, "höher", "▲"],
                                                 ["down", -1, "niedriger", "▼"]]) {
    const arrow = document.createElement("button");
    arrow.type = "button";
    arrow.className = direction;
    arrow.tabIndex = -1;
    arrow.setAttribute("aria-label", label);
    arrow.textContent = glyph;
    arrow.addEventListener("click", () => stepSpin(spinEdit, steps));
    spinEdit.append(arrow);
  }
  input.addEventListener("input", () => tellSpin(spinEdit, input.value));
  const keySteps = {ArrowUp: 1, ArrowDown: -1, PageUp: 10, PageDown: -10};
  input.addEventListener("keydown", (event) => {
    if (event.key in keySteps) {
      event.preventDefault();
      stepSpin(spinEdit, keySteps[event.key]);
    }
  });
}

function wireRadioGroup(name, choose) {
  for (const input of document.querySelectorAll(`input[name="${name}"]`))
    input.addEventListener("change", guarded(() => choose(Number(input.value))));
}

// One row of the program's table, shown by the element of its name: its words, its start state
// and, where the row gives one, its box in its group, which page.css's rules for the wide and
// the embedded layout read (the narrow layout places the controls otherwise). An element
// missing, or a radio group with other items than the program's, is a page out of step with the
// program: the start fails loudly rather than show a control without its words.
function fillControl({name, box, caption, hint, start, items}) {
  const element = document.getElementById(name);
  if (element === null)
    throw new Error(`the page has no control ${name}`);
  if (hint)
    element.title = hint;
  else
    element.removeAttribute("title");
  if (box) {
    box.forEach((pixels, i) => element.style.setProperty(BoxProperties[i], `${pixels}px`));
    element.classList.add("placed");
  }
  if (element.classList.contains("radio-group")) {
    element.querySelector(".caption").textContent = caption;
    const labels = element.querySelectorAll("label");
    if (labels.length !== items.length)
      throw new Error(`${name} has ${labels.length} items, the program ${items.length}`);
    labels.forEach((label, i) => {
      label.querySelector("span").textContent = items[i];
      label.querySelector("input").checked = i === start;
    });
  } else if (element.classList.contains("spin-edit")) {
    element.querySelector("input").value = String(start);
  } else if (element.matches(".check-box, .radio-button")) {
    element.querySelector("span").textContent = caption;
    element.querySelector("input").checked = start !== 0;
  } else if (!element.classList.contains("panel")) {
    element.textContent = caption;
  }
}

const BoxProperties = ["--left", "--top", "--width", "--height"];

// The controls as the inputs up to the tick on screen left them (FunkControlsGiven: by element
// id, the controls left out at their start), after a step back: shown, not given again.
export function showControlsGiven(given) {
  for (const {name, start} of panelTable()) {
    const element = document.getElementById(name);
    const kind = controlKind(element);
    const value = given[name] ?? start;
    if (kind === "spin") {
      const text = String(value);
      element.querySelector("input").value = text;
      showWhatCounts(element, text);
    } else if (kind === "group") {
      element.querySelectorAll("input").forEach((input, i) => { input.checked = i === value; });
    } else if (kind === "box") {
      element.querySelector("input").checked = given[name] ?? (start !== 0);
    }
  }
  const colour = given.colours ?? 0;
  for (const input of document.querySelectorAll('input[name="colours"]'))
    input.checked = Number(input.value) === colour;
}

function controlKind(element) {
  if (element.classList.contains("spin-edit"))
    return "spin";
  if (element.classList.contains("radio-group"))
    return "group";
  return element.classList.contains("check-box") ? "box" : "other";
}

// Every control's place, captions, hints and start values, from the table the desktop's panels
// are made from (the page's markup and style sheet type none of them).
export function fillControls() {
  for (const row of panelTable())
    fillControl(row);
}

export function wireControls() {
  for (const spinEdit of document.querySelectorAll(".spin-edit"))
    wireSpinEdit(spinEdit);
  // The groups move with the page's size: the notes shown go with their fields.
  window.addEventListener("resize", () => requestAnimationFrame(() => {
    for (const note of document.querySelectorAll(".counts:not([hidden])"))
      placeNote(note.previousElementSibling, note);
  }));

  for (const command of document.querySelectorAll("#MenuBar button[data-example]")) {
    command.addEventListener("click", guarded(() => {
      program.api.menu(Number(command.dataset.example));
      // The menu clears the three value fields, as the desktop's does.
      for (const name of ["Wert1", "Wert2", "Wert3"]) {
        const spinEdit = document.getElementById(name);
        spinEdit.querySelector("input").value = "0";
        tellSpin(spinEdit, "0");
      }
    }));
  }
  document.getElementById("Ende1").addEventListener("click", () => stop(EndedMessage));

  wireRadioGroup("RadioGroup1", (index) => program.api.motionChoice(index));
  wireRadioGroup("RadioGroup2", (index) => program.api.projectionChoice(index));
  wireRadioGroup("RadioGroup3", (index) => program.api.viewpointChoice(index));
  wireRadioGroup("colours", (index) => program.api.colourScheme(index));

  const axes = document.querySelector("#CheckBox1 input");
  axes.addEventListener("click", guarded(() => {
    axes.checked = program.api.axesClicked() !== 0;
  }));
  document.querySelector("#CheckBox2 input")
      .addEventListener("click", guarded(() => program.api.motionClicked()));

  // The fireworks' panel is shown and enabled exactly while the fireworks are drawn. Written
  // only when that changes: setting an attribute, even to the value it has, styles the panel
  // and everything in it again.
  onFrame(() => {
    const shown = program.api.fireworksPanelShown() !== 0;
    if (fireworksPanel.hidden === shown) {
      fireworksPanel.hidden = !shown;
      fireworksPanel.disabled = !shown;
    }
  });
}

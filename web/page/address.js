// The address sets the page's state with the picture tool's option names, read by the module
// (FunkReadAddress) through the table the tool reads its options by: ?example=fountain&value1=30
// is `funkenreigen-snapshot --example fountain --value1 30`, ?seed=N seeds the random source
// instead of the clock (so that a run can be repeated picture for picture). The inputs are given
// through the controls' own handlers, as a user's clicks and typing reach them; an example runs
// its ticks at once (60 unless given: example=fountain:30), so that the page shows what the tool
// draws, and then runs on. An address the tool would refuse is refused with the tool's words,
// and nothing starts: a page that ran on its defaults would look as if it had taken the address.
// Two parameters are the page's own, not inputs of the program:
//   ?embed=GROUPS  the embedded form for the guide's live examples: no menu bar, the scene and
//                  beside it only the control groups named (comma-separated): values (Value1 to
//                  Value3), fireworks (the fireworks' panel), projection, viewpoint, motion (the
//                  rotation's axis), view (speed, axes, motion on/off), discs (the flame's disc
//                  count, the tool's --fire-discs; not a control of the desktop window), pace
//                  (Anhalten / Weiter, Ein Schritt, the pace), registry (the flame's
//                  registry),
//                  follow (the followed particle's record; a press picks from the start),
//                  calls (the frame's calls, stepped through, open from the start);
//   ?timer=off     for the tests: no 100 ms timer and no frame at load but the example's ticks:
//                  frames are drawn only when asked for through window.funkenreigen (a resize
//                  still draws one, as on the desktop).

import {program} from "./program.js";
import {onTick, pressScene, tick} from "./scene.js";

const RefusedMessage = "Diese Adresse nimmt Funkenreigen nicht an: ";
const StartWithoutAddress = "ohne ihre Angaben starten";

// The page's own parameters; every other one is an input of the program's table.
const PageParameters = new Set(["timer", "embed"]);
// The groups the embedded form may show, by the names its address gives them.
const EmbeddableGroups = {
  values: "Panel2", fireworks: "Panel5", projection: "RadioGroup2", viewpoint: "RadioGroup3",
  motion: "RadioGroup1", view: "Panel1", discs: "DiscPanel", pace: "PaceBar",
  registry: "RegistryPanel", follow: "FollowPanel", calls: "CallsPanel",
};
const ExampleCommands = ["", "Fontaene", "Feuer", "Feuerwerk"];  // by FunkMenu's number

const params = new URLSearchParams(location.search);
export const timerOn = params.get("timer") !== "off";
export const embedded = params.has("embed");
const embeddedGroupNames = (params.get("embed") ?? "").split(",").filter((name) => name);
const embedKnown = embeddedGroupNames.every((name) => name in EmbeddableGroups);
export const embeddedGroupIds = embeddedGroupNames.map((name) => EmbeddableGroups[name]);

let pendingPresses = [];  // the address's presses not yet made: {x, y, ticks}

// The search part of the address without the page's own parameters, still encoded, as the
// module reads it.
function programAddress() {
  return location.search.slice(1).split("&").filter((pair) => {
    const name = new URLSearchParams(pair).keys().next().value;
    return !PageParameters.has(name);
  }).join("&");
}

// The address's inputs ({name: value}), or {refusal: text}.
export function readAddress() {
  const answer = JSON.parse(program.api.readAddress(programAddress()));
  if (answer.refusal !== undefined)
    return answer;
  if (!embedKnown) {
    const unknown = embeddedGroupNames.find((name) => !(name in EmbeddableGroups));
    return {refusal: `embed '${unknown}' is not one of ` +
                     `${Object.keys(EmbeddableGroups).join(", ")}`};
  }
  return answer.inputs;
}

// What the page says of a refused address, and the way to the page without it: the page's own
// parameters stay, but an embed that is itself refused.
export function refusal(text) {
  const kept = [...params].filter(([name]) => PageParameters.has(name) &&
                                              (name !== "embed" || embedKnown));
  const href = location.pathname + (kept.length ? "?" + new URLSearchParams(kept) : "");
  return {message: RefusedMessage + text, link: {href, text: StartWithoutAddress}};
}

if (embedded) {
  document.body.classList.add("embedded");
  // A page of the guide may hold several live examples: each is a landmark of its own, named as
  // its frame is (null from a frame of another origin).
  const frameTitle = window.frameElement?.title;
  if (frameTitle)
    document.getElementById("ClientArea").setAttribute("aria-label", frameTitle);
}

// The presses due before a tick are made first, as the picture tool makes them.
onTick((ticksRun) => {
  const due = pendingPresses.filter((press) => press.ticks === ticksRun);
  pendingPresses = pendingPresses.filter((press) => press.ticks !== ticksRun);
  for (const press of due)
    pressScene(press.x, press.y);
});

// ---- The address's inputs, given as a user gives them ----

function typeIntoSpinEdit(id, value) {
  const input = document.querySelector(`#${id} input`);
  input.value = String(value);
  input.dispatchEvent(new Event("input"));
}

// A radio button checked, as a click on it checks it (also in the fireworks' panel, which is
// disabled until the fireworks are drawn: the picture tool sets it before, too).
function checkRadio(name, index) {
  const input = document.querySelector(`input[name="${name}"][value="${index}"]`);
  if (!input.checked) {
    input.checked = true;
    input.dispatchEvent(new Event("change"));
  }
}

function setCheckBox(id, checked) {
  const input = document.querySelector(`#${id} input`);
  if (input.checked !== checked)
    input.click();
}

const SpinEditOf = {
  "speed": "SpinEdit1", "spark-count": "SpinEdit2", "spark-size": "SpinEdit3",
  "flight-range": "SpinEdit4", "flight-speed": "SpinEdit5",
};

// In the picture tool's order: the flame's discs once the scene is made, the panels, the menu
// command, the value fields typed again (the menu cleared them), beforeTicks (what the page's
// own modules take: the registry's values, the followed particle), then the example's ticks
// with the presses due at each. True when an example's ticks have drawn its frames.
export function applyInputs(inputs, beforeTicks = () => {}) {
  if (inputs["fire-discs"] !== undefined)
    typeIntoSpinEdit("Scheiben", inputs["fire-discs"]);
  if (inputs.projection !== undefined)
    checkRadio("RadioGroup2", inputs.projection);
  if (inputs.viewpoint !== undefined)
    checkRadio("RadioGroup3", inputs.viewpoint);
  if (inputs.axes !== undefined)
    setCheckBox("CheckBox1", inputs.axes);
  if (inputs.motion !== undefined)
    setCheckBox("CheckBox2", inputs.motion);
  if (inputs["motion-axis"] !== undefined)
    checkRadio("RadioGroup1", inputs["motion-axis"]);
  for (const [name, id] of Object.entries(SpinEditOf)) {
    if (inputs[name] !== undefined)
      typeIntoSpinEdit(id, inputs[name]);
  }
  const typeValues = () => {
    if (inputs.value1 !== undefined)
      typeIntoSpinEdit("Wert1", inputs.value1);
    if (inputs.value2 !== undefined)
      typeIntoSpinEdit("Wert2", inputs.value2);
  };
  typeValues();
  if (inputs.colours !== undefined)
    checkRadio("colours", inputs.colours);
  pendingPresses = inputs.press ?? [];
  const example = inputs.example;
  if (example !== undefined && example.menu > 0) {
    document.getElementById(ExampleCommands[example.menu]).click();
    typeValues();
  }
  beforeTicks();
  if (example === undefined)
    return false;
  for (let i = 0; i < example.ticks && !program.stopped; ++i)
    tick();
  return true;
}

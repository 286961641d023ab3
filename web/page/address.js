// The address sets the page's state with the picture tool's option names, read by the module
// (FunkReadAddress) through the table the tool reads its options by: ?example=fountain&value1=30
// is `funkenreigen-snapshot --example fountain --value1 30`, ?seed=N seeds the random source
// instead of the clock (so that a run can be repeated picture for picture). The inputs are given
// through the controls' own handlers, as a user's clicks and typing reach them; an example runs
// its ticks at once (60 unless given: example=fountain:30), so that the page shows what the tool
// draws, and then runs on. An address the tool would refuse is refused for the tool's reasons,
// said in German, and nothing starts: a page that ran on its defaults would look as if it had
// taken the address. Names and words are taken in any case (?example=FOUNTAIN).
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
// The address is kept up to date as the learner works (keepAddress): after every menu command,
// control, press, pause, pace, followed particle and registry value, and as the ticks run, it is
// written again in the same words, so that it opens the state on screen: the example with the
// ticks run since its menu command, the seed the page runs on (one of its own when the address
// gave none), every control that differs from the start, the presses since the menu command with
// their ticks, and the rest. Where those words would open another state (an input given while
// the example ran, a menu command after ticks, a step back), the address carries the run itself,
// ?log=..., the module's input log replayed when the page opens (page/replay.js).

import {announce} from "./notice.js";
import {isPaused} from "./pace.js";
import {program, withUtf16} from "./program.js";
import {onFrame, onPress, onTick, pressScene, tick, tickRecord} from "./scene.js";

const RefusedMessage = "Diese Adresse nimmt Funkenreigen nicht an: ";
const StartWithoutAddress = "ohne ihre Angaben starten";

// The page's own parameters; every other one is an input of the program's table. The run
// (?log=...) is the page's too, but is written anew with every state, never kept as it came.
const PageParameters = new Set(["timer", "embed"]);
const RunParameter = "log";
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
    return !PageParameters.has(name) && name !== RunParameter;
  }).join("&");
}

// The address's inputs ({name: value}), or {refusal: text}.
export function readAddress() {
  const answer = JSON.parse(program.api.readAddress(programAddress()));
  if (answer.refusal !== undefined)
    return answer;
  if (!embedKnown) {
    const unknown = embeddedGroupNames.find((name) => !(name in EmbeddableGroups));
    const groups = Object.keys(EmbeddableGroups).map((name) => `„${name}“`);
    return {refusal: `„embed“ mit „${unknown}“: Erwartet wird ` +
                     `${groups.slice(0, -1).join(", ")} oder ${groups.at(-1)}.`};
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
const ValueFieldOf = {"value1": "Wert1", "value2": "Wert2"};
const RadioGroupOf = {
  "projection": "RadioGroup2", "viewpoint": "RadioGroup3", "motion-axis": "RadioGroup1",
  "colours": "colours",
};
const CheckBoxOf = {"axes": "CheckBox1", "motion": "CheckBox2"};

// In the picture tool's order: the flame's discs once the scene is made, the panels, the menu
// command, the value fields typed again (the menu cleared them), beforeTicks (what the page's
// own modules take: the registry's values, the followed particle), then the example's ticks
// with the presses due at each. True when an example's ticks have drawn its frames.
export function applyInputs(inputs, beforeTicks = () => {}) {
  if (inputs["fire-discs"] !== undefined)
    typeIntoSpinEdit("Scheiben", inputs["fire-discs"]);
  for (const name of ["projection", "viewpoint"]) {
    if (inputs[name] !== undefined)
      checkRadio(RadioGroupOf[name], inputs[name]);
  }
  for (const [name, id] of Object.entries(CheckBoxOf)) {
    if (inputs[name] !== undefined)
      setCheckBox(id, inputs[name]);
  }
  if (inputs["motion-axis"] !== undefined)
    checkRadio(RadioGroupOf["motion-axis"], inputs["motion-axis"]);
  for (const [name, id] of Object.entries(SpinEditOf)) {
    if (inputs[name] !== undefined)
      typeIntoSpinEdit(id, inputs[name]);
  }
  const typeValues = () => {
    for (const [name, id] of Object.entries(ValueFieldOf)) {
      if (inputs[name] !== undefined)
        typeIntoSpinEdit(id, inputs[name]);
    }
  };
  typeValues();
  if (inputs.colours !== undefined)
    checkRadio(RadioGroupOf.colours, inputs.colours);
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

// ---- The address kept up to date ----

// Running, the ticks write the address at most this often (ms); a browser refuses a page that
// rewrites its address hundreds of times in a few seconds.
const TickRewriteInterval = 1000;
// Kept readable: the address's own separators need no escape in a query's value.
const ReadableSeparators = {"%2C": ",", "%3A": ":", "%40": "@", "%7E": "~"};

let seed = null;        // the seed the page runs on, decimal digits
let menuAtTick = 0;     // the ticks run when the last menu command was given
let presses = [];       // the presses since then: {x, y, ticks} (ticks since the menu command)
let startState = null;  // the controls and the registry as the page started
let words = null;       // the address's words for the values, by input (FunkAddressWords)
let lastWrittenAt = -Infinity;
let writePending = false;

// The seed the page runs on: the address's, or one drawn at random, so that the address can
// always name it.
export function chooseSeed(inputs) {
  const [high, low] = crypto.getRandomValues(new Uint32Array(2));
  seed = inputs.seed ?? ((BigInt(high) << 32n) | BigInt(low)).toString();
  return seed;
}

// A spin edit's text as the program reads it (any text that is no number counts as 0).
function spinValue(id) {
  const text = document.querySelector(`#${id} input`).value;
  return withUtf16(text, (address, length) => program.api.spinStep(address, length, 0));
}

// The controls' values in the address's words, by input.
function controlState() {
  const state = {};
  for (const [name, id] of Object.entries({...SpinEditOf, ...ValueFieldOf, "fire-discs": "Scheiben"}))
    state[name] = String(spinValue(id));
  for (const [name, group] of Object.entries(RadioGroupOf)) {
    const checked = document.querySelector(`input[name="${group}"]:checked`);
    if (checked)
      state[name] = words[name][Number(checked.value)];
  }
  for (const [name, id] of Object.entries(CheckBoxOf))
    state[name] = words[name][Number(document.querySelector(`#${id} input`).checked)];
  return state;
}

function registryState() {
  return new Map(JSON.parse(program.api.fireRegistry()).map(({name, value}) => [name, value]));
}

// The flame's registry values that differ from those it started with: [[name, value], ...].
export function changedRegistry() {
  if (startState === null)
    return [];
  return [...registryState()].filter(([name, value]) => value !== startState.registry.get(name));
}

// The run the address carried (?log=...), opened in place of the inputs given before it: the
// state it names, exactly. False for a text the page does not write.
export function openLoggedRun() {
  const run = params.get(RunParameter);
  return run === null ? null : program.api.loadInputLog(run) !== 0;
}

// The refusal of a run the page could not open, in the words of the address's other refusals.
export function runRefusal() {
  return refusal(`„${RunParameter}“ mit „${params.get(RunParameter)}“: Erwartet wird ein ` +
                 "Ablauf, wie ihn diese Seite in ihre Adresse schreibt.");
}

// The state on screen as an address's query, the page's own parameters first. Where the address's
// own words would open another state (an input given while an example ran, ticks before the last
// menu command), the run itself: the seed and every input at its tick, with the pace and the
// pause beside it.
function stateQuery() {
  const pairs = [...params].filter(([name]) => PageParameters.has(name));
  const add = (name, value) => pairs.push([name, String(value)]);
  if (program.api.inputLogNeeded()) {
    add("seed", seed);
    add(RunParameter, program.api.inputLog());
    addPaceAndPause(add);
    return queryText(pairs);
  }
  const menu = program.api.activeExample();
  const ticks = tickRecord().ticks - menuAtTick;
  // Straight after a menu command no tick has run, which the address cannot say: it says one.
  if (menu > 0 || ticks > 0)
    add("example", `${words.example[menu]}:${Math.max(ticks, 1)}`);
  add("seed", seed);
  const controls = controlState();
  for (const [name, value] of Object.entries(controls)) {
    if (value !== startState.controls[name])
      add(name, value);
  }
  // A press after the last tick is written once a tick has run after it.
  for (const press of presses.filter((press) => press.ticks < ticks))
    add("press", `${press.x},${press.y}@${press.ticks}`);
  const followed = JSON.parse(program.api.followed());
  if (followed !== null)
    add("follow", followed.slot);
  for (const [name, value] of changedRegistry())
    add("registry", `${name}=${value}`);
  addPaceAndPause(add);
  return queryText(pairs);
}

function addPaceAndPause(add) {
  const pace = document.getElementById("PaceChoice").value;
  if (pace !== words.pace[0])
    add("pace", pace);
  if (isPaused())
    add("paused", words.paused[0]);
  for (const part of addressParts) {
    for (const [name, value] of part())
      add(name, value);
  }
}

function queryText(pairs) {
  return new URLSearchParams(pairs).toString()
      .replace(/%2C|%3A|%40|%7E/g, (escaped) => ReadableSeparators[escaped]);
}

// fn() gives the [name, value] pairs of a state another module holds, written last: the
// stepper's chosen call and the pixel whose story it tells.
const addressParts = [];
export function addToAddress(fn) {
  addressParts.push(fn);
}

export function writeAddress() {
  writePending = false;
  if (program.api === null || program.stopped || startState === null)
    return;
  const query = stateQuery();
  lastWrittenAt = performance.now();
  const href = location.pathname + (query ? `?${query}` : "") + location.hash;
  if (href !== location.pathname + location.search + location.hash)
    history.replaceState(history.state, "", href);
}

function writeSoon() {
  if (writePending)
    return;
  writePending = true;
  // After the change has reached the program: the controls' own handlers run first.
  setTimeout(writeAddress, 0);
}

// A change the document's events do not tell (the stepper keeps its own clicks to itself).
export function addressChanged() {
  writeSoon();
}

// Once the program runs, before the address's own inputs are given (they are given as a user
// gives them, and the address follows them as it follows a user).
export function keepAddress() {
  words = JSON.parse(program.api.addressWords());
  startState = {controls: controlState(), registry: registryState()};
  for (const command of document.querySelectorAll("#MenuBar button[data-example]")) {
    command.addEventListener("click", () => {
      menuAtTick = tickRecord().ticks;
      presses = [];
    });
  }
  onPress((x, y, ticksRun) => presses.push({x, y, ticks: ticksRun - menuAtTick}));
  for (const type of ["click", "input", "change", "keydown"])
    document.addEventListener(type, writeSoon);
  onFrame(() => {
    if (!timerOn || performance.now() - lastWrittenAt >= TickRewriteInterval)
      writeSoon();
  });
  const copyLink = document.getElementById("CopyLink");
  // A guide's live example is opened whole by its own link beside it; its frame copies nothing.
  copyLink.hidden = embedded;
  copyLink.addEventListener("click", () => {
    writeAddress();
    navigator.clipboard.writeText(location.href).then(
        () => announce("Link kopiert"),
        () => announce("Der Link ließ sich nicht kopieren; er steht in der Adresszeile."));
  });
}

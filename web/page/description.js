// What the scene shows, in words, for those who cannot see it: the example and its main
// settings, in the scene's description (a live region, so that a screen reader says a change),
// and the example in the document's title. Read from the program (example, sparks in flight,
// launch point) and from the controls as the program has been told them.

import {changedRegistry} from "./address.js";
import {germanNumber} from "./numbers.js";
import {program, readLaunchPoint, withUtf16} from "./program.js";
import {onFrame, sceneSize} from "./scene.js";

const PageTitle = "Funkenreigen";
const ExampleNames = ["", "Fontäne", "Feuer", "Feuerwerk"];  // by FunkMenu's number
const description = document.getElementById("SceneDescription");

function checkedCaption(name) {
  const input = document.querySelector(`input[name="${name}"]:checked`);
  return input ? input.closest("label").querySelector("span").textContent : null;
}

function checked(id) {
  return document.querySelector(`#${id} input`).checked;
}

// A spin edit's text as the program reads it (any text that is no number counts as 0).
function spinValue(id) {
  const text = document.querySelector(`#${id} input`).value;
  return withUtf16(text, (address, length) => program.api.spinStep(address, length, 0));
}

// Where in the scene a device pixel lies, in thirds: "links oben", "Mitte", "rechts unten".
function region(x, y) {
  const third = (value, size, names) =>
      names[Math.min(2, Math.max(0, Math.floor(3 * value / size)))];
  const across = third(x, sceneSize.width, ["links", "Mitte", "rechts"]);
  const down = third(y, sceneSize.height, ["oben", "Mitte", "unten"]);
  if (across === down)
    return "Mitte";
  return [across, down].filter((name) => name !== "Mitte").join(" ");
}

function launchRegion() {
  const {x, y} = readLaunchPoint();
  return region(x, y);
}

export function describeScene() {
  const example = program.api.activeExample();
  if (example === 0)
    return "Noch kein Beispiel gewählt; das Menü wählt Fontäne, Feuer oder Feuerwerk.";
  const name = ExampleNames[example];
  if (example === 3) {
    const sparks = program.api.sparksInPlay();
    return `${name}: ${sparks} ${sparks === 1 ? "Funke" : "Funken"}, ` +
           `Farbwahl ${checkedCaption("colours")}, Startpunkt ${launchRegion()}`;
  }
  const parts = [checkedCaption("RadioGroup3"), checkedCaption("RadioGroup2")];
  const axis = Number(document.querySelector('input[name="RadioGroup1"]:checked').value);
  parts.push(checked("CheckBox2") && axis !== 0 ? checkedCaption("RadioGroup1") : "keine Bewegung");
  if (checked("CheckBox1"))
    parts.push("mit Koordinatenachsen");
  if (example === 1) {
    const [value1, value2] = [spinValue("Wert1"), spinValue("Wert2")].map(germanNumber);
    parts.push(`Value1 ${value1}, Value2 ${value2}`);
  }
  const registry = example === 2 ? changedRegistry() : [];
  if (registry.length > 0)
    parts.push(`Register ${registry.map(([name, value]) => `${name} ${value}`).join("; ")}`);
  return `${name}: ${parts.join(", ")}`;
}

function update() {
  if (program.api === null || program.stopped)
    return;
  const text = describeScene();
  if (description.textContent !== text)
    description.textContent = text;
  const example = program.api.activeExample();
  const title = example === 0 ? PageTitle : `${ExampleNames[example]} – ${PageTitle}`;
  if (document.title !== title)
    document.title = title;
}

// After whatever a user did has reached the program (the controls' own handlers run first), and
// after every frame.
export function wireDescription() {
  const later = () => setTimeout(update, 0);
  for (const type of ["click", "change", "input", "keyup", "mouseup", "pointerup"])
    document.addEventListener(type, later, {capture: true});
  onFrame(update);
}

export {update as updateDescription};

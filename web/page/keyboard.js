// The page from the keyboard alone: the menu bar as menu bars go (one Tab stop, the arrow keys,
// Home and End between its entries), and the scene, whose cursor the arrow keys move and where
// Enter or Space presses as the mouse does, through the same handler and the same rule. Esc
// lets go of a followed particle, anywhere on the page but in a field.

import {setFollowing, unfollow} from "./follow.js";
import {announce} from "./notice.js";
import {program, readLaunchPoint} from "./program.js";
import {canvas, keepOverScene, onFrame, pressAt, sceneSize} from "./scene.js";

const CursorStep = 10;  // CSS px an arrow key moves the cursor; with Shift, 1
const cursor = document.getElementById("SceneCursor");
let cursorAt = null;  // {x, y}: CSS px from the scene's top left, once the scene had the focus

// The menu marks the example shown, for the eye and for screen readers.
function markShownExample() {
  const shown = String(program.api.activeExample());
  for (const command of document.querySelectorAll("#MenuBar button[data-example]")) {
    const current = command.dataset.example === shown;
    // Written only when it changes: setting an attribute styles the bar again.
    if ((command.getAttribute("aria-current") === "true") === current)
      continue;
    if (current)
      command.setAttribute("aria-current", "true");
    else
      command.removeAttribute("aria-current");
  }
}

function wireMenuBar() {
  onFrame(markShownExample);
  document.getElementById("MenuBar").addEventListener("click", () => {
    if (program.api !== null && !program.stopped)
      markShownExample();
  });
  const entries = [...document.querySelectorAll("#MenuBar [role=menuitem]")];
  const moves = {
    ArrowRight: (i) => (i + 1) % entries.length,
    ArrowLeft: (i) => (i + entries.length - 1) % entries.length,
    Home: () => 0,
    End: () => entries.length - 1,
  };
  entries.forEach((entry, index) => {
    entry.addEventListener("keydown", (event) => {
      if (!(event.key in moves))
        return;
      event.preventDefault();
      const next = entries[moves[event.key](index)];
      for (const other of entries)
        other.tabIndex = other === next ? 0 : -1;
      next.focus();
    });
  });
}

// The launch point in CSS px from the scene's top left, where the cursor starts.
function launchPoint() {
  const {x, y} = readLaunchPoint();
  const ratio = sceneSize.ratio || 1;
  return {x: x / ratio, y: y / ratio};
}

function clampToScene({x, y}) {
  const width = canvas.clientWidth, height = canvas.clientHeight;
  return {x: Math.min(Math.max(x, 0), Math.max(width - 1, 0)),
          y: Math.min(Math.max(y, 0), Math.max(height - 1, 0))};
}

// The scene may change its size under the cursor (a resize, a turn): it stays inside.
const placeCursor = keepOverScene(cursor, () => {
  if (cursor.hidden || cursorAt === null)
    return null;
  cursorAt = clampToScene(cursorAt);
  return cursorAt;
});

function showCursor() {
  if (cursorAt === null)
    return;
  cursor.hidden = false;
  placeCursor();
}

function wireScene() {
  canvas.addEventListener("focus", () => {
    if (program.api === null || program.stopped)
      return;
    // Only the keyboard brings the cursor: a click that focuses the scene has pressed already.
    if (!canvas.matches(":focus-visible"))
      return;
    cursorAt ??= launchPoint();
    showCursor();
  });
  canvas.addEventListener("blur", () => {
    cursor.hidden = true;
  });
  canvas.addEventListener("keydown", (event) => {
    const step = event.shiftKey ? 1 : CursorStep;
    const moves = {ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step],
                   ArrowDown: [0, step]};
    if (event.key in moves) {
      event.preventDefault();
      cursorAt ??= launchPoint();
      const [dx, dy] = moves[event.key];
      cursorAt = {x: cursorAt.x + dx, y: cursorAt.y + dy};
      showCursor();
    } else if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      cursorAt ??= launchPoint();
      showCursor();
      const rect = canvas.getBoundingClientRect();
      pressAt(rect.left + cursorAt.x, rect.top + cursorAt.y);
    }
  });
}

// Esc lets go of the particle followed, and with none followed turns picking off; it says
// which, or that there was nothing to let go of.
function wireEscape() {
  document.addEventListener("keydown", (event) => {
    if (event.key !== "Escape" || program.api === null || program.stopped ||
        event.target.closest?.("input, textarea, select, [contenteditable]"))
      return;
    const followed = JSON.parse(program.api.followed());
    const picking = document.getElementById("FollowToggle").getAttribute("aria-pressed") === "true";
    if (followed !== null) {
      unfollow();
      announce(`Teilchen ${followed.slot} losgelassen; ein Klick in die Szene wählt ein anderes.`);
    } else if (picking) {
      setFollowing(false);
      announce("Teilchen verfolgen aus.");
    } else {
      announce("Esc: Es wird kein Teilchen verfolgt.");
    }
  });
}

export function wireKeyboard() {
  wireMenuBar();
  wireScene();
  wireEscape();
}

// What the page shows in the scene's place once the program has stopped: one sentence, and a
// way on where there is one; the scene, the groups and the menu go. And what the page says of
// an action that shows nothing of itself (a key's command, a copied link), to screen readers.

import {onStop} from "./program.js";

export const NoWebGLMessage =
    "Dieser Browser kann kein WebGL 2 darstellen; Funkenreigen braucht es.";
export const LoadFailedMessage =
    "Funkenreigen konnte nicht geladen werden; bitte die Seite neu laden.";
export const EndedMessage = "Funkenreigen ist beendet; die Seite neu laden startet es wieder.";

onStop((message, link) => {
  const notice = document.getElementById("Notice");
  notice.textContent = message;
  if (link !== null) {
    const anchor = document.createElement("a");
    anchor.href = link.href;
    anchor.textContent = link.text;
    notice.append(" (", anchor, ")");
  }
  notice.hidden = false;
  document.getElementById("scene").hidden = true;
  for (const group of document.querySelectorAll("#ClientArea .group"))
    group.hidden = true;
  for (const command of document.querySelectorAll("#MenuBar button"))
    command.disabled = true;
});

const announcement = document.getElementById("Announcement");

// Said once, even when the same words were said last: the region is emptied first, and filled
// in the next frame.
export function announce(text) {
  announcement.textContent = "";
  requestAnimationFrame(() => {
    announcement.textContent = text;
  });
}

// Free room over the scene for the panels a user opens there, clear of the obstacles: boxes
// {left, top, right, bottom} in CSS px of the scene; a corner is "left" or "right", at the top.

// CSS px the panels over the scene keep from the scene's edges, the groups, the title's letters
// and each other.
export const PanelClearance = 8;

function overlap(a, b, clearance) {
  return a.left < b.right + clearance && b.left < a.right + clearance &&
         a.top < b.bottom + clearance && b.top < a.bottom + clearance;
}

// Room enough to read a panel's heading and a few rows, scrolling to the rest.
export const ReadablePanel = {width: 160, height: 64};

export function readable(box) {
  return box.right - box.left >= ReadablePanel.width &&
         box.bottom - box.top >= ReadablePanel.height;
}

// A box of size at the top of room, on the corner's side, no larger than the room; or null.
export function clipped(room, size, corner) {
  if (!room)
    return null;
  const width = Math.min(size.width, room.right - room.left);
  const left = corner === "right" ? room.right - width : room.left;
  return {left, top: room.top, right: left + width,
          bottom: room.top + Math.min(size.height, room.bottom - room.top)};
}

// Every box inside the scene that lies clear of the obstacles, bounded on each side by the
// scene's edge or an obstacle's: a free room is never larger than one of these.
function freeRooms(obstacles, scene) {
  const c = PanelClearance;
  const lefts = [c, ...obstacles.map((o) => o.right + c)];
  const rights = [scene.width - c, ...obstacles.map((o) => o.left - c)];
  const tops = [c, ...obstacles.map((o) => o.bottom + c)];
  const bottoms = [scene.height - c, ...obstacles.map((o) => o.top - c)];
  const rooms = [];
  for (const left of lefts) {
    for (const right of rights) {
      if (right <= left || left < c || right > scene.width - c)
        continue;
      for (const top of tops) {
        for (const bottom of bottoms) {
          if (bottom <= top || top < c || bottom > scene.height - c)
            continue;
          const room = {left, top, right, bottom};
          if (!obstacles.some((o) => overlap(room, o, c)))
            rooms.push(room);
        }
      }
    }
  }
  return rooms;
}

function distanceFromCorner(box, corner, scene) {
  const left = corner === "right" ? scene.width - PanelClearance - (box.right - box.left)
                                  : PanelClearance;
  return Math.abs(box.left - left) + Math.abs(box.top - PanelClearance);
}

// The place nearest the corner where a box of size lies whole and clear (and as `wanted` asks),
// or null.
export function wholeSpot(size, corner, obstacles, scene, wanted = () => true) {
  const spots = freeRooms(obstacles, scene)
      .filter((room) => room.right - room.left >= size.width && room.bottom - room.top >= size.height)
      .map((room) => clipped(room, size, corner))
      .filter(wanted);
  spots.sort((a, b) => distanceFromCorner(a, corner, scene) - distanceFromCorner(b, corner, scene));
  return spots[0] ?? null;
}

// The free room that shows most of a box of size (placed in it as `wanted` asks), the nearer to
// the corner of two that show as much; or null.
export function roomiestRoom(size, corner, obstacles, scene, wanted = () => true) {
  const shown = (room) => Math.min(size.width, room.right - room.left) *
                          Math.min(size.height, room.bottom - room.top);
  const ranked = freeRooms(obstacles, scene)
      .filter((room) => wanted(clipped(room, size, corner)))
      .map((room) => ({room, shown: shown(room),
                       distance: distanceFromCorner(clipped(room, size, corner), corner, scene)}));
  ranked.sort((a, b) => b.shown - a.shown || a.distance - b.distance);
  return ranked[0]?.room ?? null;
}

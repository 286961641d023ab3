// The scene: the canvas the module draws into, its backing store following the page's size and
// the screen's pixel ratio, the frames (the window's expose and the timer's ticks), the presses
// that move the launch point, and the last frame read back for the tests.

import {guarded, program} from "./program.js";

export const canvas = document.getElementById("scene");

// The backing store's device pixels per CSS pixel: the screen's own, but no more than 2. Beyond
// 2 no eye at a phone's distance sees finer sparks, while the pixels to fill grow with the
// square (the flame's blended discs grow with the scene's height in device pixels, the
// projection keeping its vertical angle of view, and cover pixels by that height squared). The
// browser enlarges the picture to the screen, as it does any image. A phone held upright keeps
// the 2 since its scene is held to a part of the screen (page/layout.js), and so is no taller in
// device pixels than a desktop window's.
export const MaxBackingRatio = 2;

// ratio: the backing store's device pixels per CSS pixel, which every place on the page maps
// through; drawRatio: the device pixels per logical pixel the module draws at (textRatio).
export let sceneSize = {width: 0, height: 0, ratio: 0, drawRatio: 0};
let ticksRun = 0;
let lastTickAt = null;  // performance.now() when the last tick was run
const tickListeners = [];
const frameListeners = [];

// A scene is never larger than the view, so the backing store never holds more pixels than the
// screen shows of it.
export function backingRatio() {
  return Math.min(window.devicePixelRatio || 1, MaxBackingRatio);
}

// The canvas's size in device pixels: CSS size x ratio, rounded as the desktop rounds its
// window's size. At a fractional ratio the browser snaps the canvas's edges to device pixels,
// which only its layout tells (ResizeObserver's device-pixel-content-box): that size is used
// once known, and a change of it is followed as a resize is. Below the screen's own ratio (a
// cap) the screen's device pixels are not the backing store's, and the CSS size is scaled
// instead.
export function measureScene() {
  const rect = canvas.getBoundingClientRect();
  const ratio = backingRatio();
  return withDrawRatio(
    {width: Math.round(rect.width * ratio), height: Math.round(rect.height * ratio), ratio});
}

// A scene too small for the title and the captions at the backing store's ratio (a phone's, the
// guide's narrow frames) is drawn as the desktop draws a larger window: at a smaller ratio of
// device to logical pixels, so that it holds more logical pixels than CSS ones, its letters
// smaller beside the same particles. The backing store keeps its device pixels, so the cost
// stays, and a press, the keyboard's cursor, a pick and a pixel's story stay in device pixels,
// mapped to the page through the backing store's ratio alone. The module chooses the ratio
// (FunkTextRatio); before the scene is made it is the backing store's. Only where the layout
// says (page/layout.js): a page with a mouse is the desktop's window, resizable, and draws what
// the desktop draws at its size.
let textsKeptWhole = () => false;
export function keepTextsWholeWhere(predicate) {
  textsKeptWhole = predicate;
}

function withDrawRatio(size) {
  const drawRatio = program.api === null || !textsKeptWhole()
    ? size.ratio
    : program.api.textRatio(size.width, size.height, size.ratio);
  return {...size, drawRatio};
}

export let laidOutSize = null;
export const firstLayout = new Promise((resolve) => {
  const observer = new ResizeObserver((entries) => {
    const box = entries[0].devicePixelContentBoxSize?.[0];
    if (box && box.inlineSize > 0 && box.blockSize > 0) {
      const measured = measureScene();
      const capped = measured.ratio < (window.devicePixelRatio || 1);
      laidOutSize = capped ? measured
                           : withDrawRatio({width: box.inlineSize, height: box.blockSize,
                                            ratio: measured.ratio});
      if (program.api !== null)
        followSceneSize(laidOutSize);
    }
    resolve();
  });
  try {
    observer.observe(canvas, {box: "device-pixel-content-box"});
  } catch {
    observer.observe(canvas);
  }
});

// Puts an absolutely placed element over the scene's point (x, y), CSS px from its top left,
// from where the scene is on screen, not from its place in the flow: a held scene stays in sight
// while the page scrolls under it (page.css). Placed again with each frame (the scene's size may
// change, a resize, a turn) and each scroll, at the point place() gives; where it gives null,
// the element is left where it is.
export function keepOverScene(element, place) {
  const follow = () => {
    const point = place();
    if (point === null)
      return;
    const scene = canvas.getBoundingClientRect();
    const holder = element.offsetParent ?? document.documentElement;
    const area = holder.getBoundingClientRect();
    element.style.left = `${scene.left - area.left - holder.clientLeft + point.x}px`;
    element.style.top = `${scene.top - area.top - holder.clientTop + point.y}px`;
  };
  onFrame(follow);
  window.addEventListener("scroll", follow, {passive: true});
  return follow;
}

export function sizeBackingStore(size) {
  canvas.width = size.width;
  canvas.height = size.height;
  sceneSize = size;
}

// fn(ticksRun) is called before each tick, with the ticks run so far.
export function onTick(fn) {
  tickListeners.push(fn);
}

// fn() is called after each frame drawn.
export function onFrame(fn) {
  frameListeners.push(fn);
}

function afterFrame() {
  for (const listener of frameListeners)
    listener();
}

export const paint = guarded(() => {
  program.api.paint();
  afterFrame();
});

export const tick = guarded(() => {
  for (const listener of tickListeners)
    listener(ticksRun);
  if (program.stopped)
    return;
  program.api.tick();
  ++ticksRun;
  lastTickAt = performance.now();
  afterFrame();
});

// The frame of an earlier tick drawn again by a replay: the ticks run are that tick's, and what
// follows each frame follows this one.
export function showReplayedFrame(ticks) {
  ticksRun = ticks;
  afterFrame();
}

// The ticks run so far and when the last one ran (performance.now(), null before the first).
export function tickRecord() {
  return {ticks: ticksRun, at: lastTickAt};
}

// A resized window or a new device pixel ratio: the backing store follows, a frame is drawn.
export const followSceneSize = guarded((size = measureScene()) => {
  if (size.width === sceneSize.width && size.height === sceneSize.height &&
      size.ratio === sceneSize.ratio && size.drawRatio === sceneSize.drawRatio)
    return;
  sizeBackingStore(size);
  program.api.resize(size.width, size.height, size.drawRatio);
  paint();
});

export function watchPixelRatio() {
  const query = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
  query.addEventListener("change", () => {
    followSceneSize();
    watchPixelRatio();
  }, {once: true});
}

// A press at a place of the page (CSS px from the view's top left), at the scene's device pixel
// there: the launch point goes where the program's rule puts it.
export const pressAt = guarded((clientX, clientY) => {
  const rect = canvas.getBoundingClientRect();
  const ratio = sceneSize.ratio;
  const x = Math.floor((clientX - rect.left) * ratio), y = Math.floor((clientY - rect.top) * ratio);
  if (!pressTakers.some((take) => take(x, y))) {
    program.api.press(x, y);
    for (const listener of pressListeners)
      listener(x, y, ticksRun);
  }
});

// fn(x, y, ticksRun) is called after each press that moved the launch point.
const pressListeners = [];
export function onPress(fn) {
  pressListeners.push(fn);
}

// fn(x, y) may take a press (scene device pixels from the top left) instead of the launch
// point, answering true: following a particle picks with it (page/follow.js), and while the
// frame's calls are shown a pixel is picked for its story (page/story.js). The one given last
// is asked first: the stepper, wired after following, stands over it.
const pressTakers = [];
export function pressInstead(fn) {
  pressTakers.unshift(fn);
}

// A press on the scene at device pixel (x, y) from its top left, through the canvas's own
// handler, as a mouse gives it. A press outside the scene is one no user could make, and is
// left out, saying so.
export function pressScene(x, y) {
  if (x < 0 || y < 0 || x >= sceneSize.width || y >= sceneSize.height) {
    console.warn(`press=${x},${y} lies outside the scene of ` +
                 `${sceneSize.width} x ${sceneSize.height} device pixels; left out`);
    return;
  }
  const rect = canvas.getBoundingClientRect();
  const ratio = sceneSize.ratio;
  canvas.dispatchEvent(new MouseEvent("mousedown", {
    clientX: rect.left + (x + 0.5) / ratio, clientY: rect.top + (y + 0.5) / ratio,
    bubbles: true}));
}

// Any button's press moves the launch point, at the device pixel under the pointer. A finger
// presses when it is lifted without having scrolled the page (the browser cancels the pointer of
// a swipe), so that scrolling down to the groups moves nothing; the mouse events a browser makes
// up after a tap are left to that.
export function wireScene() {
  canvas.addEventListener("mousedown", (event) => {
    if (!event.sourceCapabilities?.firesTouchEvents)
      pressAt(event.clientX, event.clientY);
  });
  const touches = new Set();
  canvas.addEventListener("pointerdown", (event) => {
    if (event.pointerType === "touch")
      touches.add(event.pointerId);
  });
  canvas.addEventListener("pointercancel", (event) => touches.delete(event.pointerId));
  canvas.addEventListener("pointerup", (event) => {
    if (touches.delete(event.pointerId))
      pressAt(event.clientX, event.clientY);
  });
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
}

// The last frame: {width, height, rgbaBase64}, RGBA rows from the top, in device pixels.
export function readFrame() {
  if (program.stopped || !program.api)
    return null;
  const address = program.api.readFrame();
  if (address === 0)
    return null;
  const {width, height} = sceneSize;
  const rowBytes = width * 4;
  const pixels = program.module.HEAPU8.subarray(address, address + rowBytes * height);
  // The module gives rows from the bottom, as OpenGL counts them.
  let binary = "";
  for (let row = height - 1; row >= 0; --row) {
    const line = pixels.subarray(row * rowBytes, (row + 1) * rowBytes);
    for (let i = 0; i < line.length; i += 0x8000)
      binary += String.fromCharCode.apply(null, line.subarray(i, i + 0x8000));
  }
  return {width, height, rgbaBase64: btoa(binary)};
}

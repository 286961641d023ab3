// The browser edition's page: the desktop window's menu, timer and control groups, wired to the
// program compiled to WebAssembly (funkenreigen.js, which defines createFunkenreigen). The
// controls tell the module what a user did, as the desktop's handlers do; the module keeps every
// setting and draws every frame. Each job has a module of its own under page/: the module's
// binding (program), the scene, the groups' layout, the controls, the keyboard, the scene's
// description, the address, the frame's calls stepped through and a pixel's story, the timer and the notice that stands in the scene's place once the
// program stops.
//
// The page offers
//   window.funkenreigen.ready        a promise: true once the program runs, false when it
//                                    cannot (no WebGL 2, the module failed to load);
//   window.funkenreigen.tick(n)      n timer ticks, each drawing its frame, at once;
//   window.funkenreigen.paint()      one frame, as the window's expose draws it;
//   window.funkenreigen.readFrame()  the last frame: {width, height, rgbaBase64}, RGBA rows
//                                    from the top, in device pixels. Call it in the same script
//                                    as the tick or paint that drew the frame: once the browser
//                                    has shown the canvas it clears it;
//   window.funkenreigen.ticks()      {ticks, at, beats}: the ticks run so far, the
//                                    performance.now() of the last, and the timer's beats
//                                    (paused, it beats without ticking).

import {applyInputs, chooseSeed, embedded, keepAddress, openLoggedRun, readAddress, refusal,
        runRefusal, timerOn, writeAddress} from "./page/address.js";
import {fillControls, wireControls} from "./page/controls.js";
import {updateDescription, wireDescription} from "./page/description.js";
import {followSlot, startFollow, wireFollow} from "./page/follow.js";
import {wireKeyboard} from "./page/keyboard.js";
import {wireLife} from "./page/life.js";
import {coarsePointer, isNarrow, layOutPage} from "./page/layout.js";
import {LoadFailedMessage, NoWebGLMessage} from "./page/notice.js";
import {pause, setPace, wirePace} from "./page/pace.js";
import {bindModule, FailedMessage, program, stop} from "./page/program.js";
import {setRegistryValue, startRegistry, wireRegistry} from "./page/registry.js";
import {showReplayed, wireReplay} from "./page/replay.js";
import {canvas, firstLayout, followSceneSize, laidOutSize, measureScene, paint, readFrame,
        sizeBackingStore, tick, tickRecord, watchPixelRatio, wireScene} from "./page/scene.js";
import {startStepper, wireStepper} from "./page/stepper.js";
import {pickPixel, wireStory} from "./page/story.js";
import {startTimer, timerBeats} from "./page/timer.js";

function start(instance) {
  bindModule(instance);
  fillControls();
  const inputs = readAddress();
  if (inputs.refusal !== undefined) {
    const {message, link} = refusal(inputs.refusal);
    stop(message, link);
    return false;
  }
  layOutPage();
  // The layout may just have moved or sized the scene: its size is measured anew then.
  const size = embedded || isNarrow() ? measureScene() : laidOutSize ?? measureScene();
  sizeBackingStore(size);
  if (!program.api.start(size.width, size.height, size.ratio, chooseSeed(inputs))) {
    stop(NoWebGLMessage);
    return false;
  }
  const relayOut = () => {
    layOutPage();
    followSceneSize();
  };
  // Laid out before the scene was made, the desktop's layout could not yet ask what its groups
  // must leave clear of the scene.
  relayOut();
  // The registry's panel, when the embedded form asks for it, is filled from the flame made
  // just now, and takes its size.
  if (startRegistry())
    relayOut();
  window.addEventListener("resize", relayOut);
  coarsePointer.addEventListener("change", relayOut);
  watchPixelRatio();
  keepAddress();
  // An example's ticks have drawn their frames; otherwise the window's first expose.
  // As the picture tool takes them: the registry's values and the followed particle before the
  // example's ticks, so that the flame runs on those values and the trail shows those ticks;
  // the address has already been checked, so no value is refused here.
  let ticked = applyInputs(inputs, () => {
    for (const [name, value] of inputs.registry ?? [])
      setRegistryValue(name, value);
    if (inputs.follow !== undefined)
      followSlot(inputs.follow);
  });
  // A run the address carries whole: its frame is drawn by the replay.
  const openedRun = openLoggedRun();
  if (openedRun === false) {
    const {message, link} = runRefusal();
    stop(message, link);
    return false;
  }
  if (openedRun) {
    showReplayed();
    ticked = true;
  }
  if (inputs.pace !== undefined)
    setPace(inputs.pace);
  if (inputs.paused)
    pause();
  startFollow();
  startStepper(inputs.calls);
  if (inputs.pixel !== undefined)
    pickPixel(inputs.pixel.x, inputs.pixel.y);
  // The embedded form's record panel now holds the followed particle's rows: its size again.
  if (embedded)
    relayOut();
  updateDescription();
  writeAddress();
  if (timerOn) {
    if (!ticked)
      paint();
    startTimer(tick);
  }
  return !program.stopped;
}

function startGuarded(instance) {
  try {
    return start(instance);
  } catch (error) {
    console.error(error);
    stop(FailedMessage);
    return false;
  }
}

wireControls();
wireScene();
wireKeyboard();
wireDescription();
wirePace();
wireRegistry();
wireFollow();
wireLife();
wireStepper();
wireStory();
wireReplay();
const loaded = typeof createFunkenreigen === "function"
                   ? createFunkenreigen({canvas})
                   : Promise.reject(new Error("funkenreigen.js did not load"));
const ready = Promise.all([loaded, firstLayout])
                  .then(([instance]) => startGuarded(instance), (error) => {
                    console.error(error);
                    stop(LoadFailedMessage);
                    return false;
                  })
                  .then((running) => running === true);

window.funkenreigen = {
  ready,
  tick(n = 1) {
    for (let i = 0; i < n && !program.stopped; ++i)
      tick();
  },
  paint() {
    paint();
  },
  readFrame,
  ticks() {
    return {...tickRecord(), beats: timerBeats()};
  },
};

// The program compiled to WebAssembly, as the page calls it: its functions bound once it runs,
// its memory lent for texts and answers, and its end (ended, failed or never started), after
// which nothing more is drawn or done.

const FailedMessage = "Funkenreigen ist auf einen Fehler gestoßen und angehalten.";

export const program = {
  api: null,       // the module's functions, once it runs
  module: null,
  stopped: false,
};

const stopListeners = [];

// fn(message, link) is called once when the program stops, to show what stands in its place.
export function onStop(fn) {
  stopListeners.push(fn);
}

export function bindModule(instance) {
  const wrap = (name, result, args) => instance.cwrap(name, result, args);
  program.module = instance;
  program.api = {
    start: wrap("FunkStart", "number", ["number", "number", "number", "string"]),
    resize: wrap("FunkResize", null, ["number", "number", "number"]),
    paint: wrap("FunkPaint", null, []),
    tick: wrap("FunkTick", null, []),
    menu: wrap("FunkMenu", null, ["number"]),
    press: wrap("FunkPress", null, ["number", "number"]),
    motionChoice: wrap("FunkMotionChoice", null, ["number"]),
    projectionChoice: wrap("FunkProjectionChoice", null, ["number"]),
    viewpointChoice: wrap("FunkViewpointChoice", null, ["number"]),
    axesClicked: wrap("FunkAxesClicked", "number", []),
    motionClicked: wrap("FunkMotionClicked", null, []),
    colourScheme: wrap("FunkColourScheme", null, ["number"]),
    spin: wrap("FunkSpin", null, ["string", "number", "number"]),
    spinStep: wrap("FunkSpinStep", "number", ["number", "number", "number"]),
    spinInForce: wrap("FunkSpinInForce", "number", ["string", "number", "number"]),
    sparksInPlay: wrap("FunkSparksInPlay", "number", []),
    panelControls: wrap("FunkPanelControls", "string", []),
    fireworksPanelShown: wrap("FunkFireworksPanelShown", "number", []),
    activeExample: wrap("FunkActiveExample", "number", []),
    launchPoint: wrap("FunkLaunchPoint", null, ["number"]),
    panelLayout: wrap("FunkPanelLayout", null, ["number", "number", "number"]),
    sideBySideSize: wrap("FunkSideBySideSize", null, ["number"]),
    titleBox: wrap("FunkTitleBox", "number", ["number"]),
    captionBox: wrap("FunkCaptionBox", "number", ["number"]),
    panelLayoutLeavesSceneClear: wrap("FunkPanelLayoutLeavesSceneClear", "number",
                                      ["number", "number", "number", "number", "number"]),
    textBoxes: wrap("FunkTextBoxes", "number", ["number", "number"]),
    textRatio: wrap("FunkTextRatio", "number", ["number", "number", "number"]),
    readFrame: wrap("FunkReadFrame", "number", []),
    readAddress: wrap("FunkReadAddress", "string", ["string"]),
    addressWords: wrap("FunkAddressWords", "string", []),
    setPaused: wrap("FunkSetPaused", null, ["number"]),
    fireRegistry: wrap("FunkFireRegistry", "string", []),
    setFireParameter: wrap("FunkSetFireParameter", "string", ["string", "string"]),
    resetFireRegistry: wrap("FunkResetFireRegistry", null, []),
    pick: wrap("FunkPick", "number", ["number", "number", "number"]),
    followSlot: wrap("FunkFollowSlot", "number", ["number"]),
    unfollow: wrap("FunkUnfollow", null, []),
    followed: wrap("FunkFollowed", "string", []),
    followedLife: wrap("FunkFollowedLife", "string", []),
    particleRecordRows: wrap("FunkParticleRecordRows", "string", []),
    replayTo: wrap("FunkReplayTo", "number", ["number"]),
    replayRange: wrap("FunkReplayRange", null, ["number"]),
    controlsGiven: wrap("FunkControlsGiven", "string", []),
    inputLog: wrap("FunkInputLog", "string", []),
    inputLogNeeded: wrap("FunkInputLogNeeded", "number", []),
    loadInputLog: wrap("FunkLoadInputLog", "number", ["string"]),
  };
}

// The panels' table (FunkPanelControls): every control's row, in the desktop's order.
let panelRows = null;
export function panelTable() {
  panelRows ??= JSON.parse(program.api.panelControls()).controls;
  return panelRows;
}

// Runs fn with size bytes of the module's memory, freed afterwards.
export function withBuffer(size, fn) {
  const {module} = program;
  const address = module._malloc(size);
  try {
    return fn(address);
  } finally {
    module._free(address);
  }
}

// Runs fn with text written into the module's memory as UTF-16, the spin edit's own string.
export function withUtf16(text, fn) {
  const size = (text.length + 1) * 2;
  return withBuffer(size, (address) => {
    program.module.stringToUTF16(text, address, size);
    return fn(address, text.length);
  });
}

export function int32sAt(address, count) {
  return Array.from(new Int32Array(program.module.HEAPU8.buffer, address, count));
}

// The launch point: {x, y} in scene device pixels from the top left.
export function readLaunchPoint() {
  const [x, y] = withBuffer(2 * 4, (address) => {
    program.api.launchPoint(address);
    return int32sAt(address, 2);
  });
  return {x, y};
}

export function stop(message, link = null) {
  if (program.stopped)
    return;
  program.stopped = true;
  for (const listener of stopListeners)
    listener(message, link);
}

// A fault in the program stops it, as the window's report does; the reason goes to the console.
// Before the program runs, and after it stopped, nothing is done.
export function guarded(fn) {
  return (...args) => {
    if (program.stopped || program.api === null)
      return undefined;
    try {
      return fn(...args);
    } catch (error) {
      console.error(error);
      stop(FailedMessage);
      return undefined;
    }
  };
}

export {FailedMessage};

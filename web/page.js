// The browser edition's page: the desktop window's menu, timer and control panels, wired to the
// program compiled to WebAssembly (funkenreigen.js, which defines createFunkenreigen). The
// controls tell the module what a user did, as the desktop's handlers do; the module keeps every
// setting and draws every frame.
//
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
//                  count, the tool's --fire-discs; not a control of the desktop window);
//   ?timer=off     for the tests: no 100 ms timer and no frame at load but the example's ticks:
//                  frames are drawn only when asked for through window.funkenreigen (a resize
//                  still draws one, as on the desktop).
// The page offers
//   window.funkenreigen.ready        a promise: true once the program runs, false when it
//                                    cannot (no WebGL 2, the module failed to load);
//   window.funkenreigen.tick(n)      n timer ticks, each drawing its frame, at once;
//   window.funkenreigen.paint()      one frame, as the window's expose draws it;
//   window.funkenreigen.readFrame()  the last frame: {width, height, rgbaBase64}, RGBA rows
//                                    from the top, in device pixels. Call it in the same script
//                                    as the tick or paint that drew the frame: once the browser
//                                    has shown the canvas it clears it.
"use strict";

(() => {
  const TickInterval = 100;  // ms, the desktop's timer
  // The desktop's radio group column: below the caption, inside the frame; the items share the
  // height evenly, the first ones taking the pixels left over.
  const RadioCaptionHeight = 21;
  const RadioFrameWidth = 3;

  const NoWebGLMessage = "Dieser Browser kann kein WebGL 2 darstellen; Funkenreigen braucht es.";
  const LoadFailedMessage = "Funkenreigen konnte nicht geladen werden; bitte die Seite neu laden.";
  const FailedMessage = "Funkenreigen ist auf einen Fehler gestoßen und angehalten.";
  const EndedMessage = "Funkenreigen ist beendet; die Seite neu laden startet es wieder.";
  const RefusedMessage = "Diese Adresse nimmt Funkenreigen nicht an: ";
  const StartWithoutAddress = "ohne ihre Angaben starten";

  // The page's own parameters; every other one is an input of the program's table.
  const PageParameters = new Set(["timer", "embed"]);
  // The groups the embedded form may show, by the names its address gives them.
  const EmbeddableGroups = {
    values: "Panel2", fireworks: "Panel5", projection: "RadioGroup2", viewpoint: "RadioGroup3",
    motion: "RadioGroup1", view: "Panel1", discs: "DiscPanel",
  };
  const EmbedGap = 8;  // CSS px between the scene and the groups, and between groups
  const ExampleCommands = ["", "Fontaene", "Feuer", "Feuerwerk"];  // by FunkMenu's number

  const params = new URLSearchParams(location.search);
  const timerOn = params.get("timer") !== "off";
  const embedded = params.has("embed");
  const embeddedGroupNames = (params.get("embed") ?? "").split(",").filter((name) => name);
  if (embedded)
    document.body.classList.add("embedded");

  const canvas = document.getElementById("scene");
  const clientArea = document.getElementById("ClientArea");
  const notice = document.getElementById("Notice");
  const fireworksPanel = document.getElementById("Panel5");

  let api = null;       // the module's functions, once it runs
  let module = null;
  let timer = null;
  let stopped = false;  // ended, failed or never started: nothing more is drawn
  let sceneSize = {width: 0, height: 0, ratio: 0};
  let ticksRun = 0;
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
  function readAddress() {
    const answer = JSON.parse(module.ccall("FunkReadAddress", "string", ["string"],
                                           [programAddress()]));
    if (answer.refusal !== undefined)
      return answer;
    const unknown = embeddedGroupNames.filter((name) => !(name in EmbeddableGroups));
    if (unknown.length > 0)
      return {refusal: `embed '${unknown[0]}' is not one of ` +
                       `${Object.keys(EmbeddableGroups).join(", ")}`};
    return answer.inputs;
  }

  function bindModule(instance) {
    const wrap = (name, result, args) => instance.cwrap(name, result, args);
    return {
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
      spin: wrap("FunkSpin", null, ["number", "number", "number"]),
      spinStep: wrap("FunkSpinStep", "number", ["number", "number", "number"]),
      fireworksPanelShown: wrap("FunkFireworksPanelShown", "number", []),
      panelLayout: wrap("FunkPanelLayout", null, ["number", "number", "number"]),
      readFrame: wrap("FunkReadFrame", "number", []),
    };
  }

  // Runs fn with size bytes of the module's memory, freed afterwards.
  function withBuffer(size, fn) {
    const address = module._malloc(size);
    try {
      return fn(address);
    } finally {
      module._free(address);
    }
  }

  // Runs fn with text written into the module's memory as UTF-16, the spin edit's own string.
  function withUtf16(text, fn) {
    const size = (text.length + 1) * 2;
    return withBuffer(size, (address) => {
      module.stringToUTF16(text, address, size);
      return fn(address, text.length);
    });
  }

  function int32sAt(address, count) {
    return Array.from(new Int32Array(module.HEAPU8.buffer, address, count));
  }

  // ---- What the page shows instead of the scene ----

  function stop(message, link = null) {
    stopped = true;
    if (timer !== null)
      clearInterval(timer);
    timer = null;
    notice.textContent = message;
    if (link !== null) {
      const anchor = document.createElement("a");
      anchor.href = link.href;
      anchor.textContent = link.text;
      notice.append(" (", anchor, ")");
    }
    notice.hidden = false;
    canvas.hidden = true;
    for (const group of clientArea.querySelectorAll(".group"))
      group.hidden = true;
    for (const command of document.querySelectorAll("#MenuBar button"))
      command.disabled = true;
  }

  // A fault in the program stops it, as the window's report does; the reason goes to the console.
  // Before the program runs, and after it stopped, nothing is done.
  function guarded(fn) {
    return (...args) => {
      if (stopped || api === null)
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

  // ---- The scene ----

  // The backing store's device pixels per CSS pixel: the screen's own, but no more than 2. Beyond
  // 2 no eye at a phone's distance sees finer sparks, while the pixels to fill grow with the
  // square: a phone at 3 would draw 2.25 times the pixels of the same scene at 2 (390 x 844 at 3
  // is 2.9 megapixels, more than a 1280 x 800 desktop's 1.0; at 2 it is 1.3). The browser
  // enlarges the picture to the screen, as it does any image.
  const MaxBackingRatio = 2;

  function backingRatio() {
    return Math.min(window.devicePixelRatio || 1, MaxBackingRatio);
  }

  // The canvas's size in device pixels: CSS size x ratio, rounded as the desktop rounds its
  // window's size. At a fractional ratio the browser snaps the canvas's edges to device pixels,
  // which only its layout tells (ResizeObserver's device-pixel-content-box): that size is used
  // once known, and a change of it is followed as a resize is. Above the cap the screen's
  // device pixels are not the backing store's, and the CSS size is scaled instead.
  function measureScene() {
    const ratio = backingRatio();
    const rect = canvas.getBoundingClientRect();
    return {width: Math.round(rect.width * ratio), height: Math.round(rect.height * ratio), ratio};
  }

  let laidOutSize = null;
  const firstLayout = new Promise((resolve) => {
    const observer = new ResizeObserver((entries) => {
      const box = entries[0].devicePixelContentBoxSize?.[0];
      const capped = (window.devicePixelRatio || 1) > MaxBackingRatio;
      if (box && box.inlineSize > 0 && box.blockSize > 0) {
        laidOutSize = capped ? measureScene()
                             : {width: box.inlineSize, height: box.blockSize,
                                ratio: backingRatio()};
        if (api !== null)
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

  function sizeBackingStore(size) {
    canvas.width = size.width;
    canvas.height = size.height;
    sceneSize = size;
  }

  // The fireworks' panel is shown and enabled exactly while the fireworks are drawn.
  function afterFrame() {
    const shown = api.fireworksPanelShown() !== 0;
    fireworksPanel.hidden = !shown;
    fireworksPanel.disabled = !shown;
  }

  const paint = guarded(() => {
    api.paint();
    afterFrame();
  });

  // A tick; the address's presses due before it are made first, as the picture tool makes them.
  const tick = guarded(() => {
    const due = pendingPresses.filter((press) => press.ticks === ticksRun);
    pendingPresses = pendingPresses.filter((press) => press.ticks !== ticksRun);
    for (const press of due)
      pressScene(press.x, press.y);
    api.tick();
    ++ticksRun;
    afterFrame();
  });

  // A resized window or a new device pixel ratio: the backing store follows, a frame is drawn.
  const followSceneSize = guarded((size = measureScene()) => {
    if (size.width === sceneSize.width && size.height === sceneSize.height &&
        size.ratio === sceneSize.ratio)
      return;
    sizeBackingStore(size);
    api.resize(size.width, size.height, size.ratio);
    paint();
  });

  function watchPixelRatio() {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    query.addEventListener("change", () => {
      followSceneSize();
      watchPixelRatio();
    }, {once: true});
  }

  // ---- The control groups ----

  // The order of FunkPanelLayout's answer.
  const GroupNames = ["Panel1", "Panel2", "Panel5", "RadioGroup1", "RadioGroup2", "RadioGroup3"];

  // The desktop's rule lays its groups side by side only from this size on (CSS px of the
  // page): the fireworks' panel ends 619 px from the left, the value panel starts 218 px from
  // the right, 10 px apart; the highest column starts 341 px above the bottom. A page smaller
  // than that, or one used with a finger, gets the narrow layout.
  const WideLayoutMinWidth = 619 + 10 + 218;
  const WideLayoutMinHeight = 341 + 19;
  const coarsePointer = matchMedia("(pointer: coarse)");

  function wideLayoutFits() {
    return !coarsePointer.matches && window.innerWidth >= WideLayoutMinWidth &&
           window.innerHeight >= WideLayoutMinHeight;
  }

  // The groups laid out for the page's size as it is now; called on every resize and turn, so
  // that no group is ever left out of reach where an earlier size put it.
  function layOutPage() {
    if (embedded) {
      layOutEmbedded();
      return;
    }
    const wide = wideLayoutFits();
    document.documentElement.classList.toggle("narrow", !wide);
    if (wide) {
      canvas.style.height = "";
      layOutGroups();
    } else {
      layOutNarrow();
    }
  }

  // The scene fills the first screen below the menu; the groups follow it in the document's
  // flow (page.css), so their inline places are dropped.
  function layOutNarrow() {
    const menu = document.getElementById("MenuBar");
    canvas.style.height = `${Math.max(0, window.innerHeight - menu.offsetHeight)}px`;
    for (const element of clientArea.querySelectorAll(".group, .radio-group > label")) {
      for (const property of ["left", "top", "width", "height"])
        element.style.removeProperty(property);
    }
  }

  function layOutGroups() {
    const numbers = withBuffer(GroupNames.length * 4 * 4, (address) => {
      api.panelLayout(window.innerWidth, window.innerHeight, address);
      return int32sAt(address, GroupNames.length * 4);
    });
    GroupNames.forEach((name, i) => {
      const [left, top, width, height] = numbers.slice(4 * i, 4 * i + 4);
      Object.assign(document.getElementById(name).style,
                    {left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px`});
    });
    for (const group of document.querySelectorAll(".radio-group"))
      layOutRadioColumn(group);
  }

  // The embedded form: the scene, and the groups asked for at their desktop size in a column at
  // its right, or in a row below it when a column would leave the scene too narrow.
  function layOutEmbedded() {
    const chosen = embeddedGroupNames.map((name) => EmbeddableGroups[name]);
    // The only group no frame shows or hides.
    document.getElementById("DiscPanel").hidden = !chosen.includes("DiscPanel");
    const sizes = groupSizes();
    for (const group of clientArea.querySelectorAll(".group"))
      group.classList.toggle("left-out", !chosen.includes(group.id));
    const width = clientArea.clientWidth, height = clientArea.clientHeight;
    const widest = Math.max(0, ...chosen.map((id) => sizes[id].width));
    const inColumn = widest <= 0.4 * width;
    const rowHeight = Math.max(0, ...chosen.map((id) => sizes[id].height));
    const scene = {left: 0, top: 0,
                   width: chosen.length > 0 && inColumn ? width - widest - EmbedGap : width,
                   height: chosen.length > 0 && !inColumn ? height - rowHeight - EmbedGap : height};
    let left = inColumn ? scene.width + EmbedGap : 0;
    let top = inColumn ? 0 : scene.height + EmbedGap;
    for (const id of chosen) {
      const {width: groupWidth, height: groupHeight} = sizes[id];
      Object.assign(document.getElementById(id).style, {
        left: `${left}px`, top: `${top}px`, width: `${groupWidth}px`, height: `${groupHeight}px`});
      if (inColumn)
        top += groupHeight + EmbedGap;
      else
        left += groupWidth + EmbedGap;
    }
    Object.assign(canvas.style, {position: "absolute", left: `${scene.left}px`,
                                 top: `${scene.top}px`, width: `${scene.width}px`,
                                 height: `${scene.height}px`});
    for (const group of document.querySelectorAll(".radio-group"))
      layOutRadioColumn(group);
  }

  // The desktop's group sizes (its layout rule's), and the disc panel's own (page.css).
  function groupSizes() {
    const sizes = {};
    const numbers = withBuffer(GroupNames.length * 4 * 4, (address) => {
      api.panelLayout(window.innerWidth, window.innerHeight, address);
      return int32sAt(address, GroupNames.length * 4);
    });
    GroupNames.forEach((name, i) => {
      sizes[name] = {width: numbers[4 * i + 2], height: numbers[4 * i + 3]};
    });
    const discs = document.getElementById("DiscPanel");
    sizes.DiscPanel = {width: discs.offsetWidth, height: discs.offsetHeight};
    return sizes;
  }

  function layOutRadioColumn(group) {
    const items = group.querySelectorAll("label");
    const width = group.offsetWidth - 2 * RadioFrameWidth;
    const free = group.offsetHeight - RadioCaptionHeight - RadioFrameWidth;
    const each = Math.floor(free / items.length);
    let top = RadioCaptionHeight;
    items.forEach((item, i) => {
      const height = each + (i < free % items.length ? 1 : 0);
      Object.assign(item.style, {top: `${top}px`, width: `${width}px`, height: `${height}px`});
      top += height;
    });
  }

  // A press at a place of the page (CSS px from the view's top left), as the scene's device
  // pixel there.
  const pressAt = guarded((clientX, clientY) => {
    const rect = canvas.getBoundingClientRect();
    const ratio = sceneSize.ratio;
    api.press(Math.floor((clientX - rect.left) * ratio), Math.floor((clientY - rect.top) * ratio));
  });

  function spinFieldOf(spinEdit) {
    return Number(spinEdit.dataset.field);
  }

  const tellSpin = guarded((field, text) => {
    withUtf16(text, (address, length) => api.spin(field, address, length));
  });

  const stepSpin = guarded((spinEdit, steps) => {
    const input = spinEdit.querySelector("input");
    const value = withUtf16(input.value, (address, length) => api.spinStep(address, length, steps));
    input.value = String(value);
    tellSpin(spinFieldOf(spinEdit), input.value);
  });

  // A spin edit takes any text; every change is told. The arrows, and the arrow and page keys
  // as on the desktop, step the value and write it back.
  function wireSpinEdit(spinEdit) {
    const input = spinEdit.querySelector("input");
    input.spellcheck = false;
    input.autocomplete = "off";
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
    input.addEventListener("input", () => tellSpin(spinFieldOf(spinEdit), input.value));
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

  function wireControls() {
    for (const spinEdit of document.querySelectorAll(".spin-edit"))
      wireSpinEdit(spinEdit);

    for (const command of document.querySelectorAll("#MenuBar button[data-example]")) {
      command.addEventListener("click", guarded(() => {
        api.menu(Number(command.dataset.example));
        // The menu clears the three value fields, as the desktop's does.
        for (const name of ["Wert1", "Wert2", "Wert3"]) {
          const spinEdit = document.getElementById(name);
          spinEdit.querySelector("input").value = "0";
          tellSpin(spinFieldOf(spinEdit), "0");
        }
      }));
    }
    document.getElementById("Ende1").addEventListener("click", () => stop(EndedMessage));

    wireRadioGroup("RadioGroup1", (index) => api.motionChoice(index));
    wireRadioGroup("RadioGroup2", (index) => api.projectionChoice(index));
    wireRadioGroup("RadioGroup3", (index) => api.viewpointChoice(index));
    wireRadioGroup("colours", (index) => api.colourScheme(index));

    const axes = document.querySelector("#CheckBox1 input");
    axes.addEventListener("click", guarded(() => {
      axes.checked = api.axesClicked() !== 0;
    }));
    document.querySelector("#CheckBox2 input")
        .addEventListener("click", guarded(() => api.motionClicked()));

    // Any button's press moves the launch point, at the device pixel under the pointer. A finger
    // presses when it is lifted without having scrolled the page (the browser cancels the
    // pointer of a swipe), so that scrolling down to the groups moves nothing; the mouse events
    // a browser makes up after a tap are left to that.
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

  // ---- The address's inputs, given as a user gives them ----

  function typeIntoSpinEdit(id, value) {
    const input = document.querySelector(`#${id} input`);
    input.value = String(value);
    input.dispatchEvent(new Event("input"));
  }

  // A radio button checked, as a click on it checks it (also in the fireworks' panel, which
  // is disabled until the fireworks are drawn: the picture tool sets it before, too).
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

  // A press on the scene at device pixel (x, y) from its top left, through the canvas's own
  // handler. The address does not know the scene's size: a press outside it is one no user
  // could make, and is left out, saying so.
  function pressScene(x, y) {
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

  const SpinEditOf = {
    "speed": "SpinEdit1", "spark-count": "SpinEdit2", "spark-size": "SpinEdit3",
    "flight-range": "SpinEdit4", "flight-speed": "SpinEdit5",
  };

  // In the picture tool's order: the flame's discs once the scene is made, the panels, the menu
  // command, the value fields typed again (the menu cleared them), then the example's ticks with
  // the presses due at each.
  function applyInputs(inputs) {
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
    if (example === undefined)
      return false;
    if (example.menu > 0) {
      document.getElementById(ExampleCommands[example.menu]).click();
      typeValues();
    }
    for (let i = 0; i < example.ticks && !stopped; ++i)
      tick();
    return true;
  }

  // ---- Start ----

  function readFrame() {
    if (stopped || !api)
      return null;
    const address = api.readFrame();
    if (address === 0)
      return null;
    const {width, height} = sceneSize;
    const rowBytes = width * 4;
    const pixels = module.HEAPU8.subarray(address, address + rowBytes * height);
    // The module gives rows from the bottom, as OpenGL counts them.
    let binary = "";
    for (let row = height - 1; row >= 0; --row) {
      const line = pixels.subarray(row * rowBytes, (row + 1) * rowBytes);
      for (let i = 0; i < line.length; i += 0x8000)
        binary += String.fromCharCode.apply(null, line.subarray(i, i + 0x8000));
    }
    return {width, height, rgbaBase64: btoa(binary)};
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

  function start(instance) {
    module = instance;
    api = bindModule(instance);
    const inputs = readAddress();
    if (inputs.refusal !== undefined) {
      // The page's own parameters stay, but an embed that is itself refused.
      const embedKnown = embeddedGroupNames.every((name) => name in EmbeddableGroups);
      const kept = [...params].filter(([name]) => PageParameters.has(name) &&
                                                  (name !== "embed" || embedKnown));
      const href = location.pathname + (kept.length ? "?" + new URLSearchParams(kept) : "");
      stop(RefusedMessage + inputs.refusal, {href, text: StartWithoutAddress});
      return false;
    }
    layOutPage();
    // The layout may just have moved or sized the scene: its size is measured anew then.
    const size = embedded || document.documentElement.classList.contains("narrow")
                     ? measureScene() : laidOutSize ?? measureScene();
    sizeBackingStore(size);
    if (!api.start(size.width, size.height, size.ratio, inputs.seed ?? null)) {
      stop(NoWebGLMessage);
      return false;
    }
    window.addEventListener("resize", () => {
      layOutPage();
      followSceneSize();
    });
    coarsePointer.addEventListener("change", () => {
      layOutPage();
      followSceneSize();
    });
    watchPixelRatio();
    // An example's ticks have drawn their frames; otherwise the window's first expose.
    const ticked = applyInputs(inputs);
    if (timerOn) {
      if (!ticked)
        paint();
      timer = setInterval(tick, TickInterval);
    }
    return !stopped;
  }

  wireControls();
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
      for (let i = 0; i < n && !stopped; ++i)
        tick();
    },
    paint() {
      paint();
    },
    readFrame,
  };
})();

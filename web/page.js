// The browser edition's page: the desktop window's menu, timer and control panels, wired to the
// program compiled to WebAssembly (funkenreigen.js, which defines createFunkenreigen). The
// controls tell the module what a user did, as the desktop's handlers do; the module keeps every
// setting and draws every frame.
//
// For the tests and the guide's live examples the page reads two address parameters:
//   ?seed=N      the program's random source seeded with N (a whole number from 0 to 2^53)
//                instead of the clock, so that a run can be repeated picture for picture;
//   ?timer=off   no 100 ms timer and no frame at load: frames are drawn only when asked for
//                through window.funkenreigen (a resize still draws one, as on the desktop).
// and offers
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

  const params = new URLSearchParams(location.search);
  const timerOn = params.get("timer") !== "off";
  const seed = readSeed(params.get("seed"));

  const canvas = document.getElementById("scene");
  const clientArea = document.getElementById("ClientArea");
  const notice = document.getElementById("Notice");
  const fireworksPanel = document.getElementById("Panel5");

  let api = null;       // the module's functions, once it runs
  let module = null;
  let timer = null;
  let stopped = false;  // ended, failed or never started: nothing more is drawn
  let sceneSize = {width: 0, height: 0, ratio: 0};

  function readSeed(text) {
    if (text === null)
      return null;
    const value = /^[0-9]{1,16}$/.test(text) ? Number(text) : NaN;
    if (!(value <= 2 ** 53)) {
      console.warn(`seed=${text} is not a whole number from 0 to 2^53; the clock seeds instead`);
      return null;
    }
    return value;
  }

  function bindModule(instance) {
    const wrap = (name, result, args) => instance.cwrap(name, result, args);
    return {
      start: wrap("FunkStart", "number", ["number", "number", "number", "number", "number"]),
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

  function stop(message) {
    stopped = true;
    if (timer !== null)
      clearInterval(timer);
    timer = null;
    notice.textContent = message;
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

  // The canvas's size in device pixels: CSS size x ratio, rounded as the desktop rounds its
  // window's size. At a fractional ratio the browser snaps the canvas's edges to device pixels,
  // which only its layout tells (ResizeObserver's device-pixel-content-box): that size is used
  // once known, and a change of it is followed as a resize is.
  function measureScene() {
    const ratio = window.devicePixelRatio || 1;
    const rect = canvas.getBoundingClientRect();
    return {width: Math.round(rect.width * ratio), height: Math.round(rect.height * ratio), ratio};
  }

  let laidOutSize = null;
  const firstLayout = new Promise((resolve) => {
    const observer = new ResizeObserver((entries) => {
      const box = entries[0].devicePixelContentBoxSize?.[0];
      if (box && box.inlineSize > 0 && box.blockSize > 0) {
        laidOutSize = {width: box.inlineSize, height: box.blockSize,
                       ratio: window.devicePixelRatio || 1};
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

  const tick = guarded(() => {
    api.tick();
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

  // Placed once, from the page's size at load, as the desktop places them at creation.
  function layOutGroups() {
    const names = ["Panel1", "Panel2", "Panel5", "RadioGroup1", "RadioGroup2", "RadioGroup3"];
    const numbers = withBuffer(names.length * 4 * 4, (address) => {
      api.panelLayout(window.innerWidth, window.innerHeight, address);
      return int32sAt(address, names.length * 4);
    });
    names.forEach((name, i) => {
      const [left, top, width, height] = numbers.slice(4 * i, 4 * i + 4);
      Object.assign(document.getElementById(name).style,
                    {left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px`});
    });
    for (const group of document.querySelectorAll(".radio-group"))
      layOutRadioColumn(group);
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

    // Any button's press moves the launch point, at the device pixel under the pointer.
    canvas.addEventListener("mousedown", guarded((event) => {
      const rect = canvas.getBoundingClientRect();
      const ratio = sceneSize.ratio;
      api.press(Math.floor((event.clientX - rect.left) * ratio),
                Math.floor((event.clientY - rect.top) * ratio));
    }));
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());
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
    const size = laidOutSize ?? measureScene();
    sizeBackingStore(size);
    if (!api.start(size.width, size.height, size.ratio, seed === null ? 0 : 1, seed ?? 0)) {
      stop(NoWebGLMessage);
      return false;
    }
    layOutGroups();
    window.addEventListener("resize", () => followSceneSize());
    watchPixelRatio();
    if (timerOn) {
      // The window's first expose, then the timer.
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

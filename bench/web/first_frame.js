// Evaluated before any script of the page (bench_web.py hands it to Chromium for every new
// document): marks when the page's first WebGL frame has been drawn, without the page's help,
// so that the real page and the harness are timed alike. The first draw call's task draws the
// whole frame; the animation frame after it is the one that shows it. window.funkFirstFrame
// then holds milliseconds since navigation start. The wrappers take themselves out at once.
(() => {
  "use strict";
  const proto = WebGL2RenderingContext.prototype;
  const originals = { drawArrays: proto.drawArrays, drawElements: proto.drawElements };
  const mark = function (name) {
    return function (...args) {
      Object.assign(proto, originals);
      requestAnimationFrame(() => { window.funkFirstFrame = performance.now(); });
      return originals[name].apply(this, args);
    };
  };
  proto.drawArrays = mark("drawArrays");
  proto.drawElements = mark("drawElements");
})();

// A live example's frame is as tall as its page asks (its height in the guide's text) or, where
// the program's page lays its groups out taller than that (one below the other on a narrow
// screen), as tall as that page: nothing of it is cut off at the frame's bottom, and the reader
// scrolls the guide, not a frame inside it. The frame only grows, a few times at the most for each
// width, so that a page which overflows whatever height it is given cannot make it grow for ever.
"use strict";

(() => {
  const GrowthsAtOneWidth = 4;
  const fit = (frame) => {
    let width = null, growths = 0;
    const grow = () => {
      const page = frame.contentDocument?.documentElement;
      if (!page)
        return;
      if (frame.clientWidth !== width)
        [width, growths] = [frame.clientWidth, 0];
      if (page.scrollHeight <= frame.clientHeight || growths === GrowthsAtOneWidth)
        return;
      const borders = frame.offsetHeight - frame.clientHeight;
      frame.style.height = `${page.scrollHeight + borders}px`;
      growths += 1;
    };
    const watch = () => {
      const view = frame.contentWindow;
      if (!view || !frame.contentDocument)
        return;
      // The frame's own observer: it sees the sizes of the frame page's elements, the body's
      // children too, which the page may lay out taller once its program runs (the body keeps
      // the frame's height).
      const sizes = new view.ResizeObserver(grow);
      sizes.observe(frame.contentDocument.documentElement);
      const body = frame.contentDocument.body;
      if (body) {
        sizes.observe(body);
        for (const child of body.children)
          sizes.observe(child);
      }
      view.addEventListener("resize", grow);
      grow();
    };
    frame.addEventListener("load", watch);
    if (frame.contentDocument?.readyState === "complete")
      watch();
  };
  const fitAll = () => document.querySelectorAll("iframe.live-example").forEach(fit);
  // The theme announces each page it shows through document$, once it has set the page up.
  if (window.document$)
    window.document$.subscribe(fitAll);
  else
    fitAll();
})();

// A code block or table wider than the text scrolls sideways; a reader without a mouse scrolls it
// with the arrow keys once it can take the focus. The theme makes such a block focusable only
// where the pointer can hover, which leaves out keyboards on touch screens; here every region
// that scrolls takes the focus, whatever the pointer, and gives it back when a wider window stops
// it from scrolling. The theme takes the focus away again as it measures the block (after this
// script, at a time of its own): that is undone as it happens.
"use strict";

(() => {
  const Regions = ".md-typeset pre > code, .md-typeset__scrollwrap";
  const scrolls = (region) =>
    region.scrollWidth > region.clientWidth || region.scrollHeight > region.clientHeight;
  // Changed only when it differs, so that the change it observes itself ends here.
  const focusable = (region) => {
    if (scrolls(region) && region.getAttribute("tabindex") !== "0")
      region.setAttribute("tabindex", "0");
    else if (!scrolls(region) && region.hasAttribute("tabindex"))
      region.removeAttribute("tabindex");
  };
  const sizes = new ResizeObserver((entries) => entries.forEach(({target}) => focusable(target)));
  const focus = new MutationObserver((records) => records.forEach(({target}) => focusable(target)));
  const watch = () => {
    sizes.disconnect();
    focus.disconnect();
    for (const region of document.querySelectorAll(Regions)) {
      focusable(region);
      sizes.observe(region);
      focus.observe(region, {attributes: true, attributeFilter: ["tabindex"]});
    }
  };
  // The theme announces each page it shows through document$, once it has set the page up.
  if (window.document$)
    window.document$.subscribe(watch);
  else
    window.addEventListener("load", watch);
})();

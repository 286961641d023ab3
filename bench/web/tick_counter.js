// Evaluated before any script of the page, on the loads whose ticks are measured: counts in
// window.funkTicks the calls of every 100 ms interval the page sets up, so that the real page's
// own timer is counted as the harness's and the bare page's are, without a hook of its own.
(() => {
  "use strict";
  const setIntervalOriginal = window.setInterval;
  window.funkTicks = 0;
  window.setInterval = function (callback, delay, ...args) {
    if (delay !== 100 || typeof callback !== "function")
      return setIntervalOriginal.call(window, callback, delay, ...args);
    return setIntervalOriginal.call(window, (...callArgs) => {
      ++window.funkTicks;
      return callback(...callArgs);
    }, delay, ...args);
  };
})();

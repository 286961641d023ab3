"""axe-core, the accessibility rules, run in Debian's Chromium on a loaded page and its
same-origin frames, for the browser tests of the page and of the guide's site.

    from axe import audit, failing, report

    browser.get(address)
    violations = audit(browser)
    problems = failing(violations, accepted={"region": "why it stays"})
    self.assertEqual(problems, [], report(problems))

axe-core is the version tests/a11y/package-lock.json pins, installed by scripts/deps.sh into
tests/a11y/node_modules: nothing is fetched while the tests run, and a missing install fails the
test, naming the command that installs it.

axe checks a frame's content only where axe itself runs inside the frame, so its script is put
into the page and into every same-origin frame, once each has loaded. A violation of impact
serious or critical always fails; a moderate or minor one fails unless the test names its rule
with the reason it stays.
"""

import functools
import json
import pathlib

AXE_SCRIPT = (pathlib.Path(__file__).resolve().parent.parent / "a11y" / "node_modules" /
              "axe-core" / "axe.min.js")
LOAD_LIMIT_S = 60
ALWAYS_FAILING = ("serious", "critical")

# Waits until the page and each same-origin frame in it, at any depth, have loaded, then puts
# axe into each that has none yet. A frame of another origin cannot be entered and stays out.
INJECT = """
const [source, done] = [arguments[0], arguments[arguments.length - 1]];
const documents = (win) => {
  const found = [win.document];
  for (const frame of win.document.querySelectorAll('iframe, frame')) {
    // null for a frame of another origin
    if (frame.contentDocument)
      found.push(...documents(frame.contentWindow));
  }
  return found;
};
const injectAll = () => {
  const all = documents(window);
  if (all.some((doc) => doc.readyState !== 'complete' || doc.URL === 'about:blank' &&
                        doc.defaultView.frameElement?.getAttribute('src')))
    return setTimeout(injectAll, 50);
  for (const doc of all) {
    if (doc.defaultView.axe)
      continue;
    const script = doc.createElement('script');
    script.textContent = source;
    (doc.head ?? doc.documentElement).appendChild(script);
  }
  done(all.length);
};
injectAll();
"""

RUN = """
const done = arguments[arguments.length - 1];
axe.run(document, {iframes: true, resultTypes: ['violations']}).then(
  (results) => done(results.violations.map((rule) => ({
    id: rule.id, impact: rule.impact, help: rule.help,
    nodes: rule.nodes.map((node) => ({target: node.target, impact: node.impact,
                                      summary: node.failureSummary}))}))),
  (error) => done({error: String(error)}));
"""


@functools.cache
def axe_source():
    if not AXE_SCRIPT.is_file():
        raise RuntimeError(f"axe-core is not installed ({AXE_SCRIPT} is missing): "
                           "scripts/deps.sh installs it")
    return AXE_SCRIPT.read_text(encoding="utf-8")


def audit(driver):
    """axe's violations on the page `driver` shows and in its same-origin frames: a list of
    {id, impact, help, nodes: [{target, impact, summary}]}, a frame's node targets given as the
    path of selectors from the page down."""
    driver.set_script_timeout(LOAD_LIMIT_S)
    driver.execute_async_script(INJECT, axe_source())
    result = driver.execute_async_script(RUN)
    if isinstance(result, dict):
        raise RuntimeError(f"axe failed: {result['error']}")
    return result


def failing(violations, accepted):
    """The violations a test fails on: each serious or critical one, and each moderate or minor
    one whose rule `accepted` (rule id: the reason it stays) does not name."""
    return [rule for rule in violations
            if rule["impact"] in ALWAYS_FAILING or rule["id"] not in accepted]


def report(violations):
    """The violations as lines a reader can act on: impact, rule, what it asks, and where."""
    lines = []
    for rule in violations:
        lines.append(f"{rule['impact']} {rule['id']}: {rule['help']} "
                     f"({len(rule['nodes'])} nodes)")
        for node in rule["nodes"][:8]:
            lines.append(f"    {json.dumps(node['target'], ensure_ascii=False)}")
    return "\n".join(lines)


def use_phone(driver, width, height):
    """Makes the page area a phone's: width x height CSS px, laid out as a mobile browser lays
    it out (the viewport meta taken, a page without one laid out 980 px wide), at the device
    scale factor Chromium was started with, with touch as the primary pointer (coarse, no hover)."""
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": driver.device_scale,
        "mobile": True})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                           {"enabled": True, "maxTouchPoints": 5})


__all__ = ["audit", "failing", "report", "use_phone"]

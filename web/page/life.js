// The followed particle's life so far, beside its record: a plot of its main quantities against
// the ticks of its life, growing each tick, with the life before it faint behind; and the same
// as a table, every tick of the current life with the record's fields, copied with one action
// as tab-separated text. Both are drawn from the lives the program keeps, tick by tick
// (FunkFollowedLife): the page computes none of the numbers, and whatever runs the ticks again
// refills them.

import {fieldText, particleRecordRows} from "./follow.js";
import {germanFixed, germanNumber} from "./numbers.js";
import {announce} from "./notice.js";
import {embedded} from "./address.js";
import {isNarrow, placeScenePanels} from "./layout.js";
import {program} from "./program.js";

const section = document.getElementById("LifeSection");
const plot = document.getElementById("LifePlot");
const toggles = document.getElementById("LifeToggles");
const plotToggle = document.getElementById("LifePlotToggle");
const tableToggle = document.getElementById("LifeTableToggle");
const tableCopy = document.getElementById("LifeTableCopy");
const tableBox = document.getElementById("LifeTableBox");
const tableHead = document.getElementById("LifeTableHead");
const tableBody = document.getElementById("LifeTableBody");

const SvgSpace = "http://www.w3.org/2000/svg";
const PlotWidth = 440;
const StripHeight = 64;    // one quantity's strip, its axis name above it
const StripGap = 28;       // the next strip's name
const AxisLeft = 58;       // room for the value labels
const AxisRight = 16;      // for a spark: the stretches' colours
const XAxisRoom = 30;      // the ticks' labels and the axis name

// The quantities plotted for each kind of record: the plot's word for it, the record's field
// (and a vector's component) it is read from; its unit is the record panel's for that field.
const Quantities = {
  fountain: [
    {word: "Höhe", field: "Position", component: 1},
    {word: "Geschwindigkeit nach oben", field: "Velocity", component: 1},
  ],
  disc: [
    {word: "Höhe über dem Fuß", field: "Position", component: 1},
    {word: "Radius", field: "Size"},
    {word: "Verbleibende Lebenszeit", field: "Life"},
  ],
  spark: [
    {word: "Anteil des Flugs", field: "Step", per: "StepCount"},
  ],
};

function unitOf(kind, field) {
  const row = particleRecordRows()[kind].find(({fields}) => fields.includes(field));
  return row ? row.unit : "";
}

function quantityName(kind, quantity) {
  if (quantity.per)
    return `${quantity.word}, ${quantity.field} / ${quantity.per}`;
  const component = quantity.component === undefined ? "" : ` (${"xyz"[quantity.component]})`;
  const unit = unitOf(kind, quantity.field);
  return `${quantity.word}, ${quantity.field}${component}${unit ? ` in ${unit}` : ""}`;
}

// The quantity's value in a record, as the program holds it; null where it holds none.
function valueOf(quantity, record) {
  let value = record[quantity.field];
  if (quantity.component !== undefined)
    value = value === null ? null : value[quantity.component];
  if (quantity.per !== undefined)
    value = value === null || !record[quantity.per] ? null : value / record[quantity.per];
  return typeof value === "number" ? value : null;
}

// Labelled values every 1, 2 or 5 times a power of ten, about four of them, spanning low..high.
function axisValues(low, high) {
  if (!(high > low)) {
    const pad = Math.abs(low) > 0 ? Math.abs(low) / 10 : 1;
    low -= pad;
    high += pad;
  }
  const rough = (high - low) / 3;
  const power = 10 ** Math.floor(Math.log10(rough));
  const step = [1, 2, 5, 10].map((factor) => factor * power).find((s) => s >= rough);
  const first = Math.floor(low / step + 1e-9) * step;
  const last = Math.ceil(high / step - 1e-9) * step;
  const places = Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
  const values = [];
  for (let value = first; value <= last + step / 2; value += step)
    values.push(Number(value.toFixed(places)));
  return {values, places};
}

function svg(name, attributes = {}, text = null) {
  const element = document.createElementNS(SvgSpace, name);
  for (const [key, value] of Object.entries(attributes))
    element.setAttribute(key, String(value));
  if (text !== null)
    element.textContent = text;
  return element;
}

const coordinate = (value) => value.toFixed(2);

function colourText([r, g, b]) {
  return `rgb(${[r, g, b].map((c) => Math.round(255 * c)).join(" ")})`;
}

// The lives' ticks counted from each life's first: its birth where that was seen.
function lifeTicks(life) {
  return life.ticks.map((tick) => tick - life.ticks[0]);
}

function drawPlot(kind, lives) {
  const quantities = Quantities[kind];
  const {current, previous} = lives;
  const lifeLength = Math.max(current.ticks.length, previous?.ticks.length ?? 0);
  const xAxis = axisValues(0, Math.max(lifeLength - 1, 10));
  const xLast = xAxis.values.at(-1);
  const plotRight = PlotWidth - AxisRight;
  const xOf = (tick) => AxisLeft + (plotRight - AxisLeft) * tick / xLast;
  const height = quantities.length * (StripHeight + StripGap) + XAxisRoom;
  plot.replaceChildren();
  plot.setAttribute("viewBox", `0 0 ${PlotWidth} ${height}`);
  plot.setAttribute("width", PlotWidth);
  plot.setAttribute("height", height);
  quantities.forEach((quantity, index) => {
    const top = index * (StripHeight + StripGap) + StripGap;
    const bottom = top + StripHeight;
    const strip = svg("g", {"class": "life-strip", "data-field": quantity.field});
    const values = [current, previous].filter(Boolean)
                       .flatMap((life) => life.records.map((record) => valueOf(quantity, record)))
                       .filter((value) => value !== null);
    const spark = quantity.per !== undefined;
    const low = Math.min(...values, ...(spark ? [0] : []));
    const high = Math.max(...values, ...(spark ? [1] : []));
    const yAxis = axisValues(values.length ? low : 0, values.length ? high : 1);
    const yFirst = yAxis.values[0], yLast = yAxis.values.at(-1);
    const yOf = (value) => bottom - StripHeight * (value - yFirst) / (yLast - yFirst);
    strip.append(svg("text", {"class": "life-name", x: 2, y: top - 8},
                     quantityName(kind, quantity)));
    for (const value of yAxis.values) {
      const y = coordinate(yOf(value));
      strip.append(svg("line", {"class": "life-grid", x1: AxisLeft, x2: plotRight, y1: y, y2: y}),
                   svg("text", {"class": "life-value", x: AxisLeft - 4, y, "text-anchor": "end",
                                "dominant-baseline": "middle"},
                       germanFixed(value, yAxis.places)));
    }
    if (spark) {
      // The scheme's thresholds, and the colour a spark takes in each stretch between them.
      for (const stretch of lives.stretches ?? []) {
        const y = coordinate(yOf(stretch.to));
        strip.append(svg("rect", {"class": "life-stretch", x: plotRight + 3, width: AxisRight - 5,
                                  y, height: coordinate(yOf(stretch.from) - yOf(stretch.to)),
                                  fill: colourText(stretch.colour)}),
                     svg("line", {"class": "life-threshold", x1: AxisLeft, x2: plotRight,
                                  y1: y, y2: y}));
      }
    }
    for (const [life, name] of [[previous, "life-previous"], [current, "life-current"]]) {
      if (!life)
        continue;
      const ticks = lifeTicks(life);
      const points = life.records.map((record, i) => [ticks[i], valueOf(quantity, record)])
                         .filter(([, value]) => value !== null)
                         .map(([tick, value]) => `${coordinate(xOf(tick))},` +
                                                 coordinate(yOf(value)));
      strip.append(svg("polyline", {"class": name, points: points.join(" ")}));
      if (spark && life === current) {
        life.records.forEach((record, i) => {
          const value = valueOf(quantity, record);
          if (value !== null && record.Colour) {
            strip.append(svg("circle", {"class": "life-colour", r: 2.5,
                                        cx: coordinate(xOf(ticks[i])), cy: coordinate(yOf(value)),
                                        fill: colourText(record.Colour)}));
          }
        });
      }
    }
    plot.append(strip);
  });
  const axisY = quantities.length * (StripHeight + StripGap) + 4;
  const xAxisGroup = svg("g", {"class": "life-ticks"});
  for (const tick of xAxis.values) {
    const x = coordinate(xOf(tick));
    xAxisGroup.append(svg("line", {"class": "life-grid", x1: x, x2: x, y1: axisY - 4, y2: axisY}),
                      svg("text", {"class": "life-value", x, y: axisY + 8, "text-anchor": "middle"},
                          germanFixed(tick, 0)));
  }
  xAxisGroup.append(svg("text", {"class": "life-name", x: PlotWidth / 2, y: axisY + 22,
                                 "text-anchor": "middle"}, ticksName(lives)));
  plot.append(xAxisGroup);
}

// The life before, where its birth came before the follow, is drawn from its first tick
// followed: the axis says so.
function ticksName({current, previous}) {
  if (!current.birthSeen)
    return "Ticks seit Beginn des Verfolgens";
  return previous && !previous.birthSeen
             ? "Ticks seit der Geburt (das vorige Leben: seit Beginn des Verfolgens)"
             : "Ticks seit der Geburt";
}

// A field's value in the first record that has one (a spark not yet drawn has no place), so
// that a vector gets its columns whichever tick the life starts with.
function shownValue(records, name) {
  return records.map((record) => record[name]).find((value) => value !== null) ?? null;
}

// The table's columns: the tick, then each of the record's fields as the record panel names
// them, a vector's components each in a column of its own.
function columnsOf(kind, records) {
  const columns = [{title: "Tick", code: "", read: (tick) => germanNumber(tick)}];
  for (const {words: word, fields: names, unit} of particleRecordRows()[kind]) {
    for (const name of names) {
      const value = shownValue(records, name);
      const parts = Array.isArray(value) ? value.map((_, i) => "xyzw"[i]) : [null];
      const colour = Array.isArray(value) && /Farbe/.test(word);
      parts.forEach((part, i) => {
        const component = part === null ? "" : ` ${colour ? "RGBA"[i] : part}`;
        const read = part === null ? (tick, rec) => fieldText(rec[name])
                                   : (tick, rec) => fieldText(rec[name]?.[i] ?? null);
        columns.push({title: word, code: name, component, unit, read});
      });
    }
  }
  return columns;
}

function columnTitle(column) {
  const unit = column.unit ? ` (${column.unit})` : "";
  return column.code ? `${column.title} ${column.code}${column.component}${unit}` : column.title;
}

let shownKey = "";
let shownColumns = [];
let shownColumnsKey = "";
let shownRows = 0;
let shownLife = null;

function rowCells(life, i) {
  return shownColumns.map((column) => column.read(life.ticks[i], life.records[i]));
}

function fillTable(kind, life) {
  const first = life.records[0];
  const columnsKey = kind + JSON.stringify(Object.keys(first ?? {}).map((name) => {
    const value = shownValue(life.records, name);
    return Array.isArray(value) ? `${name}[${value.length}]` : name;
  }));
  if (!first) {
    tableHead.replaceChildren();
    tableBody.replaceChildren();
    shownRows = 0;
    return;
  }
  if (shownColumnsKey !== columnsKey) {
    shownColumns = columnsOf(kind, life.records);
    shownColumnsKey = columnsKey;
    const row = document.createElement("tr");
    for (const column of shownColumns) {
      const cell = document.createElement("th");
      cell.scope = "col";
      cell.append(column.title);
      if (column.code) {
        const code = document.createElement("code");
        code.textContent = column.code;
        cell.append(" ", code, column.component);
      }
      if (column.unit)
        cell.append(` (${column.unit})`);
      row.append(cell);
    }
    tableHead.replaceChildren(row);
    shownRows = 0;
    tableBody.replaceChildren();
  }
  // The same life grown by a tick keeps its rows; another one is listed anew.
  const sameLife = shownLife !== null && shownRows <= life.ticks.length &&
                   shownLife.ticks[0] === life.ticks[0] && shownRows > 0 &&
                   shownLife.ticks[shownRows - 1] === life.ticks[shownRows - 1];
  if (!sameLife) {
    tableBody.replaceChildren();
    shownRows = 0;
  }
  for (let i = shownRows; i < life.ticks.length; ++i) {
    const row = document.createElement("tr");
    rowCells(life, i).forEach((text, c) => {
      const cell = document.createElement(c === 0 ? "th" : "td");
      if (c === 0)
        cell.scope = "row";
      cell.textContent = text;
      row.append(cell);
    });
    tableBody.append(row);
  }
  shownRows = life.ticks.length;
  shownLife = life;
}

// The current life as text to paste: a header line, then a line a tick, tab-separated.
function lifeTableText() {
  if (shownLife === null || shownRows === 0)
    return "";
  const lines = [shownColumns.map(columnTitle).join("\t")];
  for (let i = 0; i < shownRows; ++i)
    lines.push(rowCells(shownLife, i).join("\t"));
  return `${lines.join("\n")}\n`;
}

function describe(kind, lives) {
  const {current, previous} = lives;
  const count = current.ticks.length;
  const words = Quantities[kind].map((quantity) => quantity.word).join(", ");
  const before = previous ? `, das vorige Leben blass dahinter (${previous.ticks.length} Ticks)`
                          : "";
  plot.setAttribute("aria-label",
                    `Verlauf von ${words} über ${count} ${count === 1 ? "Tick" : "Ticks"} ` +
                    `dieses Lebens${before}. Die Tabelle listet dieselben Zahlen.`);
}

// The plot is open from the start where the panel has a column's room (a narrow page, a phone,
// the guide's frames); over the scene on a wide page it would cover what it describes, and
// opens at "Verlauf". A learner's own choice holds from then on.
let plotChosen = null;
function plotOpen() {
  return plotChosen ?? (embedded || isNarrow());
}

let lifeShown = false;
function showSection(shown, relayOut = false) {
  const open = shown && plotOpen();
  const sectionShown = shown && (open || !tableBox.hidden);
  if (lifeShown === shown && plot.hasAttribute("hidden") === !open &&
      section.hidden === !sectionShown &&
      !relayOut)
    return;
  lifeShown = shown;
  toggles.hidden = !shown;
  // An SVG element has no hidden property of its own: the attribute it is.
  plot.toggleAttribute("hidden", !open);
  plotToggle.setAttribute("aria-expanded", String(open));
  section.hidden = !sectionShown;
  // The panel's height changed: its room again.
  placeScenePanels();
}

// Shown as the record is: called with the record panel's, after each frame and each pick.
let plottedKind = null;
export function showLife(kind) {
  if (!kind) {
    showSection(false);
    plottedKind = null;
    shownKey = "";
    shownLife = null;
    shownRows = 0;
    return;
  }
  const text = program.api.followedLife();
  if (text === shownKey) {
    // The same life; the page may have changed its layout, which opens or closes the plot.
    showSection(lifeShown);
    return;
  }
  const lives = JSON.parse(text);
  shownKey = text;
  if (lives === null) {
    showSection(false);
    return;
  }
  drawPlot(kind, lives);
  // Another kind of record has a plot of another height: the panel's room again.
  const relayOut = kind !== plottedKind;
  plottedKind = kind;
  showSection(true, relayOut);
  describe(kind, lives);
  fillTable(kind, lives.current);
}

export function wireLife() {
  plotToggle.addEventListener("click", () => {
    plotChosen = !plotOpen();
    showSection(lifeShown, true);
  });
  tableToggle.addEventListener("click", () => {
    const open = tableToggle.getAttribute("aria-expanded") !== "true";
    tableToggle.setAttribute("aria-expanded", String(open));
    tableBox.hidden = !open;
    showSection(lifeShown, true);
  });
  tableCopy.addEventListener("click", () => {
    const text = lifeTableText();
    navigator.clipboard.writeText(text).then(
        () => announce(`Tabelle kopiert: ${shownRows} ${shownRows === 1 ? "Tick" : "Ticks"}`),
        () => announce("Die Tabelle ließ sich nicht kopieren."));
  });
}

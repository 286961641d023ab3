// Numbers as the page's German texts write them: a decimal comma and a real minus sign, in the
// followed particle's record and in the notes beside the fields alike. (The flame's registry
// writes its own, in C++, in the same notation but for the minus, which stays the keyboard's
// in a field a learner edits.)

// Four places unless whole; "–" for a number the program holds none of (null).
export function germanNumber(value) {
  if (value === null)
    return "–";
  const text = Number.isInteger(value) ? String(value) : value.toFixed(4);
  return text.replace("-", "−").replace(".", ",");
}

// With the places given, as an axis's labels are written: all of one step's places alike.
export function germanFixed(value, places) {
  return value.toFixed(places).replace("-", "−").replace(".", ",");
}

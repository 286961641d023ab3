// Evaluated before any script of the page, on a load that is not timed: follows the page's
// WebGL 2 calls so that one frame's particles can be taken down as the GPU receives them, and
// the bare page can draw the very same primitives from one buffer. Between
// window.funkCapture.begin() and .end() every untextured draw of points or triangles is kept,
// its vertices carried through the draw's u_mvp into clip space, with its colours, point size
// and blending. end() returns one record per kind of primitive, the vertices flattened as
// x, y, z, w, r, g, b, a.
(() => {
  "use strict";
  const GL = WebGL2RenderingContext;
  const proto = GL.prototype;
  const wrap = (name, after) => {
    const original = proto[name];
    proto[name] = function (...args) {
      const result = original.apply(this, args);
      after.call(this, args, result);
      return result;
    };
  };

  const shaderSources = new WeakMap();
  const programShaders = new WeakMap();
  const programLocations = new WeakMap();  // program -> { uniform name: location }
  const uniformValues = new WeakMap();     // location -> last value
  const arrayLayouts = new WeakMap();      // vertex array -> { attribute: [size, stride, offset] }
  const defaultArray = {};
  const state = {
    program: null, vertexArray: defaultArray, vertices: null, indices: null,
    blend: false, depthTest: false, blendFunc: [GL.ONE, GL.ZERO], depthMask: true,
    clearColour: [0, 0, 0, 0],
  };

  const copyOf = (data, offset, length) => {
    if (typeof data === "number" || !data) return null;
    const bytes = new Uint8Array(data.buffer || data, data.byteOffset || 0, data.byteLength);
    const from = (offset || 0) * (data.BYTES_PER_ELEMENT || 1);
    const count = length === undefined ? bytes.length - from : length * (data.BYTES_PER_ELEMENT || 1);
    return bytes.slice(from, from + count).buffer;
  };

  wrap("shaderSource", (args) => shaderSources.set(args[0], args[1]));
  wrap("attachShader", (args) => {
    const list = programShaders.get(args[0]) || [];
    list.push(args[1]);
    programShaders.set(args[0], list);
  });
  wrap("useProgram", (args) => { state.program = args[0]; });
  wrap("getUniformLocation", (args, location) => {
    const names = programLocations.get(args[0]) || {};
    names[args[1]] = location;
    programLocations.set(args[0], names);
  });
  wrap("uniformMatrix4fv", (args) => {
    const [location, , data, offset] = args;
    uniformValues.set(location, Array.from(data.subarray(offset || 0, (offset || 0) + 16)));
  });
  wrap("uniform1f", (args) => uniformValues.set(args[0], args[1]));
  wrap("bindVertexArray", (args) => { state.vertexArray = args[0] || defaultArray; });
  wrap("vertexAttribPointer", (args) => {
    const layout = arrayLayouts.get(state.vertexArray) || {};
    layout[args[0]] = [args[1], args[4], args[5]];
    arrayLayouts.set(state.vertexArray, layout);
  });
  wrap("bufferData", (args) => {
    const data = copyOf(args[1], args[3], args[4]);
    if (args[0] === GL.ARRAY_BUFFER) state.vertices = data;
    if (args[0] === GL.ELEMENT_ARRAY_BUFFER) state.indices = data;
  });
  const switchTo = (on) => (args) => {
    if (args[0] === GL.BLEND) state.blend = on;
    if (args[0] === GL.DEPTH_TEST) state.depthTest = on;
  };
  wrap("enable", switchTo(true));
  wrap("disable", switchTo(false));
  wrap("blendFunc", (args) => { state.blendFunc = [args[0], args[1]]; });
  wrap("blendFuncSeparate", (args) => { state.blendFunc = [args[0], args[1]]; });
  wrap("depthMask", (args) => { state.depthMask = !!args[0]; });
  wrap("clearColor", (args) => { state.clearColour = args.slice(0, 4); });

  const textured = (program) => (programShaders.get(program) || [])
    .some((shader) => /#define\s+TEXTURING/.test(shaderSources.get(shader) || ""));
  const uniform = (name) => {
    const location = (programLocations.get(state.program) || {})[name];
    return location === undefined ? undefined : uniformValues.get(location);
  };

  let kept = null;
  const keep = (kind, vertexIndices) => {
    const layout = arrayLayouts.get(state.vertexArray) || {};
    if (!layout[0] || !layout[1] || !state.vertices) return;
    const floats = new Float32Array(state.vertices);
    const [, stride, positionOffset] = layout[0];
    const colourOffset = layout[1][2];
    const m = uniform("u_mvp") || [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
    const record = kept[kind] || (kept[kind] = {
      kind, vertices: [], draws: 0, pointSize: uniform("u_pointSize") || 1,
      blend: state.blend ? state.blendFunc : null, depthMask: state.depthMask,
      depthTest: state.depthTest, clearColour: state.clearColour,
    });
    record.draws += 1;
    for (const index of vertexIndices) {
      const p = (index * stride + positionOffset) / 4;
      const c = (index * stride + colourOffset) / 4;
      const [x, y, z] = [floats[p], floats[p + 1], floats[p + 2]];
      for (let row = 0; row < 4; ++row)
        record.vertices.push(m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row]);
      for (let k = 0; k < 4; ++k) record.vertices.push(floats[c + k]);
    }
  };
  wrap("drawArrays", (args) => {
    if (!kept || args[0] !== GL.POINTS || textured(state.program)) return;
    keep("points", Array.from({ length: args[2] }, (_, i) => args[1] + i));
  });
  wrap("drawElements", (args) => {
    if (!kept || args[0] !== GL.TRIANGLES || textured(state.program) || !state.indices) return;
    const indices = new Uint32Array(state.indices, args[3], args[1]);
    keep("triangles", Array.from(indices));
  });

  window.funkCapture = {
    begin() { kept = {}; },
    end() {
      const records = Object.values(kept);
      kept = null;
      return records;
    },
  };
})();

// Capabilities, queries, the attribute stack, per-fragment switches, lighting, textures and
// the framebuffer calls. State is kept on the CPU; what changes the drawing only marks its part
// of the draw state, which the next glBegin compares with the pending batch's.

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "Calls.h"
#include "Layer.h"
#include "Renderer.h"

namespace gllayer {

// The loop covers red, green and blue only; the fourth component, the ambient colour and the other
// lights are left as their own initialisation made them.
TLightingGroup::TLightingGroup()
{
    // Light 0 alone is white by default.
    for (int i = 0; i < 3; ++i) {
        Lights[0].Diffuse[i] = 1.0f;
        Lights[0].Specular[i] = 1.0f;
    }
}

// Records an error without throwing or stopping anything, so callers return straight after it. Two
// failures in a row, GL_INVALID_ENUM and then GL_INVALID_VALUE, leave GL_INVALID_ENUM to be read;
// the second is lost.
void SetError(GLenum error)
{
    // The first error is kept until glGetError reads it.
    if (Layer.Error == GL_NO_ERROR)
        Layer.Error = error;
}

// The guard for calls that GL forbids between glBegin and glEnd. It is more than a test: when it
// returns true it has already recorded GL_INVALID_OPERATION, so the caller has only to return, and
// must do so before changing any state.
bool InsideBegin()
{
    if (!Layer.InBegin)
        return false;
    SetError(GL_INVALID_OPERATION);
    return true;
}

// Turns a GL enum into the index of its bit in State.Enabled. CapCount is the answer for an enum
// that is no capability; callers must test for it before they use Bit(). glEnable, glDisable,
// glIsEnabled and the glGet family all go through here, so a capability added to the switch is
// settable and readable at once.
std::uint32_t CapabilityOf(GLenum cap)
{
    // The light enums are consecutive, so the distance from GL_LIGHT0 is the light's number:
    // GL_LIGHT0 + 2 gives CapLight0 + 2. An enum past MaxLights falls through to the switch and
    // comes out as CapCount.
    if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + MaxLights)
        return CapLight0 + (cap - GL_LIGHT0);
    switch (cap) {
    case GL_LIGHTING: return CapLighting;
    case GL_COLOR_MATERIAL: return CapColourMaterial;
    case GL_NORMALIZE: return CapNormalize;
    case GL_AUTO_NORMAL: return CapAutoNormal;
    case GL_CULL_FACE: return CapCullFace;
    case GL_DEPTH_TEST: return CapDepthTest;
    case GL_BLEND: return CapBlend;
    case GL_TEXTURE_2D: return CapTexture2D;
    case GL_ALPHA_TEST: return CapAlphaTest;
    case GL_LINE_STIPPLE: return CapLineStipple;
    case GL_TEXTURE_1D: return CapTexture1D;
    case GL_TEXTURE_3D: return CapTexture3D;
    case GL_TEXTURE_CUBE_MAP: return CapTextureCubeMap;
    case GL_FOG: return CapFog;
    case GL_POLYGON_STIPPLE: return CapPolygonStipple;
    case GL_POLYGON_OFFSET_FILL: return CapPolygonOffsetFill;
    case GL_POLYGON_SMOOTH: return CapPolygonSmooth;
    default: return CapCount;
    }
}

namespace {

// The material colours a glColorMaterial mode names, as a set of bits: 1 ambient, 2 diffuse, 4
// specular, 8 emission. GL_AMBIENT_AND_DIFFUSE is therefore 1 + 2 = 3. EffectiveMaterial tests the
// same bits, and glColorMaterial takes 0 to mean an invalid mode.
std::uint32_t MaterialColours(GLenum mode)
{
    switch (mode) {
    case GL_AMBIENT: return 1;
    case GL_DIFFUSE: return 2;
    case GL_AMBIENT_AND_DIFFUSE: return 3;
    case GL_SPECULAR: return 4;
    case GL_EMISSION: return 8;
    default: return 0;
    }
}

// The faces as a set of bits in which face i is 1 << i: front is face 0, bit 1, and back is face
// 1, bit 2. This matches the indexing of Lighting.Material. 0 means an invalid face.
std::uint32_t MaterialFaces(GLenum face)
{
    return face == GL_FRONT ? 1u : face == GL_BACK ? 2u : face == GL_FRONT_AND_BACK ? 3u : 0u;
}

// True while GL_COLOR_MATERIAL is on, that is, while the stored material may lag behind the
// current colour and EffectiveMaterial has to be asked instead.
bool Tracking() { return (Layer.State.Enabled & Bit(CapColourMaterial)) != 0; }

// Which draw-state parts a capability feeds.
std::uint32_t PartsOf(std::uint32_t capability)
{
    // Normalize feeds the transform part alone.
    if (capability == CapNormalize)
        return DirtyTransform;
    // Lighting is the one switch that marks every part of the draw state.
    if (capability == CapLighting)
        return DirtyAll;
    // A single light, or colour material, changes only what the lighting part holds.
    if ((capability >= CapLight0 && capability < CapLight0 + MaxLights) ||
        capability == CapColourMaterial)
        return DirtyLighting;
    // The remaining switches, GL_BLEND or GL_TEXTURE_2D for example, mark both the fixed and the
    // transform part.
    return DirtyFixed | DirtyTransform;
}

// The shared body of glEnable and glDisable. An unknown capability records GL_INVALID_ENUM and
// leaves the switches as they were.
void SetCapability(GLenum cap, bool on)
{
    if (InsideBegin())
        return;
    const std::uint32_t capability = CapabilityOf(cap);
    if (capability == CapCount) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    // This has to come before the bit is cleared, because BakeColourMaterial does nothing once
    // tracking is off. Without it the material would jump back to the colours it had before the
    // current colour was followed.
    if (capability == CapColourMaterial && !on)
        BakeColourMaterial();
    if (on)
        Layer.State.Enabled |= Bit(capability);
    else
        Layer.State.Enabled &= ~Bit(capability);
    // The part is marked even when the switch already had this value; nothing here compares old
    // with new.
    Touch(PartsOf(capability));
}

}  // namespace

// The material that lighting should use for a face, 0 for front and 1 for back. It starts from a
// copy of the stored material and, while colour material is on for that face, lays the current
// colour over the components the mode names. The stored material is not changed;
// BakeColourMaterial is what writes the result back.
TMaterial EffectiveMaterial(int face)
{
    const TLightingGroup& lighting = Layer.State.Lighting;
    TMaterial material = lighting.Material[face];
    // With GL_COLOR_MATERIAL off, or set for the other face only, the stored material is already
    // right. For GL_BACK the face set is 2, so face 0 tests 2 & 1 = 0 and returns here, while face
    // 1 tests 2 & 2 and goes on.
    if (!Tracking() || !(MaterialFaces(lighting.ColourMaterialFace) & (1u << face)))
        return material;
    // More than one of the tests below can hold: for GL_AMBIENT_AND_DIFFUSE the set is 3, and the
    // current colour, alpha included, goes to both ambient and diffuse.
    const std::uint32_t colours = MaterialColours(lighting.ColourMaterialMode);
    const GLfloat* colour = Layer.State.Current.Colour;
    if (colours & 1)
        std::copy(colour, colour + 4, material.Ambient);
    if (colours & 2)
        std::copy(colour, colour + 4, material.Diffuse);
    if (colours & 4)
        std::copy(colour, colour + 4, material.Specular);
    if (colours & 8)
        std::copy(colour, colour + 4, material.Emission);
    return material;
}

// Writes the followed colour into the stored material. It must run before anything that ends or
// redirects the following, such as switching it off or choosing another face or mode, since the
// stored values take over from then on. It does nothing when colour material is off.
void BakeColourMaterial()
{
    if (!Tracking())
        return;
    // Each face depends only on its own stored material and the current colour, so overwriting
    // face 0 does not disturb the result for face 1.
    for (int face = 0; face < 2; ++face)
        Layer.State.Lighting.Material[face] = EffectiveMaterial(face);
    Touch(DirtyLighting);
}

}

using namespace gllayer;

void glEnable(GLenum cap)
{
    FUNK_GL_HEARD(false, glEnable(cap), .Name("glEnable").Enum("cap", cap))
    SetCapability(cap, true);
}
void glDisable(GLenum cap)
{
    FUNK_GL_HEARD(false, glDisable(cap), .Name("glDisable").Enum("cap", cap))
    SetCapability(cap, false);
}

GLboolean glIsEnabled(GLenum cap)
{
    FUNK_GL_HEARD(true, glIsEnabled(cap),
                  .Name("glIsEnabled").Enum("cap", cap).ReturnsBoolean(result))
    if (InsideBegin())
        return GL_FALSE;
    // Shares its table with glEnable, so whatever can be switched can be asked about. GL_FALSE is
    // also the answer on an error; only glGetError tells the two apart.
    const std::uint32_t capability = CapabilityOf(cap);
    if (capability == CapCount) {
        SetError(GL_INVALID_ENUM);
        return GL_FALSE;
    }
    return (Layer.State.Enabled & Bit(capability)) ? GL_TRUE : GL_FALSE;
}

// ---- Queries --------------------------------------------------------------------------------

namespace {

// What a state value means, which decides how ToInteger converts it. The float, double and boolean
// getters ignore the kind.
enum class EKind { Integer, Float, Normalised, Boolean };

// One queried state value on its way from Lookup to a getter. Sixteen slots hold the largest
// answer, a 4 by 4 matrix. A double represents 32-bit integers and floats exactly, so one type
// serves every getter without loss.
struct TValues {
    EKind Kind = EKind::Integer;
    int Count = 0;
    double Value[16] = {};
};

// Copies count values, which must be no more than 16, as the array is not checked here.
template <typename T>
void Fill(TValues& values, EKind kind, const T* source, int count)
{
    values.Kind = kind;
    values.Count = count;
    for (int i = 0; i < count; ++i)
        values.Value[i] = static_cast<double>(source[i]);
}

// The form for a single value: it passes the address of its own parameter to the template above,
// which copies it before the call ends.
void Fill(TValues& values, EKind kind, double value) { Fill(values, kind, &value, 1); }

// Finds the value of pname and returns false for a name it does not know. It neither records an
// error nor looks at InBegin; Query adds both. That lets StateValueCount use it without side
// effects.
bool Lookup(GLenum pname, TValues& v)
{
    const TAttributes& s = Layer.State;
    const std::uint32_t capability = CapabilityOf(pname);
    // Capabilities come first, so glGetIntegerv(GL_BLEND) and the like answer 1 or 0 without a
    // case of their own in the switch.
    if (capability != CapCount) {
        Fill(v, EKind::Boolean, (s.Enabled & Bit(capability)) ? 1.0 : 0.0);
        return true;
    }
    switch (pname) {
    case GL_VIEWPORT: Fill(v, EKind::Integer, s.Viewport.Viewport, 4); return true;
    case GL_DEPTH_RANGE: Fill(v, EKind::Normalised, s.Viewport.DepthRange, 2); return true;
    case GL_MATRIX_MODE: Fill(v, EKind::Integer, s.MatrixMode); return true;
    // The matrix queries give the top of the stack they name, whatever the current matrix mode is.
    case GL_MODELVIEW_MATRIX: Fill(v, EKind::Float, Top(GL_MODELVIEW).m, 16); return true;
    case GL_PROJECTION_MATRIX: Fill(v, EKind::Float, Top(GL_PROJECTION).m, 16); return true;
    case GL_TEXTURE_MATRIX: Fill(v, EKind::Float, Top(GL_TEXTURE).m, 16); return true;
    case GL_TEXTURE_BINDING_2D: Fill(v, EKind::Integer, s.Texture.Binding2D); return true;
    case GL_ALPHA_TEST_FUNC: Fill(v, EKind::Integer, s.ColourBuffer.AlphaFunc); return true;
    case GL_ALPHA_TEST_REF: Fill(v, EKind::Normalised, s.ColourBuffer.AlphaRef); return true;
    case GL_BLEND_SRC: Fill(v, EKind::Integer, s.ColourBuffer.BlendSrc); return true;
    case GL_BLEND_DST: Fill(v, EKind::Integer, s.ColourBuffer.BlendDst); return true;
    case GL_COLOR_CLEAR_VALUE:
        Fill(v, EKind::Normalised, s.ColourBuffer.ClearColour, 4);
        return true;
    case GL_DEPTH_WRITEMASK: Fill(v, EKind::Boolean, s.Depth.Mask ? 1.0 : 0.0); return true;
    case GL_DEPTH_CLEAR_VALUE: Fill(v, EKind::Normalised, s.Depth.Clear); return true;
    // A constant and not a stored value: GL_LESS is reported whatever else has been set.
    case GL_DEPTH_FUNC: Fill(v, EKind::Integer, GL_LESS); return true;
    case GL_CURRENT_COLOR: Fill(v, EKind::Normalised, s.Current.Colour, 4); return true;
    case GL_CURRENT_NORMAL: Fill(v, EKind::Normalised, s.Current.Normal, 3); return true;
    case GL_CURRENT_TEXTURE_COORDS: Fill(v, EKind::Float, s.Current.TexCoord, 4); return true;
    case GL_CURRENT_RASTER_COLOR:
        Fill(v, EKind::Normalised, s.Current.RasterColour, 4);
        return true;
    case GL_CURRENT_RASTER_POSITION:
        Fill(v, EKind::Float, s.Current.RasterPosition, 4);
        return true;
    case GL_CURRENT_RASTER_POSITION_VALID:
        Fill(v, EKind::Boolean, s.Current.RasterValid ? 1.0 : 0.0);
        return true;
    case GL_LINE_WIDTH: Fill(v, EKind::Float, s.LineWidth); return true;
    case GL_POINT_SIZE: Fill(v, EKind::Float, s.PointSize); return true;
    // The layer has no feedback or selection, and fills every polygon.
    case GL_RENDER_MODE: Fill(v, EKind::Integer, GL_RENDER); return true;
    // Two values, one for front and one for back, so the caller's array must have room for both.
    case GL_POLYGON_MODE: {
        const double fill[2] = {GL_FILL, GL_FILL};
        Fill(v, EKind::Integer, fill, 2);
        return true;
    }
    default: return false;
    }
}

// Looks pname up, or records why not. Inside glBegin/glEnd nothing may be queried.
bool Query(GLenum pname, TValues& values)
{
    // InsideBegin has recorded the error already. On either failure the getters return without
    // writing to the caller's array.
    if (InsideBegin())
        return false;
    if (!Lookup(pname, values)) {
        SetError(GL_INVALID_ENUM);
        return false;
    }
    return true;
}

// GL's conversion of a state value to an integer: colours and other normalised values map
// [-1, 1] onto the whole integer range, other reals round to the nearest integer.
GLint ToInteger(EKind kind, double value)
{
    // 1.0 becomes 2147483647, -1.0 becomes -2147483647, and 0.5 becomes 1073741823 after the cast
    // drops the fraction.
    if (kind == EKind::Normalised)
        return static_cast<GLint>(value * 2147483647.0);
    // The cast cuts towards zero, so half is added away from zero first: 2.4 becomes 2.9 and then
    // 2, and -2.5 becomes -3.0 and then -3.
    if (kind == EKind::Float)
        return static_cast<GLint>(value >= 0 ? value + 0.5 : value - 0.5);
    // Integers and booleans are whole numbers already and need no rounding.
    return static_cast<GLint>(value);
}

}  // namespace

// How many values a glGet of pname writes, 0 for an unknown name. The recording in the getters
// needs this count for their arrays. It goes through Lookup and not Query, so that counting never
// leaves an error for the program to find.
int gllayer::StateValueCount(GLenum pname)
{
    TValues values;
    return Lookup(pname, values) ? values.Count : 0;
}

void glGetIntegerv(GLenum pname, GLint* params)
{
    FUNK_GL_HEARD(true, glGetIntegerv(pname, params),
                  .Name("glGetIntegerv")
                      .Enum("pname", pname)
                      .Ints("params", params, ::gllayer::StateValueCount(pname)))
    TValues values;
    // Query runs before params is touched, so a failed call leaves the caller's values as they
    // were.
    if (!Query(pname, values))
        return;
    for (int i = 0; i < values.Count; ++i)
        params[i] = ToInteger(values.Kind, values.Value[i]);
}

void glGetFloatv(GLenum pname, GLfloat* params)
{
    FUNK_GL_HEARD(true, glGetFloatv(pname, params),
                  .Name("glGetFloatv")
                      .Enum("pname", pname)
                      .Floats("params", params, ::gllayer::StateValueCount(pname)))
    TValues values;
    if (!Query(pname, values))
        return;
    // Kinds do not matter here: a colour stays in its own range, an enum becomes its number, and a
    // boolean becomes 1 or 0.
    for (int i = 0; i < values.Count; ++i)
        params[i] = static_cast<GLfloat>(values.Value[i]);
}

void glGetDoublev(GLenum pname, GLdouble* params)
{
    FUNK_GL_HEARD(true, glGetDoublev(pname, params),
                  .Name("glGetDoublev")
                      .Enum("pname", pname)
                      .Doubles("params", params, ::gllayer::StateValueCount(pname)))
    TValues values;
    if (!Query(pname, values))
        return;
    for (int i = 0; i < values.Count; ++i)
        params[i] = values.Value[i];
}

void glGetBooleanv(GLenum pname, GLboolean* params)
{
    FUNK_GL_HEARD(true, glGetBooleanv(pname, params),
                  .Name("glGetBooleanv")
                      .Enum("pname", pname)
                      .Booleans("params", params, ::gllayer::StateValueCount(pname)))
    TValues values;
    if (!Query(pname, values))
        return;
    // Anything but exactly zero is true, so a colour component of 0.25 reads as GL_TRUE.
    for (int i = 0; i < values.Count; ++i)
        params[i] = values.Value[i] != 0.0 ? GL_TRUE : GL_FALSE;
}

void glGetTexEnviv(GLenum target, GLenum pname, GLint* params)
{
    FUNK_GL_HEARD(true, glGetTexEnviv(target, pname, params),
                  .Name("glGetTexEnviv")
                      .Enum("target", target)
                      .Enum("pname", pname)
                      .Ints("params", params, 1))
    if (InsideBegin())
        return;
    // The env mode is the only texture environment value kept, so it is the only one that can be
    // read.
    if (target != GL_TEXTURE_ENV || pname != GL_TEXTURE_ENV_MODE) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    *params = Layer.State.Texture.EnvMode;
}

GLenum glGetError()
{
    FUNK_GL_HEARD(true, glGetError(), .Name("glGetError").ReturnsEnum(result))
    if (Layer.InBegin)
        return GL_INVALID_OPERATION;
    const GLenum error = Layer.Error;
    // Reading the error clears it, which is what lets SetError record the next one.
    Layer.Error = GL_NO_ERROR;
    return error;
}

// ---- The attribute stack --------------------------------------------------------------------

namespace {

// Sixteen levels is the least that GL requires of an implementation. The seventeenth push without
// a pop records GL_STACK_OVERFLOW and saves nothing.
constexpr std::size_t MaxAttribStackDepth = 16;

// The capabilities each group saves besides its own values.
std::uint32_t CapabilitiesOf(GLbitfield mask)
{
    // GL_ENABLE_BIT covers every switch, so the other groups can add nothing to it.
    if (mask & GL_ENABLE_BIT)
        return ~0u;
    // The groups are joined, so several bits in one mask bring back the switches of all of them. A
    // group without switches here, such as GL_CURRENT_BIT, adds none.
    std::uint32_t caps = 0;
    if (mask & GL_COLOR_BUFFER_BIT)
        caps |= Bit(CapAlphaTest) | Bit(CapBlend);
    if (mask & GL_DEPTH_BUFFER_BIT)
        caps |= Bit(CapDepthTest);
    if (mask & GL_LIGHTING_BIT) {
        caps |= Bit(CapLighting) | Bit(CapColourMaterial);
        // The lighting group takes the switch of every light along with the two general ones.
        for (int i = 0; i < MaxLights; ++i)
            caps |= Bit(CapLight0 + i);
    }
    if (mask & GL_LINE_BIT)
        caps |= Bit(CapLineStipple);
    if (mask & GL_POLYGON_BIT)
        caps |= Bit(CapCullFace) | Bit(CapPolygonSmooth) | Bit(CapPolygonStipple) |
                Bit(CapPolygonOffsetFill);
    if (mask & GL_TRANSFORM_BIT)
        caps |= Bit(CapNormalize);
    if (mask & GL_TEXTURE_BIT)
        caps |= Bit(CapTexture1D) | Bit(CapTexture2D) | Bit(CapTexture3D) | Bit(CapTextureCubeMap);
    if (mask & GL_FOG_BIT)
        caps |= Bit(CapFog);
    if (mask & GL_EVAL_BIT)
        caps |= Bit(CapAutoNormal);
    return caps;
}

}  // namespace

void glPushAttrib(GLbitfield mask)
{
    FUNK_GL_HEARD(false, glPushAttrib(mask), .Name("glPushAttrib").Bits("mask", mask))
    if (InsideBegin())
        return;
    if (Layer.AttribStack.size() >= MaxAttribStackDepth) {
        SetError(GL_STACK_OVERFLOW);
        return;
    }
    // The material as it stands, so that a pop of GL_LIGHTING_BIT brings back the colours
    // that GL_COLOR_MATERIAL had written into it by then.
    BakeColourMaterial();
    // The whole state is saved whatever the mask says; the mask, kept beside it, decides at the
    // pop what comes back. The two stacks must grow and shrink together, since glPopAttrib tests
    // only the first for being empty.
    Layer.AttribStack.push_back(Layer.State);
    Layer.AttribMasks.push_back(mask);
}

void glPopAttrib()
{
    FUNK_GL_HEARD(false, glPopAttrib(), .Name("glPopAttrib"))
    if (InsideBegin())
        return;
    if (Layer.AttribStack.empty()) {
        SetError(GL_STACK_UNDERFLOW);
        return;
    }
    // Taken as copies and not references, because the pop_back calls below destroy the originals.
    const TAttributes saved = Layer.AttribStack.back();
    const GLbitfield mask = Layer.AttribMasks.back();
    Layer.AttribStack.pop_back();
    Layer.AttribMasks.pop_back();
    TAttributes& s = Layer.State;

    // These switches are restored separately from the groups' values, as GL_ENABLE_BIT brings back
    // switches without any values.
    const std::uint32_t caps = CapabilitiesOf(mask);
    // Colour material stopping here keeps the last colour it gave the material.
    if ((caps & Bit(CapColourMaterial)) && !(saved.Enabled & Bit(CapColourMaterial)))
        BakeColourMaterial();
    // Takes the saved bits inside caps and keeps the present ones outside it. With Enabled 1010,
    // saved 0101 and caps 0011 the result is 1000 | 0001 = 1001. The bake above has to come first,
    // because it needs both the tracking bit and the current colour as they were before the pop.
    s.Enabled = (s.Enabled & ~caps) | (saved.Enabled & caps);
    // From here each group named in the mask is put back whole, and a group left out keeps its
    // present values. The order among them does not matter, as they are separate fields.
    if (mask & GL_CURRENT_BIT)
        s.Current = saved.Current;
    if (mask & GL_COLOR_BUFFER_BIT)
        s.ColourBuffer = saved.ColourBuffer;
    if (mask & GL_DEPTH_BUFFER_BIT)
        s.Depth = saved.Depth;
    // This overwrites anything baked just above. The bake lasts only when the mask restores the
    // switches but not the lighting values.
    if (mask & GL_LIGHTING_BIT)
        s.Lighting = saved.Lighting;
    if (mask & GL_LINE_BIT)
        s.LineWidth = saved.LineWidth;
    if (mask & GL_POINT_BIT)
        s.PointSize = saved.PointSize;
    if (mask & GL_VIEWPORT_BIT)
        s.Viewport = saved.Viewport;
    // Only the matrix mode comes back; no matrix is touched.
    if (mask & GL_TRANSFORM_BIT)
        s.MatrixMode = saved.MatrixMode;
    // This restores the binding and the env mode. Images and parameters live in Layer.Textures,
    // outside the saved state.
    if (mask & GL_TEXTURE_BIT)
        s.Texture = saved.Texture;
    // Marks everything instead of working out the parts from the mask; the comparison at the next
    // glBegin finds what really differs.
    Touch(DirtyAll);
}

// ---- Per-fragment switches and sizes ---------------------------------------------------------

namespace {

// Whether GL 1.1 allows a factor in the given position. The source may not use the source's own
// colour, nor the destination its own, so GL_SRC_COLOR is valid only as dfactor and GL_DST_COLOR
// only as sfactor. GL_SRC_ALPHA_SATURATE is for the source alone.
bool IsBlendFactor(GLenum factor, bool source)
{
    switch (factor) {
    case GL_ZERO:
    case GL_ONE:
    case GL_SRC_ALPHA:
    case GL_ONE_MINUS_SRC_ALPHA:
    case GL_DST_ALPHA:
    case GL_ONE_MINUS_DST_ALPHA: return true;
    case GL_SRC_COLOR:
    case GL_ONE_MINUS_SRC_COLOR: return !source;
    case GL_DST_COLOR:
    case GL_ONE_MINUS_DST_COLOR:
    case GL_SRC_ALPHA_SATURATE: return source;
    default: return false;
    }
}

}  // namespace

void glBlendFunc(GLenum sfactor, GLenum dfactor)
{
    FUNK_GL_HEARD(false, glBlendFunc(sfactor, dfactor),
                  .Name("glBlendFunc").Enum("sfactor", sfactor).Enum("dfactor", dfactor))
    if (InsideBegin())
        return;
    // Both factors are checked before either is stored, so a bad one leaves the old pair whole.
    if (!IsBlendFactor(sfactor, true) || !IsBlendFactor(dfactor, false)) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    Layer.State.ColourBuffer.BlendSrc = sfactor;
    Layer.State.ColourBuffer.BlendDst = dfactor;
    Touch(DirtyFixed);
}

void glDepthMask(GLboolean flag)
{
    FUNK_GL_HEARD(false, glDepthMask(flag), .Name("glDepthMask").Boolean("flag", flag))
    if (InsideBegin())
        return;
    // Any non-zero flag counts as true. glClear reads this mask as well as the draws.
    Layer.State.Depth.Mask = flag != GL_FALSE;
    Touch(DirtyFixed);
}

void glPointSize(GLfloat size)
{
    FUNK_GL_HEARD(false, glPointSize(size), .Name("glPointSize").Float("size", size))
    if (InsideBegin())
        return;
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(size > 0.0f)) {
        SetError(GL_INVALID_VALUE);
        return;
    }
    Layer.State.PointSize = size;
    Touch(DirtyFixed);
}

void glLineWidth(GLfloat width)
{
    FUNK_GL_HEARD(false, glLineWidth(width), .Name("glLineWidth").Float("width", width))
    if (InsideBegin())
        return;
    // Refuses NaN too, for the same reason as in glPointSize.
    if (!(width > 0.0f)) {
        SetError(GL_INVALID_VALUE);
        return;
    }
    Layer.State.LineWidth = width;
    Touch(DirtyFixed);
}

void glAlphaFunc(GLenum func, GLclampf ref)
{
    FUNK_GL_HEARD(false, glAlphaFunc(func, ref),
                  .Name("glAlphaFunc").Enum("func", func).Float("ref", ref))
    if (InsideBegin())
        return;
    // The eight comparison functions are consecutive from GL_NEVER to GL_ALWAYS, so a range test
    // covers them all.
    if (func < GL_NEVER || func > GL_ALWAYS) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    Layer.State.ColourBuffer.AlphaFunc = func;
    // The reference is clamped when it is set, so a query returns the clamped value: 1.5 is stored
    // and read back as 1.
    Layer.State.ColourBuffer.AlphaRef = std::clamp(ref, 0.0f, 1.0f);
    Touch(DirtyFixed);
}

void glTexEnvi(GLenum target, GLenum pname, GLint param)
{
    FUNK_GL_HEARD(false, glTexEnvi(target, pname, param),
                  .Name("glTexEnvi")
                      .Enum("target", target)
                      .Enum("pname", pname)
                      .Enum("param", static_cast<GLenum>(param)))
    if (InsideBegin())
        return;
    // Modulate, replace and decal are the modes accepted; any other mode is an error and the
    // present one stays.
    if (target != GL_TEXTURE_ENV || pname != GL_TEXTURE_ENV_MODE ||
        (param != GL_MODULATE && param != GL_REPLACE && param != GL_DECAL)) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    Layer.State.Texture.EnvMode = param;
    Touch(DirtyFixed);
}

// ---- Framebuffer ----------------------------------------------------------------------------

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    FUNK_GL_HEARD(false, glClearColor(red, green, blue, alpha),
                  .Name("glClearColor")
                      .Float("red", red)
                      .Float("green", green)
                      .Float("blue", blue)
                      .Float("alpha", alpha))
    if (InsideBegin())
        return;
    // No part of the draw state is marked: glClear hands this colour over itself, and no draw
    // depends on it. Changing it therefore need not split a batch.
    GLfloat* c = Layer.State.ColourBuffer.ClearColour;
    c[0] = std::clamp(red, 0.0f, 1.0f);
    c[1] = std::clamp(green, 0.0f, 1.0f);
    c[2] = std::clamp(blue, 0.0f, 1.0f);
    c[3] = std::clamp(alpha, 0.0f, 1.0f);
}

void glClear(GLbitfield mask)
{
    FUNK_GL_HEARD(false, glClear(mask), .Name("glClear").Bits("mask", mask))
    if (InsideBegin())
        return;
    // These two bits are valid in GL and must not raise an error, though they clear nothing here.
    // Any bit beyond the four is refused, and then nothing is cleared.
    constexpr GLbitfield accumulation = 0x0200, stencil = 0x0400;
    if (mask & ~(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | accumulation | stencil)) {
        SetError(GL_INVALID_VALUE);
        return;
    }
    // The geometry collected so far was issued before the clear and must be drawn before it;
    // flushed later, it would show up on top of the cleared canvas.
    FlushBatch();
    // The first operand makes this apply only in builds with the call recorder. The return comes
    // after the flush, so the pending batch has been dealt with even when the clear itself is
    // skipped.
    if (CallRecorderBuilt && CutDrawsNothing) [[unlikely]]
        return;
    // There is neither an accumulation nor a stencil buffer to clear.
    webgl::Clear((mask & GL_COLOR_BUFFER_BIT) != 0, (mask & GL_DEPTH_BUFFER_BIT) != 0,
                 Layer.State.ColourBuffer.ClearColour, Layer.State.Depth.Clear,
                 Layer.State.Depth.Mask);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    FUNK_GL_HEARD(
        false, glViewport(x, y, width, height),
        .Name("glViewport").Int("x", x).Int("y", y).Int("width", width).Int("height", height))
    if (InsideBegin())
        return;
    // Only negative sizes are errors; a width or height of zero is stored like any other.
    if (width < 0 || height < 0) {
        SetError(GL_INVALID_VALUE);
        return;
    }
    GLint* v = Layer.State.Viewport.Viewport;
    v[0] = x;
    v[1] = y;
    v[2] = width;
    v[3] = height;
    Touch(DirtyFixed);
}

void glFlush()
{
    FUNK_GL_HEARD(false, glFlush(), .Name("glFlush"))
    if (InsideBegin())
        return;
    // The browser's GL knows nothing of the batch still held on the CPU, so that has to be handed
    // over before the flush means anything.
    FlushBatch();
    webgl::Flush();
}

void glFinish()
{
    FUNK_GL_HEARD(false, glFinish(), .Name("glFinish"))
    if (InsideBegin())
        return;
    // As in glFlush, the pending batch goes first, so that the wait covers it as well.
    FlushBatch();
    webgl::Finish();
}

void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  GLvoid* pixels)
{
    FUNK_GL_HEARD(true, glReadPixels(x, y, width, height, format, type, pixels),
                  .Name("glReadPixels")
                      .Int("x", x)
                      .Int("y", y)
                      .Int("width", width)
                      .Int("height", height)
                      .Enum("format", format)
                      .Enum("type", type)
                      .Blob("pixels", pixels, static_cast<std::size_t>(width) * height * 4))
    if (InsideBegin())
        return;
    if (width < 0 || height < 0) {
        SetError(GL_INVALID_VALUE);
        return;
    }
    // RGBA, RGB and alpha can be read, in unsigned bytes only. 0 marks any other format and
    // becomes GL_INVALID_ENUM below.
    const int components = format == GL_RGBA    ? 4
                           : format == GL_RGB   ? 3
                           : format == GL_ALPHA ? 1
                                                : 0;
    if (components == 0 || type != GL_UNSIGNED_BYTE) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    // Without this the picture read back would lack whatever is still waiting in the batch.
    FlushBatch();
    // The renderer gives packed RGBA only, so it is read into a buffer of its own and converted
    // row by row into the caller's format and alignment.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    webgl::ReadPixels(x, y, width, height, rgba.data());
    // Rows are packed to GL's default alignment of 4 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * components + 3) / 4 * 4;
    // The caller's array needs rowBytes for each row. For RGB at a width of 5 that is 15 + 3 = 18,
    // and 18 / 4 * 4 = 16: fifteen bytes of pixels and one of padding, which is left unwritten.
    // Rows stay bottom-up, as the renderer returns them.
    auto* out = static_cast<std::uint8_t*>(pixels);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const std::uint8_t* in = &rgba[(static_cast<std::size_t>(row) * width + column) * 4];
            std::uint8_t* to = out + row * rowBytes + static_cast<std::size_t>(column) * components;
            // Alpha is the fourth byte of the pixel read, so it is picked out by itself; RGB and
            // RGBA are simply its first three or four bytes.
            if (format == GL_ALPHA)
                to[0] = in[3];
            else
                std::memcpy(to, in, components);
        }
}

// ---- Lighting -------------------------------------------------------------------------------

void glLightfv(GLenum light, GLenum pname, const GLfloat* params)
{
    FUNK_GL_HEARD(false, glLightfv(light, pname, params),
                  .Name("glLightfv")
                      .Enum("light", light)
                      .Enum("pname", pname)
                      .Floats("params", params,
                              pname == GL_POSITION || pname == GL_AMBIENT || pname == GL_DIFFUSE ||
                                      pname == GL_SPECULAR
                                  ? 4
                                  : 1))
    if (InsideBegin())
        return;
    // The index into Lights comes from this enum, so the range must be checked before the
    // subtraction below.
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + MaxLights) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    TLight& l = Layer.State.Lighting.Lights[light - GL_LIGHT0];
    // The colours and the position read four values from params, the attenuations just one. An
    // error returns without reaching Touch, as nothing has changed then.
    switch (pname) {
    case GL_AMBIENT: std::copy(params, params + 4, l.Ambient); break;
    case GL_DIFFUSE: std::copy(params, params + 4, l.Diffuse); break;
    case GL_SPECULAR: std::copy(params, params + 4, l.Specular); break;
    case GL_POSITION: {
        // Fixed in eye space by the model-view of this moment.
        const GLfloat object[4] = {params[0], params[1], params[2], params[3]};
        // Later changes to the model-view matrix do not move the light. A light meant to follow a
        // moving view or object has to have its position set again under the new matrix.
        TransformPoint(Top(GL_MODELVIEW), object, l.Position);
        break;
    }
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
        // A negative attenuation is refused and the old factor stays.
        if (params[0] < 0.0f) {
            SetError(GL_INVALID_VALUE);
            return;
        }
        // The three enums are consecutive, so the subtraction gives 0 for constant, 1 for linear
        // and 2 for quadratic.
        l.Attenuation[pname - GL_CONSTANT_ATTENUATION] = params[0];
        break;
    default: SetError(GL_INVALID_ENUM); return;
    }
    Touch(DirtyLighting);
}

void glLightModelf(GLenum pname, GLfloat param)
{
    FUNK_GL_HEARD(false, glLightModelf(pname, param),
                  .Name("glLightModelf").Enum("pname", pname).Float("param", param))
    if (InsideBegin())
        return;
    // Both settings are switches passed as a float: any value but zero turns them on.
    if (pname == GL_LIGHT_MODEL_TWO_SIDE)
        Layer.State.Lighting.TwoSide = param != 0.0f;
    else if (pname == GL_LIGHT_MODEL_LOCAL_VIEWER)
        Layer.State.Lighting.LocalViewer = param != 0.0f;
    else {
        SetError(GL_INVALID_ENUM);
        return;
    }
    Touch(DirtyLighting);
}

void glColorMaterial(GLenum face, GLenum mode)
{
    FUNK_GL_HEARD(false, glColorMaterial(face, mode),
                  .Name("glColorMaterial").Enum("face", face).Enum("mode", mode))
    if (InsideBegin())
        return;
    // Both helpers return 0 for an enum they do not know, so this checks the two arguments before
    // anything is baked or stored.
    if (!MaterialFaces(face) || !MaterialColours(mode)) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    // Must come before the new face and mode are stored. Going from GL_DIFFUSE to GL_AMBIENT, the
    // diffuse colour stops following the current one and has to keep the last colour it was given;
    // baked afterwards, it would fall back to an older value.
    BakeColourMaterial();
    Layer.State.Lighting.ColourMaterialFace = face;
    Layer.State.Lighting.ColourMaterialMode = mode;
    Touch(DirtyLighting);
}

// ---- Textures -------------------------------------------------------------------------------

namespace {

// The record of the texture now bound. Looking it up creates a record for a name that has none, so
// a name that never came from glGenTextures works too, as GL 1.1 allows. The WebGL texture is made
// on first need, not when the name is generated or bound.
TTexture& BoundTexture()
{
    TTexture& texture = Layer.Textures[Layer.State.Texture.Binding2D];
    if (!texture.WebGLName)
        texture.WebGLName = webgl::CreateTexture();
    return texture;
}

// The base format of a GL 1.1 internal format, or 0.
GLenum BaseFormat(GLint internalFormat)
{
    // The numbers 1 to 4 are GL 1.0's way of giving an internal format, as a count of components.
    // Sized and unsized names fall together, as only the base format matters to the caller. 0 ends
    // as GL_INVALID_VALUE in glTexImage2D.
    switch (internalFormat) {
    case GL_ALPHA:
    case GL_ALPHA8: return GL_ALPHA;
    case 1:
    case GL_LUMINANCE:
    case GL_LUMINANCE8: return GL_LUMINANCE;
    case 2:
    case GL_LUMINANCE_ALPHA:
    case GL_LUMINANCE8_ALPHA8: return GL_LUMINANCE_ALPHA;
    case 3:
    case GL_RGB:
    case GL_RGB8: return GL_RGB;
    case 4:
    case GL_RGBA:
    case GL_RGBA8: return GL_RGBA;
    default: return 0;
    }
}

// Used for the client's pixel format and for the base format alike, as they share their names. 0
// means a format that the layer does not take.
int ComponentsOf(GLenum base)
{
    switch (base) {
    case GL_ALPHA:
    case GL_LUMINANCE: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB: return 3;
    case GL_RGBA: return 4;
    default: return 0;
    }
}

// A source pixel as GL sees it in RGBA: alpha alone has black colour, luminance is grey.
void ToRGBA(GLenum format, const std::uint8_t* in, std::uint8_t (&out)[4])
{
    // One source pixel, one to four bytes long by its format. Luminance and RGB carry no alpha and
    // count as opaque, 255. A luminance-alpha pixel of 90, 40 becomes 90, 90, 90, 40.
    switch (format) {
    case GL_ALPHA:
        out[0] = out[1] = out[2] = 0;
        out[3] = in[0];
        break;
    case GL_LUMINANCE:
        out[0] = out[1] = out[2] = in[0];
        out[3] = 255;
        break;
    case GL_LUMINANCE_ALPHA:
        out[0] = out[1] = out[2] = in[0];
        out[3] = in[1];
        break;
    case GL_RGB:
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
        break;
    default: std::memcpy(out, in, 4); break;
    }
}

}  // namespace

void glGenTextures(GLsizei n, GLuint* textures)
{
    FUNK_GL_HEARD(false, glGenTextures(n, textures),
                  .Name("glGenTextures").Int("n", n).Uints("textures", textures, n))
    if (InsideBegin())
        return;
    if (n < 0) {
        SetError(GL_INVALID_VALUE);
        return;
    }
    for (GLsizei i = 0; i < n; ++i) {
        // A program may have bound names of its own choice, and BoundTexture gives those a record,
        // so names in use are skipped.
        while (Layer.Textures.count(Layer.NextTextureName))
            ++Layer.NextTextureName;
        textures[i] = Layer.NextTextureName;
        // The empty record reserves the name, so that the next turn of the loop or a later call
        // cannot hand it out again.
        Layer.Textures[Layer.NextTextureName] = TTexture{};
    }
}

void glBindTexture(GLenum target, GLuint texture)
{
    FUNK_GL_HEARD(false, glBindTexture(target, texture),
                  .Name("glBindTexture").Enum("target", target).Uint("texture", texture))
    if (InsideBegin())
        return;
    if (target != GL_TEXTURE_2D) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    // Only the name is noted, and nothing is created or sent yet. No flush is needed, unlike in
    // the calls that alter a texture: the pending batch keeps the state it was collected under.
    Layer.State.Texture.Binding2D = texture;
    Touch(DirtyFixed);
}

void glTexParameteri(GLenum target, GLenum pname, GLint param)
{
    FUNK_GL_HEARD(false, glTexParameteri(target, pname, param),
                  .Name("glTexParameteri")
                      .Enum("target", target)
                      .Enum("pname", pname)
                      .Enum("param", static_cast<GLenum>(param)))
    if (InsideBegin())
        return;
    if (target != GL_TEXTURE_2D) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    const bool filter = pname == GL_TEXTURE_MIN_FILTER || pname == GL_TEXTURE_MAG_FILTER;
    const bool wrap = pname == GL_TEXTURE_WRAP_S || pname == GL_TEXTURE_WRAP_T;
    // The mipmap filters are consecutive enums and make sense only for minification, so
    // GL_TEXTURE_MAG_FILTER accepts just nearest and linear.
    const bool validFilter = param == GL_NEAREST || param == GL_LINEAR ||
                             (pname == GL_TEXTURE_MIN_FILTER &&
                              param >= GL_NEAREST_MIPMAP_NEAREST &&
                              param <= GL_LINEAR_MIPMAP_LINEAR);
    const bool validWrap = param == GL_CLAMP || param == GL_REPEAT || param == GL_CLAMP_TO_EDGE;
    // The value has to suit the kind of parameter: GL_REPEAT for a filter is refused just like an
    // unknown pname, for which both flags are false.
    if (!(filter && validFilter) && !(wrap && validWrap)) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    // The pending batch may sample this texture with its present parameters.
    FlushBatch();
    TTexture& texture = BoundTexture();
    // The minifying filter is also noted in the layer's own record; the other parameters go only
    // to the WebGL texture.
    if (pname == GL_TEXTURE_MIN_FILTER)
        texture.MinFilter = static_cast<GLenum>(param);
    // WebGL has no border colour to clamp to; the edge texel is what nearest filtering, which
    // the program uses, reads there anyway.
    webgl::TextureParameter(texture.WebGLName, pname, param == GL_CLAMP ? GL_CLAMP_TO_EDGE : param);
    Touch(DirtyFixed);
}

void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels)
{
    FUNK_GL_HEARD(
        false,
        glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels),
        .Name("glTexImage2D")
            .Enum("target", target)
            .Int("level", level)
            .Enum("internalformat", static_cast<GLenum>(internalformat))
            .Int("width", width)
            .Int("height", height)
            .Int("border", border)
            .Enum("format", format)
            .Enum("type", type)
            .Blob("pixels", pixels, static_cast<std::size_t>(width) * height))
    if (InsideBegin())
        return;
    // Two formats are at work here: base is how the texture is to be kept, format is how the
    // client's pixels are laid out. They may differ, and the loop below converts from one to the
    // other.
    const GLenum base = BaseFormat(internalformat);
    const int sourceComponents = ComponentsOf(format);
    if (target != GL_TEXTURE_2D || sourceComponents == 0 || type != GL_UNSIGNED_BYTE) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    // Levels stop at 15, which also keeps the shift for LevelsDefined well inside its type. A zero
    // width or height is allowed; a border is not.
    if (!base || level < 0 || level > 15 || width < 0 || height < 0 || border != 0) {
        SetError(GL_INVALID_VALUE);
        return;
    }
    // The pending batch may still sample the image about to be replaced. The flush comes after the
    // checks, so a refused call does not break up a batch.
    FlushBatch();
    TTexture& texture = BoundTexture();
    // WebGL 2 keeps no alpha, luminance or luminance-alpha formats at a size: those become one
    // or two red-green channels, which the layer's shader reads as the base format says.
    const int components = ComponentsOf(base);
    // Both tables are indexed by the number of components; entry 0 is never used, since base has
    // been checked. Alpha and luminance both land on R8, so the WebGL format alone cannot tell
    // them apart, and texture.Base has to be kept for that.
    static constexpr std::uint32_t Sized[5] = {0, 0x8229 /* R8 */, 0x822B /* RG8 */, GL_RGB8,
                                               GL_RGBA8};
    static constexpr std::uint32_t Formats[5] = {0, 0x1903 /* RED */, 0x8227 /* RG */, GL_RGB,
                                                 GL_RGBA};
    std::vector<std::uint8_t> converted;
    // Without pixels the level is still defined at its size, with a null pointer passed on and
    // nothing to convert.
    if (pixels) {
        converted.resize(static_cast<std::size_t>(width) * height * components);
        // A client row may end in padding that the converted one lacks. RGB at a width of 3 takes
        // 9 bytes, rounded to (9 + 3) / 4 * 4 = 12, so the source steps by 12 while the target
        // steps by width times components.
        const auto* source = static_cast<const std::uint8_t*>(pixels);
        // Client rows are aligned to GL's default of 4 bytes.
        const std::size_t sourceRow = (static_cast<std::size_t>(width) * sourceComponents + 3) / 4 *
                                      4;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                std::uint8_t rgba[4];
                // Each pixel goes through RGBA, so any source format can meet any base format
                // without a case for each pair.
                ToRGBA(format, source + row * sourceRow + column * sourceComponents, rgba);
                std::uint8_t* to =
                    &converted[(static_cast<std::size_t>(row) * width + column) * components];
                switch (base) {
                case GL_ALPHA: to[0] = rgba[3]; break;
                // Luminance is taken from red alone, as GL defines it, and not from an average: an
                // RGB pixel of 10, 20, 30 is stored as 10.
                case GL_LUMINANCE: to[0] = rgba[0]; break;
                case GL_LUMINANCE_ALPHA:
                    to[0] = rgba[0];
                    to[1] = rgba[3];
                    break;
                default: std::memcpy(to, rgba, components); break;
                }
            }
    }
    // The converted rows have no padding, hence the unpack alignment of 1. With 4, a one-channel
    // image 5 pixels wide would be read as 8 bytes a row and come out skewed.
    webgl::TextureImage(texture.WebGLName, level, Sized[components], width, height,
                        Formats[components], pixels ? converted.data() : nullptr, 1);
    // One bit for each level given so far: level 0 sets 1 and level 3 sets 8. Bits are only added
    // here, so defining a level again changes nothing.
    texture.LevelsDefined |= 1u << level;
    // The record describes the texture by its base level; smaller levels must not overwrite its
    // size or format.
    if (level == 0) {
        texture.Base = base;
        texture.Width = width;
        texture.Height = height;
    }
    Touch(DirtyFixed);
}

// Hearing the layer's entry points: the texts apitrace's dump gives the same calls, the budget
// of a cut frame, and the state a cut frame is drawn from again.

#include "Calls.h"

#include <GLCalls.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Layer.h"
#include "Renderer.h"

namespace gllayer {

// Each heard call passes TakeCall, which numbers it, and is then either written down by AppendCall
// (recording) or followed by AfterCutCall (cutting). Both modes number calls from 0, so an index
// into the recorded calls also serves as a budget or as a call to watch in a later cut. Three
// file-wide objects hold the state: Hearing the recording and the count, Watch the one pixel
// followed through a cut, Kept a copy of the layer. Starting a cut leaves the recording in place,
// while starting a recording discards it. A watch is set up with WatchPixel before the calls it
// follows and ended by WatchedPixels; the restoring functions do nothing until KeepLayerState has
// run.
ECallMode CallMode = ECallMode::Off;
bool CutDrawsNothing = false;
// True from WatchPixel until WatchedPixels has collected the readings.
bool PixelWatched = false;

namespace {

// Name points at a literal, so THearing::OpenMode can keep the bare pointer for as long as it
// likes.
struct TEnumName {
    GLenum Value;
    const char* Name;
};
// The first name of each value GL/gl.h defines; the primitives, the bits and the booleans are
// named by their own kinds of argument.
constexpr TEnumName EnumNames[] = {
    {GL_INVALID_ENUM, "GL_INVALID_ENUM"},
    {GL_INVALID_VALUE, "GL_INVALID_VALUE"},
    {GL_INVALID_OPERATION, "GL_INVALID_OPERATION"},
    {GL_STACK_OVERFLOW, "GL_STACK_OVERFLOW"},
    {GL_STACK_UNDERFLOW, "GL_STACK_UNDERFLOW"},
    {GL_OUT_OF_MEMORY, "GL_OUT_OF_MEMORY"},
    {GL_ZERO, "GL_ZERO"},
    {GL_ONE, "GL_ONE"},
    {GL_SRC_COLOR, "GL_SRC_COLOR"},
    {GL_ONE_MINUS_SRC_COLOR, "GL_ONE_MINUS_SRC_COLOR"},
    {GL_SRC_ALPHA, "GL_SRC_ALPHA"},
    {GL_ONE_MINUS_SRC_ALPHA, "GL_ONE_MINUS_SRC_ALPHA"},
    {GL_DST_ALPHA, "GL_DST_ALPHA"},
    {GL_ONE_MINUS_DST_ALPHA, "GL_ONE_MINUS_DST_ALPHA"},
    {GL_DST_COLOR, "GL_DST_COLOR"},
    {GL_ONE_MINUS_DST_COLOR, "GL_ONE_MINUS_DST_COLOR"},
    {GL_SRC_ALPHA_SATURATE, "GL_SRC_ALPHA_SATURATE"},
    {GL_NEVER, "GL_NEVER"},
    {GL_LESS, "GL_LESS"},
    {GL_EQUAL, "GL_EQUAL"},
    {GL_LEQUAL, "GL_LEQUAL"},
    {GL_GREATER, "GL_GREATER"},
    {GL_NOTEQUAL, "GL_NOTEQUAL"},
    {GL_GEQUAL, "GL_GEQUAL"},
    {GL_ALWAYS, "GL_ALWAYS"},
    {GL_LINE_STIPPLE, "GL_LINE_STIPPLE"},
    {GL_POLYGON_SMOOTH, "GL_POLYGON_SMOOTH"},
    {GL_POLYGON_STIPPLE, "GL_POLYGON_STIPPLE"},
    {GL_CULL_FACE, "GL_CULL_FACE"},
    {GL_LIGHTING, "GL_LIGHTING"},
    {GL_COLOR_MATERIAL, "GL_COLOR_MATERIAL"},
    {GL_FOG, "GL_FOG"},
    {GL_DEPTH_TEST, "GL_DEPTH_TEST"},
    {GL_NORMALIZE, "GL_NORMALIZE"},
    {GL_ALPHA_TEST, "GL_ALPHA_TEST"},
    {GL_BLEND, "GL_BLEND"},
    {GL_AUTO_NORMAL, "GL_AUTO_NORMAL"},
    {GL_TEXTURE_1D, "GL_TEXTURE_1D"},
    {GL_TEXTURE_2D, "GL_TEXTURE_2D"},
    {GL_POLYGON_OFFSET_FILL, "GL_POLYGON_OFFSET_FILL"},
    {GL_TEXTURE_3D, "GL_TEXTURE_3D"},
    {GL_TEXTURE_CUBE_MAP, "GL_TEXTURE_CUBE_MAP"},
    {GL_LIGHT0, "GL_LIGHT0"},
    {GL_LIGHT1, "GL_LIGHT1"},
    {GL_LIGHT2, "GL_LIGHT2"},
    {GL_LIGHT3, "GL_LIGHT3"},
    {GL_LIGHT4, "GL_LIGHT4"},
    {GL_LIGHT5, "GL_LIGHT5"},
    {GL_LIGHT6, "GL_LIGHT6"},
    {GL_LIGHT7, "GL_LIGHT7"},
    {GL_CURRENT_COLOR, "GL_CURRENT_COLOR"},
    {GL_CURRENT_NORMAL, "GL_CURRENT_NORMAL"},
    {GL_CURRENT_TEXTURE_COORDS, "GL_CURRENT_TEXTURE_COORDS"},
    {GL_CURRENT_RASTER_COLOR, "GL_CURRENT_RASTER_COLOR"},
    {GL_CURRENT_RASTER_POSITION, "GL_CURRENT_RASTER_POSITION"},
    {GL_CURRENT_RASTER_POSITION_VALID, "GL_CURRENT_RASTER_POSITION_VALID"},
    {GL_POINT_SIZE, "GL_POINT_SIZE"},
    {GL_LINE_WIDTH, "GL_LINE_WIDTH"},
    {GL_POLYGON_MODE, "GL_POLYGON_MODE"},
    {GL_DEPTH_RANGE, "GL_DEPTH_RANGE"},
    {GL_DEPTH_WRITEMASK, "GL_DEPTH_WRITEMASK"},
    {GL_DEPTH_CLEAR_VALUE, "GL_DEPTH_CLEAR_VALUE"},
    {GL_DEPTH_FUNC, "GL_DEPTH_FUNC"},
    {GL_MATRIX_MODE, "GL_MATRIX_MODE"},
    {GL_VIEWPORT, "GL_VIEWPORT"},
    {GL_MODELVIEW_MATRIX, "GL_MODELVIEW_MATRIX"},
    {GL_PROJECTION_MATRIX, "GL_PROJECTION_MATRIX"},
    {GL_TEXTURE_MATRIX, "GL_TEXTURE_MATRIX"},
    {GL_ALPHA_TEST_FUNC, "GL_ALPHA_TEST_FUNC"},
    {GL_ALPHA_TEST_REF, "GL_ALPHA_TEST_REF"},
    {GL_BLEND_DST, "GL_BLEND_DST"},
    {GL_BLEND_SRC, "GL_BLEND_SRC"},
    {GL_COLOR_CLEAR_VALUE, "GL_COLOR_CLEAR_VALUE"},
    {GL_RENDER_MODE, "GL_RENDER_MODE"},
    {GL_TEXTURE_BINDING_2D, "GL_TEXTURE_BINDING_2D"},
    {GL_FILL, "GL_FILL"},
    {GL_RENDER, "GL_RENDER"},
    {GL_MODELVIEW, "GL_MODELVIEW"},
    {GL_PROJECTION, "GL_PROJECTION"},
    {GL_TEXTURE, "GL_TEXTURE"},
    {GL_FRONT, "GL_FRONT"},
    {GL_BACK, "GL_BACK"},
    {GL_FRONT_AND_BACK, "GL_FRONT_AND_BACK"},
    {GL_LIGHT_MODEL_LOCAL_VIEWER, "GL_LIGHT_MODEL_LOCAL_VIEWER"},
    {GL_LIGHT_MODEL_TWO_SIDE, "GL_LIGHT_MODEL_TWO_SIDE"},
    {GL_AMBIENT, "GL_AMBIENT"},
    {GL_DIFFUSE, "GL_DIFFUSE"},
    {GL_SPECULAR, "GL_SPECULAR"},
    {GL_POSITION, "GL_POSITION"},
    {GL_CONSTANT_ATTENUATION, "GL_CONSTANT_ATTENUATION"},
    {GL_LINEAR_ATTENUATION, "GL_LINEAR_ATTENUATION"},
    {GL_QUADRATIC_ATTENUATION, "GL_QUADRATIC_ATTENUATION"},
    {GL_EMISSION, "GL_EMISSION"},
    {GL_AMBIENT_AND_DIFFUSE, "GL_AMBIENT_AND_DIFFUSE"},
    {GL_TEXTURE_ENV, "GL_TEXTURE_ENV"},
    {GL_TEXTURE_ENV_MODE, "GL_TEXTURE_ENV_MODE"},
    {GL_MODULATE, "GL_MODULATE"},
    {GL_DECAL, "GL_DECAL"},
    {GL_REPLACE, "GL_REPLACE"},
    {GL_NEAREST, "GL_NEAREST"},
    {GL_LINEAR, "GL_LINEAR"},
    {GL_NEAREST_MIPMAP_NEAREST, "GL_NEAREST_MIPMAP_NEAREST"},
    {GL_LINEAR_MIPMAP_NEAREST, "GL_LINEAR_MIPMAP_NEAREST"},
    {GL_NEAREST_MIPMAP_LINEAR, "GL_NEAREST_MIPMAP_LINEAR"},
    {GL_LINEAR_MIPMAP_LINEAR, "GL_LINEAR_MIPMAP_LINEAR"},
    {GL_TEXTURE_MAG_FILTER, "GL_TEXTURE_MAG_FILTER"},
    {GL_TEXTURE_MIN_FILTER, "GL_TEXTURE_MIN_FILTER"},
    {GL_TEXTURE_WRAP_S, "GL_TEXTURE_WRAP_S"},
    {GL_TEXTURE_WRAP_T, "GL_TEXTURE_WRAP_T"},
    {GL_CLAMP, "GL_CLAMP"},
    {GL_REPEAT, "GL_REPEAT"},
    {GL_CLAMP_TO_EDGE, "GL_CLAMP_TO_EDGE"},
    {GL_UNSIGNED_BYTE, "GL_UNSIGNED_BYTE"},
    {GL_ALPHA, "GL_ALPHA"},
    {GL_RGB, "GL_RGB"},
    {GL_RGBA, "GL_RGBA"},
    {GL_LUMINANCE, "GL_LUMINANCE"},
    {GL_LUMINANCE_ALPHA, "GL_LUMINANCE_ALPHA"},
    {GL_ALPHA8, "GL_ALPHA8"},
    {GL_LUMINANCE8, "GL_LUMINANCE8"},
    {GL_LUMINANCE8_ALPHA8, "GL_LUMINANCE8_ALPHA8"},
    {GL_RGB8, "GL_RGB8"},
    {GL_RGBA8, "GL_RGBA8"}};

// Kept apart from EnumNames because GL_POINTS and GL_LINES share the values 0 and 1 with GL_ZERO
// and GL_ONE. A mode missing here also leaves its block out of the recorded blocks, since
// NoteBlockBegin then gets null.
constexpr TEnumName ModeNames[] = {{GL_POINTS, "GL_POINTS"},
                                   {GL_LINES, "GL_LINES"},
                                   {GL_TRIANGLES, "GL_TRIANGLES"},
                                   {GL_TRIANGLE_FAN, "GL_TRIANGLE_FAN"},
                                   {GL_QUADS, "GL_QUADS"}};

// In apitrace's order: the whole of the classic attributes first, by one name, as its dump
// writes glPushAttrib(GL_ALL_ATTRIB_BITS), whose value in the system's headers sets every bit.
constexpr TEnumName AttributeBits[] = {{0x000FFFFF, "GL_ALL_ATTRIB_BITS"},
                                       {GL_CURRENT_BIT, "GL_CURRENT_BIT"},
                                       {GL_POINT_BIT, "GL_POINT_BIT"},
                                       {GL_LINE_BIT, "GL_LINE_BIT"},
                                       {GL_POLYGON_BIT, "GL_POLYGON_BIT"},
                                       {0x10, "GL_POLYGON_STIPPLE_BIT"},
                                       {0x20, "GL_PIXEL_MODE_BIT"},
                                       {GL_LIGHTING_BIT, "GL_LIGHTING_BIT"},
                                       {GL_FOG_BIT, "GL_FOG_BIT"},
                                       {GL_DEPTH_BUFFER_BIT, "GL_DEPTH_BUFFER_BIT"},
                                       {0x200, "GL_ACCUM_BUFFER_BIT"},
                                       {0x400, "GL_STENCIL_BUFFER_BIT"},
                                       {GL_VIEWPORT_BIT, "GL_VIEWPORT_BIT"},
                                       {GL_TRANSFORM_BIT, "GL_TRANSFORM_BIT"},
                                       {GL_ENABLE_BIT, "GL_ENABLE_BIT"},
                                       {GL_COLOR_BUFFER_BIT, "GL_COLOR_BUFFER_BIT"},
                                       {0x8000, "GL_HINT_BIT"},
                                       {GL_EVAL_BIT, "GL_EVAL_BIT"},
                                       {0x20000, "GL_LIST_BIT"},
                                       {GL_TEXTURE_BIT, "GL_TEXTURE_BIT"},
                                       {0x80000, "GL_SCISSOR_BIT"},
                                       {0x20000000, "GL_MULTISAMPLE_BIT"}};

// The first match wins, so the order of a table decides between names of equal value. Null means
// no name, and the caller picks the fallback.
template <std::size_t N>
const char* NameIn(const TEnumName (&names)[N], GLenum value)
{
    for (const TEnumName& name : names)
        if (name.Value == value)
            return name.Name;
    return nullptr;
}

void Put(std::string& text, const char* format, auto value)
{
    // snprintf returns the full length even when it cuts the text, and that length is appended, so
    // a format must stay under 40 characters. The longest here, blob(%zu) with a 64-bit size,
    // takes 26.
    char buffer[40];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    // A negative length, snprintf's sign of failure, appends nothing.
    text.append(buffer, static_cast<std::size_t>(std::max(length, 0)));
}

// As apitrace prints them: the digits a float or a double holds, shortest form.
void PutFloat(std::string& text, float value) { Put(text, "%.7g", static_cast<double>(value)); }
// 0.1 comes out as 0.1, where 17 digits would give 0.10000000000000001.
void PutDouble(std::string& text, double value) { Put(text, "%.16g", value); }

// A value without a name is written as a decimal number. 0 becomes GL_ZERO here, so a caller for
// whom 0 means something else has to test for it first, as ReturnsEnum does.
void PutEnum(std::string& text, GLenum value)
{
    if (const char* name = NameIn(EnumNames, value))
        text += name;
    else
        Put(text, "%u", value);
}

// One value is written as a pointer to it, &5, several as a list, {1, 2}. A count of 0 gives {}
// and reads nothing from values.
template <class T, class TPut>
void PutValues(std::string& text, const T* values, int count, TPut put)
{
    if (count == 1) {
        text += '&';
        put(text, values[0]);
        return;
    }
    text += '{';
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ", ";
        put(text, values[i]);
    }
    text += '}';
}

// Calls, Blocks and CoveringClear belong to the last recording and outlive the cuts made after it;
// Counted and Budget are set afresh for each cut.
struct THearing {
    std::vector<std::string> Calls;
    std::vector<TRecordedBlock> Blocks;
    // Index in Calls of the glBegin that opened the current block.
    std::size_t OpenBlock = 0;
    // Null while no block with a listed mode is open.
    const char* OpenMode = nullptr;
    // Calls that have reached TakeCall, made or not; the one being made has the index Counted - 1.
    std::size_t Counted = 0;
    std::size_t Budget = 0;
    // While recording: the canvas's draws and colour clears as the call before left them,
    // until the first call that changed the canvas, and whether that was a clear alone.
    bool CanvasTouched = false;
    unsigned long Draws = 0, Clears = 0;
    // Index of the call that first changed the canvas, if it cleared without drawing; empty
    // otherwise.
    std::optional<std::size_t> CoveringClear;
};
THearing Hearing;

struct TPixelWatch {
    int X = 0, Y = 0;
    // Indices of the calls after which the pixel is wanted. They must ascend without repeats: only
    // After[Next] is compared with the current call, so one already passed would hold up all that
    // follow.
    std::vector<std::size_t> After;
    std::size_t Next = 0;
    // The strip's texel holding each watched call's reading: a call after which the pixel
    // cannot have changed shares the one before it, and is neither drawn nor read for.
    std::vector<int> TexelOf;
    // Texels of the strip written so far, at most one for each watched call.
    int Texels = 0;
    // Since the last watched call: the blocks ended, and whether one may cover the pixel.
    std::size_t BlocksEnded = 0;
    bool MayHaveCovered = false;
};
TPixelWatch Watch;

// Whether the block whose vertices and corners the batch holds from these indices may touch the
// pixel whose centre is (x, y) in window coordinates: its box on the window, grown by half its
// point size or line width and a pixel for the rasteriser's rounding, holds it. A vertex at or
// behind the eye gives no box: such a block may touch anything.
bool BlockMayCover(std::size_t firstVertex, std::size_t firstCorner, float x, float y)
{
    const TBatch& batch = Layer.Batch;
    TMatrix mvp;
    std::memcpy(mvp.m, batch.State.Transform.ModelViewProjection, sizeof mvp.m);
    const std::int32_t* viewport = batch.State.Fixed.Viewport;
    // With a point size of 1 and a line width of 3 the margin is 0.5 * 3 + 1 = 2.5 pixels on each
    // side.
    const float margin = 0.5f * std::max(batch.State.Fixed.PointSize, batch.State.Fixed.LineWidth) +
                         1.0f;
    float left = 0, right = 0, bottom = 0, top = 0;
    bool any = false;
    // Widens the box by one vertex; false means the vertex has no place on the window and the
    // block must count as touching.
    const auto add = [&](const float(&position)[3]) {
        const GLfloat in[4] = {position[0], position[1], position[2], 1.0f};
        GLfloat clip[4];
        TransformPoint(mvp, in, clip);
        // Written as a negated comparison so that a NaN w also ends here.
        if (!(clip[3] > 1e-6f))
            return false;
        // From clip space to window coordinates: with a viewport from 0 and 800 wide, clip[0] /
        // clip[3] = 0 lands at 400, and -1 at 0.
        const float wx = static_cast<float>(viewport[0]) +
                         (clip[0] / clip[3] + 1.0f) * 0.5f * static_cast<float>(viewport[2]);
        const float wy = static_cast<float>(viewport[1]) +
                         (clip[1] / clip[3] + 1.0f) * 0.5f * static_cast<float>(viewport[3]);
        // The first vertex starts the box; starting from the zeros above would stretch it to the
        // window's origin.
        if (!any) {
            left = right = wx;
            bottom = top = wy;
            any = true;
        }
        left = std::min(left, wx);
        right = std::max(right, wx);
        bottom = std::min(bottom, wy);
        top = std::max(top, wy);
        return true;
    };
    for (std::size_t i = firstVertex; i < batch.Vertices.size(); ++i) {
        if (!add(batch.Vertices[i].Position))
            return true;
    }
    // A corner's position is the line's own end, not yet moved sideways, so the line's width
    // enters only through the margin.
    for (std::size_t i = firstCorner; i < batch.Corners.size(); ++i) {
        if (!add(batch.Corners[i].Vertex.Position))
            return true;
    }
    // A block that added no vertices leaves any false and cannot touch the pixel.
    return any && left - margin <= x && x <= right + margin && bottom - margin <= y &&
           y <= top + margin;
}

// Layer is a whole copy by value, so later calls on the live layer do not alter it; Kept tells
// whether one has been taken.
struct TKeptState {
    TLayer Layer;
    bool Kept = false;
};
TKeptState Kept;

}  // namespace

TCallText& TCallText::Name(const char* name)
{
    Text = name;
    Text += '(';
    return *this;
}

TCallText& TCallText::Argument(const char* name)
{
    // The opening bracket as last character marks the first argument, which takes no comma. Name
    // therefore has to come before the arguments.
    if (Text.empty() || Text.back() != '(')
        Text += ", ";
    Text += name;
    Text += " = ";
    return *this;
}

TCallText& TCallText::Int(const char* name, long long value)
{
    Argument(name);
    Put(Text, "%lld", value);
    return *this;
}

TCallText& TCallText::Uint(const char* name, unsigned long long value)
{
    Argument(name);
    Put(Text, "%llu", value);
    return *this;
}

TCallText& TCallText::Float(const char* name, float value)
{
    Argument(name);
    PutFloat(Text, value);
    return *this;
}

TCallText& TCallText::Double(const char* name, double value)
{
    Argument(name);
    PutDouble(Text, value);
    return *this;
}

TCallText& TCallText::Enum(const char* name, GLenum value)
{
    Argument(name);
    PutEnum(Text, value);
    return *this;
}

TCallText& TCallText::Mode(const char* name, GLenum value)
{
    Argument(name);
    // A mode not listed goes on to PutEnum: GL_LINE_STRIP, whose value is 3, is written as 3.
    if (const char* mode = NameIn(ModeNames, value))
        Text += mode;
    else
        PutEnum(Text, value);
    return *this;
}

TCallText& TCallText::Boolean(const char* name, GLboolean value)
{
    Argument(name);
    Text += value ? "GL_TRUE" : "GL_FALSE";
    return *this;
}

TCallText& TCallText::Bits(const char* name, GLbitfield value)
{
    Argument(name);
    // The loop below writes nothing for 0, which would leave the argument without a value.
    if (value == 0) {
        Text += '0';
        return *this;
    }
    bool first = true;
    for (const TEnumName& bit : AttributeBits) {
        // All bits of an entry must be set, not just one: otherwise GL_ALL_ATTRIB_BITS, first in
        // the table, would match almost any mask. 0x4100 gives GL_DEPTH_BUFFER_BIT |
        // GL_COLOR_BUFFER_BIT.
        if ((value & bit.Value) != bit.Value)
            continue;
        if (!first)
            Text += " | ";
        Text += bit.Name;
        first = false;
        // Named bits are taken out, so that after GL_ALL_ATTRIB_BITS the single names it covers
        // are not written again.
        value &= ~bit.Value;
    }
    // What no name covers is written in hexadecimal: 0xFFFFFFFF ends as GL_ALL_ATTRIB_BITS |
    // GL_MULTISAMPLE_BIT | 0xdff00000.
    if (value != 0) {
        if (!first)
            Text += " | ";
        Put(Text, "0x%x", value);
    }
    return *this;
}

TCallText& TCallText::Floats(const char* name, const GLfloat* values, int count)
{
    Argument(name);
    PutValues(Text, values, count, PutFloat);
    return *this;
}

TCallText& TCallText::Doubles(const char* name, const GLdouble* values, int count)
{
    Argument(name);
    PutValues(Text, values, count, PutDouble);
    return *this;
}

TCallText& TCallText::Ints(const char* name, const GLint* values, int count)
{
    Argument(name);
    PutValues(Text, values, count, [](std::string& text, GLint v) { Put(text, "%d", v); });
    return *this;
}

TCallText& TCallText::Uints(const char* name, const GLuint* values, int count)
{
    Argument(name);
    PutValues(Text, values, count, [](std::string& text, GLuint v) { Put(text, "%u", v); });
    return *this;
}

TCallText& TCallText::Booleans(const char* name, const GLboolean* values, int count)
{
    Argument(name);
    PutValues(Text, values, count,
              [](std::string& text, GLboolean v) { text += v ? "GL_TRUE" : "GL_FALSE"; });
    return *this;
}

// Only the size is written; the bytes themselves are never read.
TCallText& TCallText::Blob(const char* name, const void* data, std::size_t bytes)
{
    Argument(name);
    if (!data)
        Text += "NULL";
    else
        Put(Text, "blob(%zu)", bytes);
    return *this;
}

TCallText& TCallText::ReturnsBoolean(GLboolean value)
{
    // Keeps Finished from adding a second closing bracket.
    Closed = true;
    Text += ") = ";
    Text += value ? "GL_TRUE" : "GL_FALSE";
    return *this;
}

TCallText& TCallText::ReturnsEnum(GLenum value)
{
    Closed = true;
    Text += ") = ";
    // GL_NO_ERROR is 0, which PutEnum would write as GL_ZERO.
    if (value == GL_NO_ERROR)
        Text += "GL_NO_ERROR";
    else
        PutEnum(Text, value);
    return *this;
}

TCallText& TCallText::ReturnsUint(unsigned value)
{
    Closed = true;
    Text += ") = ";
    Put(Text, "%u", value);
    return *this;
}

bool TakeCall(bool query)
{
    // Counted before the decision, so calls that are refused take a number too and the indices
    // stay those of the recording. With a budget of 3 the calls 0, 1 and 2 are made, and call 3
    // only if it is a query.
    const std::size_t index = Hearing.Counted++;
    if (CallMode != ECallMode::Cut)
        return true;
    return index < Hearing.Budget || query;
}

void AfterCutCall()
{
    if (!PixelWatched || Watch.Next >= Watch.After.size() ||
        Watch.After[Watch.Next] != Hearing.Counted - 1)
        return;
    // One block that cannot reach the pixel changed nothing there: the reading before stands.
    // Anything else (a clear, several blocks, one that may reach it) is drawn and read.
    const bool unchanged = Watch.BlocksEnded == 1 && !Watch.MayHaveCovered && Watch.Texels > 0;
    // Both start again for the stretch up to the next watched call, whether or not this one is
    // read.
    Watch.BlocksEnded = 0;
    Watch.MayHaveCovered = false;
    if (!unchanged) {
        // The blocks still pending in the batch have to reach the canvas before its pixel is
        // copied.
        FlushBatch();
        webgl::CopyPixelToStrip(Watch.Texels++, Watch.X, Watch.Y);
    }
    // An unchanged reading points at the last texel again: with three watched calls of which the
    // second changed nothing, TexelOf becomes 0, 0, 1.
    Watch.TexelOf.push_back(Watch.Texels - 1);
    ++Watch.Next;
}

void NoteBlockDrawn(std::size_t firstVertex, std::size_t firstCorner)
{
    ++Watch.BlocksEnded;
    // The half moves from the pixel's corner to its centre, which is what BlockMayCover expects.
    if (BlockMayCover(firstVertex, firstCorner, static_cast<float>(Watch.X) + 0.5f,
                      static_cast<float>(Watch.Y) + 0.5f)) {
        Watch.MayHaveCovered = true;
        return;
    }
    // Only the watched pixel is read, and this block cannot reach it: it is not drawn at all,
    // so that the 9999-spark frame draws the few sparks over the pixel, not every one.
    TBatch& batch = Layer.Batch;
    // Indices count corners when the batch holds any, and vertices otherwise.
    const std::size_t firstIndexed = batch.Corners.empty() ? firstVertex : firstCorner;
    // The block's indices are the last ones added, so they are taken from the back until one
    // belongs to an earlier block. With firstVertex 40, a tail of 38, 39, 40, 41 keeps 38 and 39.
    // An index left behind would point past the shortened arrays.
    while (!batch.Indices.empty() && batch.Indices.back() >= firstIndexed)
        batch.Indices.pop_back();
    batch.Vertices.resize(firstVertex);
    batch.Corners.resize(firstCorner);
}

void AppendCall(std::string text)
{
    // Runs after the call was made and before its text is added, so Calls.size() is this call's
    // own index. Only the first change counts; later calls skip the comparison.
    if (!Hearing.CanvasTouched) {
        const unsigned long draws = webgl::DrawCalls(), clears = webgl::ColourClears();
        if (draws != Hearing.Draws || clears != Hearing.Clears) {
            Hearing.CanvasTouched = true;
            // Something changed and the draws did not, so it was a clear alone.
            if (draws == Hearing.Draws)
                Hearing.CoveringClear = Hearing.Calls.size();
        }
    }
    Hearing.Calls.push_back(std::move(text));
}

// Heard sets the mode to Off while it makes a call, so this takes effect only when called outside
// that. It must also come before glBegin is appended, for Calls.size() to be the index glBegin
// will get.
void NoteBlockBegin(GLenum mode)
{
    if (CallMode != ECallMode::Record)
        return;
    Hearing.OpenBlock = Hearing.Calls.size();
    Hearing.OpenMode = NameIn(ModeNames, mode);
}

void NoteBlockEnd()
{
    if (CallMode != ECallMode::Record || !Hearing.OpenMode)
        return;
    // Noted before glEnd is written down: it is the next call.
    Hearing.Blocks.push_back({Hearing.OpenBlock, Hearing.Calls.size(), Hearing.OpenMode});
    // A further glEnd without its own glBegin then adds no block.
    Hearing.OpenMode = nullptr;
}

}  // namespace gllayer

using namespace gllayer;

void StartRecordingCalls()
{
    Hearing = THearing{};
    // The counters run on from earlier drawing; taking them now keeps that drawing from being
    // credited to the first recorded call.
    Hearing.Draws = webgl::DrawCalls();
    Hearing.Clears = webgl::ColourClears();
    CutDrawsNothing = false;
    CallMode = ECallMode::Record;
}

// A budget of 0 makes only the queries. The recorded calls and blocks are left alone, so they can
// be read between cuts.
void StartCuttingCalls(std::size_t calls, bool drawing)
{
    Hearing.Counted = 0;
    Hearing.Budget = calls;
    CutDrawsNothing = !drawing;
    CallMode = ECallMode::Cut;
}

void StopHearingCalls()
{
    // A cut that draws nothing leaves nothing to draw: its batch so far, dropped as its others
    // were, would be drawn by the next flush over the picture shown.
    if (CallMode == ECallMode::Cut && CutDrawsNothing)
        FlushBatch();
    CallMode = ECallMode::Off;
    // Reset only after the flush above, which drops the batch instead of drawing it because this
    // is still true.
    CutDrawsNothing = false;
}

TPixel KeptLayerPixel(int x, int y)
{
    TPixel pixel{};
    webgl::ReadKeptPixel(x, y, pixel.data());
    return pixel;
}

// x and y are window coordinates as the viewport has them, y counted from the bottom.
void WatchPixel(int x, int y, std::vector<std::size_t> after)
{
    // Sized for a texel after every watched call, the most that can be needed, and done before
    // after is moved from below.
    webgl::StartPixelStrip(static_cast<int>(after.size()));
    Watch = TPixelWatch{};
    Watch.X = x;
    Watch.Y = y;
    Watch.After = std::move(after);
    Watch.TexelOf.reserve(Watch.After.size());
    PixelWatched = true;
}

// Gives one pixel for each watched call that was reached, in order, which may be fewer than were
// asked for, and ends the watch. A second call finds no readings and returns an empty list.
std::vector<TPixel> WatchedPixels()
{
    const std::vector<std::uint8_t> strip = webgl::ReadPixelStrip(Watch.Texels);
    // A strip shorter than 4 bytes a texel yields an empty list rather than some of the pixels.
    std::vector<TPixel> read(
        strip.size() >= static_cast<std::size_t>(Watch.Texels) * 4 ? Watch.TexelOf.size() : 0);
    for (std::size_t i = 0; i < read.size(); ++i)
        std::copy_n(strip.begin() + static_cast<std::ptrdiff_t>(Watch.TexelOf[i]) * 4, 4,
                    read[i].begin());
    Watch = TPixelWatch{};
    PixelWatched = false;
    return read;
}

std::size_t HeardCallCount() { return Hearing.Counted; }
// A reference to the live recording: its contents are replaced by the next StartRecordingCalls.
const std::vector<std::string>& RecordedCalls() { return Hearing.Calls; }
const std::vector<TRecordedBlock>& RecordedBlocks() { return Hearing.Blocks; }

void KeepLayerState()
{
    // Flushed first so that pending blocks are part of the kept colour and not of the kept layer,
    // from which every restore would draw them again.
    FlushBatch();
    Kept.Layer = Layer;
    Kept.Kept = true;
    webgl::KeepColour();
}

void RestoreLayerState()
{
    if (!Kept.Kept)
        return;
    Layer = Kept.Layer;
    // The flags in the copy describe the moment it was taken; after the layer is swapped
    // underneath, everything has to count as changed.
    Layer.Dirty = DirtyAll;
}

// Separate from RestoreLayerState, so the state can be put back while the picture stays.
void RestoreKeptColour()
{
    if (Kept.Kept)
        webgl::RestoreColour();
}

// Empty when no recorded call changed the canvas, and also when the first change included a draw.
std::optional<std::size_t> CoveringClearCall() { return Hearing.CoveringClear; }

// Reads the layer directly instead of through the GL entry points, so asking for the state does
// not move the count of heard calls.
TStateInForce StateInForce()
{
    const TAttributes& s = Layer.State;
    TStateInForce state{};
    state.MatrixMode = s.MatrixMode;
    // The top of each matrix stack, whichever matrix mode is current.
    std::copy_n(Top(GL_MODELVIEW).m, 16, state.ModelView);
    std::copy_n(Top(GL_PROJECTION).m, 16, state.Projection);
    std::copy_n(Top(GL_TEXTURE).m, 16, state.Texture);
    std::copy_n(s.Viewport.Viewport, 4, state.Viewport);
    const auto on = [&](std::uint32_t cap) -> GLboolean { return (s.Enabled & Bit(cap)) != 0; };
    state.Blend = on(CapBlend);
    state.BlendSrc = s.ColourBuffer.BlendSrc;
    state.BlendDst = s.ColourBuffer.BlendDst;
    state.DepthTest = on(CapDepthTest);
    state.DepthMask = s.Depth.Mask;
    state.CullFace = on(CapCullFace);
    state.Lighting = on(CapLighting);
    std::copy_n(s.Current.Colour, 4, state.Colour);
    state.PointSize = s.PointSize;
    state.Texture2D = on(CapTexture2D);
    state.BoundTexture = s.Texture.Binding2D;
    state.InsideBegin = Layer.InBegin;
    return state;
}

// Names by value alone, as PutEnum does: 0 and 1 always come out as GL_ZERO and GL_ONE, even where
// the caller means an error code or a primitive.
std::string GLEnumName(GLenum value)
{
    std::string name;
    PutEnum(name, value);
    return name;
}

// glBegin/glEnd blocks and their batching. Vertices go straight into the pending batch; a block
// joins it when the state it would be drawn with equals the batch's, compared part by part and
// only for the parts touched since, so the fireworks' thousands of one-point blocks and the
// flame's hundreds of fans each become one WebGL draw.

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <string>

#include "GLLayer.h"
#include "Calls.h"
#include "Layer.h"
#include "Renderer.h"

namespace gllayer {

// Collects the vertices of glBegin/glEnd blocks in Layer.Batch and hands them to webgl::Draw.
// glBegin brings Layer.Next up to date and may draw the old batch, glVertex3f stores a vertex with
// the current colour, normal and texture coordinates, and glEnd turns the block into indices or
// line corners. FlushBatch draws with the state saved in the batch, not with Layer.State, so a
// state change needs no draw of its own, only a Touch of the part it affects. Everything shares
// the one Layer object, and a flush must not fall between glBegin and glEnd.
TLayer Layer;

TLayer::TLayer()
{
    // Top() takes back() of a stack without checking, so each stack starts with one matrix;
    // glPopMatrix keeps the last one in place.
    for (std::vector<TMatrix>& stack : Stacks)
        stack.assign(1, Identity);
}

namespace {

// A batch is drawn before it grows past this many vertices, to keep each upload moderate.
constexpr std::size_t MaxBatchVertices = 1 << 20;

// A mode added here also needs a case in EndPolygons if it is drawn as triangles; without one, its
// count of used vertices stays 0 and the whole block is dropped. None makes glBegin refuse the
// mode.
EPrimitiveClass ClassOf(GLenum mode)
{
    switch (mode) {
    case GL_POINTS: return EPrimitiveClass::Points;
    case GL_LINES: return EPrimitiveClass::Lines;
    case GL_TRIANGLES:
    case GL_TRIANGLE_FAN:
    case GL_QUADS: return EPrimitiveClass::Triangles;
    default: return EPrimitiveClass::None;
    }
}

// Aliased points and lines are whole pixels wide, at least one.
float WholePixels(float size) { return std::max(1.0f, std::floor(size + 0.5f)); }

// Any filter other than these two reads the smaller levels. TTexture starts with
// GL_NEAREST_MIPMAP_LINEAR, so a texture with only level 0 stays incomplete until its filter is
// changed or its levels are filled.
bool MipmapsNeeded(GLenum minFilter) { return minFilter != GL_NEAREST && minFilter != GL_LINEAR; }

// The bound 2D texture when it takes part in drawing: GL_TEXTURE_2D on and no higher
// dimension on, and the texture complete. An incomplete texture switches texturing off.
const TTexture* ActiveTexture()
{
    const std::uint32_t enabled = Layer.State.Enabled;
    if (!(enabled & Bit(CapTexture2D)) || (enabled & (Bit(CapTexture3D) | Bit(CapTextureCubeMap))))
        return nullptr;
    // find, unlike operator[], adds no entry for a name that is not in the map.
    const auto found = Layer.Textures.find(Layer.State.Texture.Binding2D);
    if (found == Layer.Textures.end())
        return nullptr;
    const TTexture& texture = found->second;
    if (!texture.Base || !texture.WebGLName || texture.Width == 0 || texture.Height == 0)
        return nullptr;
    if (MipmapsNeeded(texture.MinFilter)) {
        // Levels run from full size down to 1x1, counted on the longer side: 256x64 gives log2 256
        // = 8, plus 1, so 9 levels and a mask of 511. A side of 300 also gives 9, because the
        // logarithm is rounded down.
        const int levels = static_cast<int>(
                               std::floor(std::log2(std::max(texture.Width, texture.Height)))) +
                           1;
        if ((texture.LevelsDefined & ((1u << levels) - 1)) != (1u << levels) - 1)
            return nullptr;
    }
    return &texture;
}

// Settings that cannot affect this draw keep their default values. PrepareBatch compares the part
// byte by byte, so copying an idle setting would split batches that draw alike.
void BuildFixed(TFixedPart& f, EPrimitiveClass primitive)
{
    const TAttributes& s = Layer.State;
    const std::uint32_t enabled = s.Enabled;
    const auto on = [enabled](std::uint32_t capability) {
        return (enabled & Bit(capability)) ? 1u : 0u;
    };
    f = TFixedPart{};
    f.Class = primitive;
    std::memcpy(f.Viewport, s.Viewport.Viewport, sizeof f.Viewport);
    f.DepthTest = on(CapDepthTest);
    // Without the depth test GL writes no depth either.
    f.DepthMask = f.DepthTest && s.Depth.Mask;
    f.Blend = on(CapBlend);
    // With blending off the factors stay out of the comparison, so changing them alone does not
    // end a batch. The alpha function below is treated the same way.
    if (f.Blend) {
        f.BlendSrc = s.ColourBuffer.BlendSrc;
        f.BlendDst = s.ColourBuffer.BlendDst;
    }
    f.AlphaTest = on(CapAlphaTest);
    if (f.AlphaTest) {
        f.AlphaFunc = s.ColourBuffer.AlphaFunc;
        f.AlphaRef = s.ColourBuffer.AlphaRef;
    }
    // Only polygons are culled.
    f.CullFace = primitive == EPrimitiveClass::Triangles ? on(CapCullFace) : 0u;
    f.Lighting = on(CapLighting);
    // With no active texture the name stays at its default, and neither the binding nor the
    // environment mode can split a batch.
    if (const TTexture* texture = ActiveTexture()) {
        f.Texture = texture->WebGLName;
        f.TextureBase = texture->Base;
        f.TextureEnvMode = static_cast<std::uint32_t>(s.Texture.EnvMode);
    }
    // The size is rounded before the comparison, so 2.5 and 3 both become 3 and can share a batch,
    // and 0.2 becomes 1. For other classes it is left out.
    if (primitive == EPrimitiveClass::Points)
        f.PointSize = WholePixels(s.PointSize);
    if (primitive == EPrimitiveClass::Lines)
        f.LineWidth = WholePixels(s.LineWidth);
}

void BuildTransform(TTransformPart& t)
{
    const TAttributes& s = Layer.State;
    t = TTransformPart{};
    const TMatrix& modelView = Top(GL_MODELVIEW);
    // Projection times model-view: a vertex goes through the model-view matrix first.
    const TMatrix mvp = Multiply(Top(GL_PROJECTION), modelView);
    std::memcpy(t.ModelViewProjection, mvp.m, sizeof mvp.m);
    if (s.Enabled & Bit(CapTexture2D))
        std::memcpy(t.TextureMatrix, Top(GL_TEXTURE).m, sizeof t.TextureMatrix);
    // Without lighting only the combined matrix counts, so two different pairs of projection and
    // model-view with the same product still share a batch.
    if (s.Enabled & Bit(CapLighting)) {
        std::memcpy(t.ModelView, modelView.m, sizeof t.ModelView);
        NormalMatrix(modelView, t.NormalMatrix);
        t.Normalize = (s.Enabled & Bit(CapNormalize)) ? 1u : 0u;
    }
}

std::uint32_t ColourMaterialFaces(GLenum face)
{
    // A mask with bit 1 for front and bit 2 for back; 3 is both.
    return face == GL_FRONT ? 1u : face == GL_BACK ? 2u : 3u;
}

std::uint32_t ColourMaterialColours(GLenum mode)
{
    // One bit per tracked colour. The default, 3, is ambient 1 plus diffuse 2, which is
    // GL_AMBIENT_AND_DIFFUSE, the initial mode.
    switch (mode) {
    case GL_AMBIENT: return 1;
    case GL_DIFFUSE: return 2;
    case GL_SPECULAR: return 4;
    case GL_EMISSION: return 8;
    default: return 3;
    }
}

// With lighting off the part stays at its defaults, so changes to lights or materials do not split
// unlit batches.
void BuildLighting(TLightingPart& l)
{
    const TAttributes& s = Layer.State;
    l = TLightingPart{};
    if (!(s.Enabled & Bit(CapLighting)))
        return;
    for (int i = 0; i < MaxLights; ++i) {
        if (!(s.Enabled & Bit(CapLight0 + i)))
            continue;
        // Works on a copy, so the position in Layer.State keeps the w it was stored with. Enabled
        // lights are packed to the front in order: with lights 0 and 3 on, they take slots 0 and 1
        // and LightCount is 2.
        TLight light = s.Lighting.Lights[i];
        // A positional light is a point: its homogeneous position divided out.
        if (light.Position[3] != 0.0f && light.Position[3] != 1.0f) {
            // For example (2, 4, 6, 2) becomes (1, 2, 3, 1). The loop leaves w alone because all
            // three divisions need it; a w of 0, a directional light, never gets here.
            for (int k = 0; k < 3; ++k)
                light.Position[k] /= light.Position[3];
            light.Position[3] = 1.0f;
        }
        l.Lights[l.LightCount++] = light;
    }
    std::memcpy(l.SceneAmbient, s.Lighting.ModelAmbient, sizeof l.SceneAmbient);
    // The materials are copied as stored, even for tracked colours, which are only flagged by the
    // masks below. A glColor4f between blocks therefore leaves this part equal and the batch
    // whole.
    l.Material[0] = s.Lighting.Material[0];
    l.Material[1] = s.Lighting.Material[1];
    if (s.Enabled & Bit(CapColourMaterial)) {
        l.ColourMaterialColours = ColourMaterialColours(s.Lighting.ColourMaterialMode);
        l.ColourMaterialFaces = ColourMaterialFaces(s.Lighting.ColourMaterialFace);
    }
    l.TwoSide = s.Lighting.TwoSide;
    l.LocalViewer = s.Lighting.LocalViewer;
}

// Tested only at glBegin, with the count before the new block. A block is not split, so the last
// one to join may carry the batch past the limit.
bool VertexCountFits(std::size_t count) { return count < MaxBatchVertices; }

// Makes the pending batch one that a block of this class may join: the batch is drawn first
// when the block's state differs in any part touched since the batch was begun.
void PrepareBatch(EPrimitiveClass primitive)
{
    TDrawState& next = Layer.Next;
    TBatch& batch = Layer.Batch;
    bool differs = false;
    // A change of class is not recorded in Dirty, so it is tested separately; culling, point size
    // and line width all depend on it.
    if ((Layer.Dirty & DirtyFixed) || next.Fixed.Class != primitive) {
        BuildFixed(next.Fixed, primitive);
        differs |= std::memcmp(&next.Fixed, &batch.State.Fixed, sizeof next.Fixed) != 0;
    }
    if (Layer.Dirty & DirtyTransform) {
        BuildTransform(next.Transform);
        differs |= std::memcmp(&next.Transform, &batch.State.Transform, sizeof next.Transform) != 0;
    }
    if (Layer.Dirty & DirtyLighting) {
        BuildLighting(next.Lighting);
        differs |= std::memcmp(&next.Lighting, &batch.State.Lighting, sizeof next.Lighting) != 0;
    }
    // From here on Next equals the batch's state: the rebuilt parts either matched or are copied
    // below, and the untouched ones matched already. That is why clearing the bits is right even
    // when nothing is drawn.
    Layer.Dirty = 0;
    if (differs || !VertexCountFits(batch.Vertices.size() + batch.Corners.size())) {
        // The old vertices must be drawn before State is replaced, since FlushBatch passes that
        // State to the renderer.
        FlushBatch();
        batch.State = next;
    }
}

// The attributes are copied at the moment of the call, so a later glColor4f or glNormal3f changes
// only the vertices that follow.
TVertex CurrentVertex(GLfloat x, GLfloat y, GLfloat z)
{
    const TCurrentGroup& c = Layer.State.Current;
    TVertex v;
    v.Position[0] = x;
    v.Position[1] = y;
    v.Position[2] = z;
    std::memcpy(v.Colour, c.Colour, sizeof v.Colour);
    std::memcpy(v.Normal, c.Normal, sizeof v.Normal);
    std::memcpy(v.TexCoord, c.TexCoord, sizeof v.TexCoord);
    return v;
}

// Each line becomes a quad across its width: two corners at each end, one on either side.
void AppendWideLines(const std::vector<TVertex>& ends)
{
    TBatch& batch = Layer.Batch;
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
        // Taken before the corners are added, since the indices count from the start of the batch:
        // the second line of a batch starts at 4 and gets 4, 5, 6, 5, 7, 6.
        const auto first = static_cast<std::uint32_t>(batch.Corners.size());
        for (int end = 0; end < 2; ++end) {
            const TVertex& own = ends[i + end];
            const TVertex& other = ends[i + 1 - end];
            for (const float side : {-1.0f, 1.0f}) {
                // The corner is not moved here; it records its own end, the position of the other
                // end and its side, and the offset is left to the drawing.
                TLineCorner corner;
                corner.Vertex = own;
                std::memcpy(corner.Other, other.Position, sizeof corner.Other);
                corner.Side = side;
                batch.Corners.push_back(corner);
            }
        }
        for (const std::uint32_t index : {0u, 1u, 2u, 1u, 3u, 2u})
            batch.Indices.push_back(first + index);
    }
}

void EndLines()
{
    TBatch& batch = Layer.Batch;
    std::vector<TVertex>& ends = Layer.LineVertices;
    // A last vertex without a partner is dropped: 5 vertices leave 4, and so 2 lines.
    ends.resize(ends.size() / 2 * 2);
    // PrepareBatch has made the batch's state that of this block, so the rounded width can be read
    // from it. Width is part of that state, so one batch never mixes plain vertices with corners.
    if (batch.State.Fixed.LineWidth > 1.0f)
        AppendWideLines(ends);
    else
        batch.Vertices.insert(batch.Vertices.end(), ends.begin(), ends.end());
    // The next GL_LINES block appends to this vector, so it must be empty by then.
    ends.clear();
}

// Fans and quads as triangle lists with GL's winding; an unfinished primitive is dropped.
void EndPolygons()
{
    TBatch& batch = Layer.Batch;
    // Indices are relative to the whole batch, which lets many blocks share one draw.
    const auto first = static_cast<std::uint32_t>(Layer.BeginFirst);
    const auto count = static_cast<std::uint32_t>(batch.Vertices.size() - Layer.BeginFirst);
    std::vector<std::uint32_t>& indices = batch.Indices;
    std::uint32_t used = 0;
    switch (Layer.BeginMode) {
    case GL_TRIANGLES:
        used = count / 3 * 3;
        for (std::uint32_t i = 0; i < used; ++i)
            indices.push_back(first + i);
        break;
    case GL_TRIANGLE_FAN:
        // Five vertices give (0,1,2), (0,2,3) and (0,3,4). The loop tests i + 1 < used, because
        // used - 1 would wrap round for an unsigned 0.
        used = count >= 3 ? count : 0;
        for (std::uint32_t i = 1; i + 1 < used; ++i) {
            indices.push_back(first);
            indices.push_back(first + i);
            indices.push_back(first + i + 1);
        }
        break;
    case GL_QUADS:
        // Ten vertices keep 8, two quads. A quad starting at 8 becomes 8, 9, 10 and 8, 10, 11.
        used = count / 4 * 4;
        for (std::uint32_t q = first; q < first + used; q += 4)
            for (const std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(q + corner);
        break;
    }
    // Cuts off the leftover vertices, so the next block starts right after those in use.
    batch.Vertices.resize(Layer.BeginFirst + used);
}

// Holds a message even before the first attempt to create a context; a successful
// CreateWebGLContext empties it.
std::string ContextError = "no WebGL context was asked for";

}  // namespace

// Must not run inside a block, because BeginFirst would then point into an emptied batch. The
// state is kept after the draw, so an equal block can start the next batch without a rebuild.
void FlushBatch()
{
    TBatch& batch = Layer.Batch;
    if (batch.Empty())
        return;
    // The geometry is thrown away just as after a draw, so later blocks are batched in the usual
    // way.
    if (CallRecorderBuilt && CutDrawsNothing) [[unlikely]] {
        batch.Vertices.clear();
        batch.Indices.clear();
        batch.Corners.clear();
        return;
    }
    webgl::TBatchData data;
    if (batch.Corners.empty()) {
        data.Vertices = batch.Vertices.data();
        data.VertexCount = batch.Vertices.size();
    } else {
        data.Corners = batch.Corners.data();
        data.CornerCount = batch.Corners.size();
    }
    data.Indices = batch.Indices.data();
    data.IndexCount = batch.Indices.size();
    webgl::Draw(batch.State, data);
    // Emptied only after the draw, as data points into these vectors.
    batch.Vertices.clear();
    batch.Indices.clear();
    batch.Corners.clear();
}

}

using namespace gllayer;

void glBegin(GLenum mode)
{
    FUNK_GL_HEARD(false, glBegin(mode), .Name("glBegin").Mode("mode", mode);
                  ::gllayer::NoteBlockBegin(mode))
    if (InsideBegin())
        return;
    const EPrimitiveClass primitive = ClassOf(mode);
    if (primitive == EPrimitiveClass::None) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    // May flush and so empty the batch, which is why BeginFirst is read only afterwards. A refused
    // mode has already returned and leaves the batch as it was.
    PrepareBatch(primitive);
    Layer.InBegin = true;
    Layer.BeginMode = mode;
    Layer.BeginFirst = Layer.Batch.Vertices.size();
}

void glEnd()
{
    FUNK_GL_HEARD(false, glEnd(), .Name("glEnd"); ::gllayer::NoteBlockEnd())
    if (!Layer.InBegin) {
        SetError(GL_INVALID_OPERATION);
        return;
    }
    Layer.InBegin = false;
    // Read before EndLines adds corners, so that it marks where this block's own corners begin.
    const std::size_t firstCorner = Layer.Batch.Corners.size();
    // Points need no work here: their vertices are already in the batch and they use no indices.
    switch (ClassOf(Layer.BeginMode)) {
    case EPrimitiveClass::Lines: EndLines(); break;
    case EPrimitiveClass::Triangles: EndPolygons(); break;
    default: break;
    }
    if (PixelWatched) [[unlikely]]
        NoteBlockDrawn(Layer.BeginFirst, firstCorner);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    FUNK_GL_HEARD(false, glVertex3f(x, y, z),
                  .Name("glVertex3f").Float("x", x).Float("y", y).Float("z", z))
    // Outside glBegin/glEnd a vertex has no primitive to join and GL ignores it.
    if (!Layer.InBegin)
        return;
    // Line ends wait in LineVertices because only EndLines decides whether they become plain
    // vertices or corners.
    if (Layer.BeginMode == GL_LINES)
        Layer.LineVertices.push_back(CurrentVertex(x, y, z));
    else
        Layer.Batch.Vertices.push_back(CurrentVertex(x, y, z));
}

void glVertex3fv(const GLfloat* v)
{
    FUNK_GL_HEARD(false, glVertex3fv(v), .Name("glVertex3fv").Floats("v", v, 3))
    glVertex3f(v[0], v[1], v[2]);
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    FUNK_GL_HEARD(false, glColor4f(red, green, blue, alpha),
                  .Name("glColor4f")
                      .Float("red", red)
                      .Float("green", green)
                      .Float("blue", blue)
                      .Float("alpha", alpha))
    GLfloat* c = Layer.State.Current.Colour;
    // No Touch is needed, since the colour travels with each vertex. The call is also valid inside
    // a block, so there is no InsideBegin test.
    c[0] = red;
    c[1] = green;
    c[2] = blue;
    c[3] = alpha;
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue)
{
    FUNK_GL_HEARD(false, glColor3f(red, green, blue),
                  .Name("glColor3f").Float("red", red).Float("green", green).Float("blue", blue))
    glColor4f(red, green, blue, 1.0f);
}

void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz)
{
    FUNK_GL_HEARD(false, glNormal3f(nx, ny, nz),
                  .Name("glNormal3f").Float("nx", nx).Float("ny", ny).Float("nz", nz))
    GLfloat* n = Layer.State.Current.Normal;
    // Stored at the length given; whether normals are to be normalised is recorded in the
    // transform part.
    n[0] = nx;
    n[1] = ny;
    n[2] = nz;
}

void glTexCoord4fv(const GLfloat* v)
{
    FUNK_GL_HEARD(false, glTexCoord4fv(v), .Name("glTexCoord4fv").Floats("v", v, 4))
    std::memcpy(Layer.State.Current.TexCoord, v, 4 * sizeof(GLfloat));
}

void glTexCoord2f(GLfloat s, GLfloat t)
{
    FUNK_GL_HEARD(false, glTexCoord2f(s, t), .Name("glTexCoord2f").Float("s", s).Float("t", t))
    const GLfloat v[4] = {s, t, 0.0f, 1.0f};
    glTexCoord4fv(v);
}

// ---- The owner's calls ----------------------------------------------------------------------

bool CreateWebGLContext(const char* canvasSelector, const TWebGLContextOptions& options)
{
    webgl::TContextRequest request;
    request.CanvasSelector = canvasSelector;
    request.Alpha = options.Alpha;
    request.PreserveDrawingBuffer = options.PreserveDrawingBuffer;
    int width = 0, height = 0;
    // A failure returns before any state changes.
    if (!webgl::CreateContext(request, ContextError, width, height))
        return false;
    ContextError.clear();
    // GL starts with the viewport on the whole window.
    GLint* viewport = Layer.State.Viewport.Viewport;
    viewport[0] = 0;
    viewport[1] = 0;
    viewport[2] = width;
    viewport[3] = height;
    // Textures made before belong to no context.
    for (auto& [name, texture] : Layer.Textures)
        texture.WebGLName = 0;
    // The viewport and the texture names are both in the fixed part, so the next block must be
    // compared afresh.
    Touch(DirtyAll);
    return true;
}

const char* WebGLContextError() { return ContextError.c_str(); }

// Does nothing inside a block, whose unfinished vertices may already be in the batch.
void FlushGL()
{
    if (!Layer.InBegin)
        FlushBatch();
}

unsigned long GLDrawCallCount() { return webgl::DrawCalls(); }

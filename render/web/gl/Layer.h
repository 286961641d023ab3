#pragma once

// The GL 1.1 state the layer keeps on the CPU, shared by its files. Nothing here talks to
// WebGL; the pending batch is drawn by the renderer.

#include <GL/gl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "DrawState.h"

namespace gllayer {

struct TMatrix {
    GLfloat m[16];
};
extern const TMatrix Identity;

// Column-major products as GL forms them, in single floats: a * b.
TMatrix Multiply(const TMatrix& a, const TMatrix& b);
// Object point (x, y, z, w) times matrix.
void TransformPoint(const TMatrix& m, const GLfloat (&in)[4], GLfloat (&out)[4]);
// The transpose of the inverse of the upper 3x3, which takes normals to eye space.
void NormalMatrix(const TMatrix& m, GLfloat (&out)[9]);

// Capabilities, one bit each.
enum ECapability : std::uint32_t {
    CapLighting,
    CapLight0,  // .. CapLight0 + 7
    CapColourMaterial = CapLight0 + MaxLights,
    CapNormalize,
    CapAutoNormal,
    CapCullFace,
    CapDepthTest,
    CapBlend,
    CapTexture2D,
    CapAlphaTest,
    CapLineStipple,
    CapTexture1D,
    CapTexture3D,
    CapTextureCubeMap,
    CapFog,
    CapPolygonStipple,
    CapPolygonOffsetFill,
    CapPolygonSmooth,
    CapCount
};
constexpr std::uint32_t Bit(std::uint32_t capability) { return 1u << capability; }
// The capability of a GL enum, or CapCount when it is not one.
std::uint32_t CapabilityOf(GLenum cap);

// The state glPushAttrib saves, in its groups.
struct TCurrentGroup {
    GLfloat Colour[4] = {1, 1, 1, 1};
    GLfloat Normal[3] = {0, 0, 1};
    GLfloat TexCoord[4] = {0, 0, 0, 1};
    GLfloat RasterPosition[4] = {0, 0, 0, 1};
    bool RasterValid = true;
    GLfloat RasterColour[4] = {1, 1, 1, 1};
};
struct TColourBufferGroup {
    GLenum AlphaFunc = GL_ALWAYS;
    GLfloat AlphaRef = 0;
    GLenum BlendSrc = GL_ONE, BlendDst = GL_ZERO;
    GLfloat ClearColour[4] = {0, 0, 0, 0};
};
struct TDepthGroup {
    bool Mask = true;
    GLfloat Clear = 1;
};
struct TLightingGroup {
    TLight Lights[MaxLights];
    GLfloat ModelAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    bool TwoSide = false;
    bool LocalViewer = false;
    GLenum ColourMaterialFace = GL_FRONT_AND_BACK;
    GLenum ColourMaterialMode = GL_AMBIENT_AND_DIFFUSE;
    // With GL_COLOR_MATERIAL on, the colours it tracks are the current colour instead (see
    // EffectiveMaterial); they are written here when tracking stops.
    TMaterial Material[2];
    TLightingGroup();
};
struct TViewportGroup {
    GLint Viewport[4] = {0, 0, 0, 0};
    GLfloat DepthRange[2] = {0, 1};
};
struct TTextureGroup {
    GLuint Binding2D = 0;
    GLint EnvMode = GL_MODULATE;
};
struct TAttributes {
    std::uint32_t Enabled = 0;
    TCurrentGroup Current;
    TColourBufferGroup ColourBuffer;
    TDepthGroup Depth;
    TLightingGroup Lighting;
    GLfloat LineWidth = 1;
    GLfloat PointSize = 1;
    TViewportGroup Viewport;
    GLenum MatrixMode = GL_MODELVIEW;
    TTextureGroup Texture;
};

struct TTexture {
    std::uint32_t WebGLName = 0;
    GLenum Base = 0;  // 0 while level 0 has no image
    GLint Width = 0, Height = 0;
    GLenum MinFilter = GL_NEAREST_MIPMAP_LINEAR;
    std::uint32_t LevelsDefined = 0;  // bit per level
};

struct TBatch {
    TDrawState State;
    std::vector<TVertex> Vertices;
    std::vector<std::uint32_t> Indices;
    std::vector<TLineCorner> Corners;
    bool Empty() const { return Vertices.empty() && Corners.empty(); }
};

// Which parts of the draw state may have changed since the pending batch's was built.
enum EDirty : std::uint32_t { DirtyFixed = 1, DirtyTransform = 2, DirtyLighting = 4, DirtyAll = 7 };

struct TLayer {
    TAttributes State;
    std::vector<TAttributes> AttribStack;
    std::vector<GLbitfield> AttribMasks;
    std::vector<TMatrix> Stacks[3];  // model-view, projection, texture; top is back()
    GLenum Error = GL_NO_ERROR;

    // Between glBegin and glEnd.
    bool InBegin = false;
    GLenum BeginMode = 0;
    std::size_t BeginFirst = 0;  // first vertex of this block in the batch
    std::vector<TVertex> LineVertices;

    TBatch Batch;
    std::uint32_t Dirty = DirtyAll;
    // The state the next block would be drawn with, built from the dirty parts only.
    TDrawState Next;

    std::unordered_map<GLuint, TTexture> Textures;
    GLuint NextTextureName = 1;

    GLuint NextListName = 1;
    GLuint ListBase = 0;

    TLayer();
};
extern TLayer Layer;

void SetError(GLenum error);
// True (and GL_INVALID_OPERATION recorded) between glBegin and glEnd.
bool InsideBegin();
TMatrix& CurrentMatrix();
TMatrix& Top(GLenum mode);
// Marks parts of the draw state as possibly changed; compared at the next glBegin.
inline void Touch(std::uint32_t parts) { Layer.Dirty |= parts; }
// Draws the pending batch now.
void FlushBatch();

// The material with the colours GL_COLOR_MATERIAL tracks taken from the current colour.
TMaterial EffectiveMaterial(int face);
// Writes the tracked colours into the material, before tracking stops or changes.
void BakeColourMaterial();
// The colour GL lighting gives a vertex at eye position `eye` with eye normal `normal`, front
// face; the same formula as the layer's vertex shader.
void ShadeFront(const GLfloat (&eye)[3], const GLfloat (&normal)[3], GLfloat (&colour)[4]);

}

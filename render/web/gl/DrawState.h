#pragma once

// Everything a batch of primitives is drawn with, in plain types, so that the layer (which
// speaks GL 1.1) and the renderer (which speaks WebGL 2) share it without sharing headers.
// Enum values are GL's, equal in both. The parts are compared byte for byte to decide whether
// the next glBegin block may join the pending batch, so each is built zeroed and fields that
// do not matter for a batch stay zero.

#include <cstdint>

enum class EPrimitiveClass : std::uint32_t { None, Points, Lines, Triangles };

// Fixed-function pipeline switches and scalars.
struct TFixedPart {
    EPrimitiveClass Class = EPrimitiveClass::None;
    std::int32_t Viewport[4] = {};
    std::uint32_t DepthTest = 0;
    std::uint32_t DepthMask = 0;
    std::uint32_t Blend = 0;
    std::uint32_t BlendSrc = 0, BlendDst = 0;
    std::uint32_t AlphaTest = 0;
    std::uint32_t AlphaFunc = 0;
    float AlphaRef = 0;
    std::uint32_t CullFace = 0;
    std::uint32_t Lighting = 0;
    // Texturing: the layer's texture name, its base format (GL_ALPHA, GL_RGB, ...), env mode.
    std::uint32_t Texture = 0;
    std::uint32_t TextureBase = 0;
    std::uint32_t TextureEnvMode = 0;
    float PointSize = 0;
    // Whole pixels; 1 draws WebGL lines, more draws each line as two triangles.
    float LineWidth = 0;
};

struct TTransformPart {
    float ModelViewProjection[16] = {};
    float TextureMatrix[16] = {};
    // Only with lighting: eye positions and normals.
    float ModelView[16] = {};
    float NormalMatrix[9] = {};
    std::uint32_t Normalize = 0;
};

constexpr int MaxLights = 8;

struct TMaterial {
    float Ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float Diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    float Specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float Emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float Shininess = 0.0f;
};

struct TLight {
    float Ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float Diffuse[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float Specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // In eye coordinates, as glLightfv transformed it.
    float Position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    float Attenuation[3] = {1.0f, 0.0f, 0.0f};
};

// Only with lighting on; zero otherwise.
struct TLightingPart {
    std::uint32_t LightCount = 0;  // enabled lights, packed to the front of Lights
    TLight Lights[MaxLights] = {};
    float SceneAmbient[4] = {};
    TMaterial Material[2] = {};  // front, back
    // Which material colours follow the vertex colour: 1 ambient, 2 diffuse, 4 specular,
    // 8 emission; and for which faces: 1 front, 2 back.
    std::uint32_t ColourMaterialColours = 0;
    std::uint32_t ColourMaterialFaces = 0;
    std::uint32_t TwoSide = 0;
    std::uint32_t LocalViewer = 0;
};

struct TDrawState {
    TFixedPart Fixed;
    TTransformPart Transform;
    TLightingPart Lighting;
};

// One vertex as glVertex saw it, with the current attributes of that moment.
struct TVertex {
    float Position[3];
    float Colour[4];
    float Normal[3];
    float TexCoord[4];
};

// A wide line's corner: its own end, the other end and the side of the line it lies on.
struct TLineCorner {
    TVertex Vertex;
    float Other[3];
    float Side;
};

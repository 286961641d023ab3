/*
 * Draws batches of fixed-function state on a WebGL 2 context through generated shader variants.
 * CreateContext must succeed first; until then drawing, clearing, reading and texture calls return
 * without effect. Draw turns the state into a feature key, finds or builds the program for it,
 * sends the switches and uniforms that differ from what was last sent, uploads the batch and
 * issues one call. That skipping rests on records in the global Renderer, so code that binds a
 * texture or program or sets a switch must update the record too. The remaining functions copy
 * pixels between the drawing buffer, textures and memory, and put framebuffer 0 back when done.
 */
#include "Renderer.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <emscripten/html5.h>

// Constants and types only: the functions are called under the names Emscripten gives the
// browser's GL for programs that define glEnable and the rest themselves, as this layer does.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

extern "C" {
// C linkage makes these names match the symbols Emscripten exports. Prototypes are switched off in
// the header, so nothing here checks the signatures against the library.
GLuint emscripten_glCreateShader(GLenum type);
void emscripten_glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string,
                               const GLint* length);
void emscripten_glCompileShader(GLuint shader);
void emscripten_glGetShaderiv(GLuint shader, GLenum pname, GLint* params);
void emscripten_glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length,
                                   GLchar* infoLog);
GLuint emscripten_glCreateProgram();
void emscripten_glAttachShader(GLuint program, GLuint shader);
void emscripten_glLinkProgram(GLuint program);
void emscripten_glGetProgramiv(GLuint program, GLenum pname, GLint* params);
void emscripten_glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length,
                                    GLchar* infoLog);
void emscripten_glUseProgram(GLuint program);
GLint emscripten_glGetUniformLocation(GLuint program, const GLchar* name);
void emscripten_glUniform1i(GLint location, GLint v0);
void emscripten_glUniform1f(GLint location, GLfloat v0);
void emscripten_glUniform2f(GLint location, GLfloat v0, GLfloat v1);
void emscripten_glUniform1fv(GLint location, GLsizei count, const GLfloat* value);
void emscripten_glUniform3fv(GLint location, GLsizei count, const GLfloat* value);
void emscripten_glUniform4fv(GLint location, GLsizei count, const GLfloat* value);
void emscripten_glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose,
                                   const GLfloat* value);
void emscripten_glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                   const GLfloat* value);
void emscripten_glGenVertexArrays(GLsizei n, GLuint* arrays);
void emscripten_glBindVertexArray(GLuint array);
void emscripten_glGenBuffers(GLsizei n, GLuint* buffers);
void emscripten_glBindBuffer(GLenum target, GLuint buffer);
void emscripten_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
void emscripten_glEnableVertexAttribArray(GLuint index);
void emscripten_glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                      GLsizei stride, const void* pointer);
void emscripten_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void emscripten_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void emscripten_glEnable(GLenum cap);
void emscripten_glDisable(GLenum cap);
void emscripten_glBlendFunc(GLenum sfactor, GLenum dfactor);
void emscripten_glDepthMask(GLboolean flag);
void emscripten_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void emscripten_glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void emscripten_glClearDepthf(GLfloat d);
void emscripten_glClear(GLbitfield mask);
void emscripten_glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                             GLenum type, void* pixels);
void emscripten_glFlush();
void emscripten_glFinish();
void emscripten_glGenTextures(GLsizei n, GLuint* textures);
void emscripten_glBindTexture(GLenum target, GLuint texture);
void emscripten_glTexParameteri(GLenum target, GLenum pname, GLint param);
void emscripten_glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type,
                             const void* pixels);
void emscripten_glPixelStorei(GLenum pname, GLint param);
void emscripten_glGenFramebuffers(GLsizei n, GLuint* framebuffers);
void emscripten_glBindFramebuffer(GLenum target, GLuint framebuffer);
void emscripten_glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget,
                                       GLuint texture, GLint level);
void emscripten_glBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0,
                                  GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask,
                                  GLenum filter);
}

namespace webgl {
namespace {

// The fixed-function vertex stage of GL 1.1 for what the layer supports: transform, lighting
// with colour material (both faces' colours when two-sided, the fragment stage picks by
// facing), texture matrix, point size, and wide lines pushed apart in window space. Compiled
// once for each set of features a batch needs (the defines), so that a draw runs only those.
const char* const VertexShader = R"(
precision highp float;
precision highp int;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_colour;
uniform mat4 u_mvp;
uniform float u_pointSize;
out vec4 v_front;

#ifdef TEXTURING
layout(location = 3) in vec4 a_texCoord;
uniform mat4 u_textureMatrix;
out vec4 v_texCoord;
#endif

#ifdef WIDE_LINES
layout(location = 4) in vec3 a_other;
layout(location = 5) in float a_side;
uniform float u_lineWidth;
uniform vec2 u_viewportHalf;
#endif

#ifdef LIGHTING
layout(location = 2) in vec3 a_normal;
uniform mat4 u_modelView;
uniform mat3 u_normalMatrix;
uniform bool u_normalize;
uniform vec4 u_lightAmbient[LIGHT_SLOTS];
uniform vec4 u_lightDiffuse[LIGHT_SLOTS];
uniform vec4 u_lightSpecular[LIGHT_SLOTS];
uniform vec4 u_lightPosition[LIGHT_SLOTS];
uniform vec3 u_lightAttenuation[LIGHT_SLOTS];
uniform vec4 u_sceneAmbient;
uniform vec4 u_matAmbient[2];
uniform vec4 u_matDiffuse[2];
uniform vec4 u_matSpecular[2];
uniform vec4 u_matEmission[2];
uniform float u_matShininess[2];
uniform int u_colourMaterialColours;
uniform int u_colourMaterialFaces;
uniform bool u_localViewer;
#ifdef TWO_SIDE
out vec4 v_back;
#endif

bool follows(int face, int colour)
{
    return (u_colourMaterialFaces & (1 << face)) != 0 && (u_colourMaterialColours & colour) != 0;
}

vec4 shade(int face, vec3 n, vec3 eye)
{
    vec4 ambient = follows(face, 1) ? a_colour : u_matAmbient[face];
    vec4 diffuse = follows(face, 2) ? a_colour : u_matDiffuse[face];
    vec4 specular = follows(face, 4) ? a_colour : u_matSpecular[face];
    vec4 emission = follows(face, 8) ? a_colour : u_matEmission[face];
    float shininess = u_matShininess[face];
    vec3 c = emission.rgb + u_sceneAmbient.rgb * ambient.rgb;
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        vec3 l;
        float attenuation = 1.0;
        if (u_lightPosition[i].w != 0.0) {
            vec3 d = u_lightPosition[i].xyz - eye;
            float distance = length(d);
            l = d / distance;
            vec3 k = u_lightAttenuation[i];
            attenuation = 1.0 / (k.x + k.y * distance + k.z * distance * distance);
        } else {
            l = normalize(u_lightPosition[i].xyz);
        }
        vec3 term = u_lightAmbient[i].rgb * ambient.rgb;
        float nDotL = dot(n, l);
        if (nDotL > 0.0) {
            term += nDotL * u_lightDiffuse[i].rgb * diffuse.rgb;
            vec3 toViewer = u_localViewer ? -normalize(eye) : vec3(0.0, 0.0, 1.0);
            float nDotH = max(dot(n, normalize(l + toViewer)), 0.0);
            float highlight = shininess == 0.0 ? 1.0 : pow(nDotH, shininess);
            term += highlight * u_lightSpecular[i].rgb * specular.rgb;
        }
        c += attenuation * term;
    }
    return clamp(vec4(c, diffuse.a), 0.0, 1.0);
}
#endif

void main()
{
    vec4 clip = u_mvp * vec4(a_position, 1.0);
#ifdef WIDE_LINES
    vec4 other = u_mvp * vec4(a_other, 1.0);
    vec2 d = (other.xy / other.w - clip.xy / clip.w) * u_viewportHalf;
    vec2 across = abs(d.x) >= abs(d.y) ? vec2(0.0, 1.0) : vec2(1.0, 0.0);
    clip.xy += across * (a_side * 0.5 * u_lineWidth) / u_viewportHalf * clip.w;
#endif
    gl_Position = clip;
    gl_PointSize = u_pointSize;
#ifdef TEXTURING
    v_texCoord = u_textureMatrix * a_texCoord;
#endif
#ifdef LIGHTING
    vec3 eye = (u_modelView * vec4(a_position, 1.0)).xyz;
    vec3 n = u_normalMatrix * a_normal;
    if (u_normalize)
        n = normalize(n);
    v_front = shade(0, n, eye);
#ifdef TWO_SIDE
    v_back = shade(1, -n, eye);
#endif
#else
    v_front = clamp(a_colour, 0.0, 1.0);
#endif
}
)";

// Texture environment (GL_REPLACE, GL_MODULATE, GL_DECAL on the texture's base format) and the
// alpha test.
const char* const FragmentShader = R"(
precision highp float;
precision highp int;
in vec4 v_front;
#ifdef TWO_SIDE
in vec4 v_back;
#endif
#ifdef TEXTURING
in vec4 v_texCoord;
uniform sampler2D u_texture;
// 0 alpha (in red), 1 luminance (red), 2 luminance-alpha (red, green), 3 rgb, 4 rgba
uniform int u_textureBase;
// 0 modulate, 1 replace, 2 decal
uniform int u_envMode;
#endif
#ifdef ALPHA_TEST
// GL's function minus GL_NEVER plus one
uniform int u_alphaFunc;
uniform float u_alphaRef;
#endif
out vec4 fragColour;

void main()
{
#ifdef TWO_SIDE
    vec4 c = gl_FrontFacing ? v_front : v_back;
#else
    vec4 c = v_front;
#endif
#ifdef TEXTURING
    vec4 t = textureProj(u_texture, v_texCoord);
    bool hasColour = u_textureBase != 0;
    bool hasAlpha = u_textureBase == 0 || u_textureBase == 2 || u_textureBase == 4;
    vec3 tc = u_textureBase == 1 || u_textureBase == 2 ? t.rrr : t.rgb;
    float ta = u_textureBase == 0 ? t.r : (u_textureBase == 2 ? t.g : t.a);
    if (u_envMode == 1) {
        c = vec4(hasColour ? tc : c.rgb, hasAlpha ? ta : c.a);
    } else if (u_envMode == 2) {
        if (u_textureBase == 3)
            c.rgb = tc;
        else if (u_textureBase == 4)
            c.rgb = mix(c.rgb, tc, ta);
    } else {
        c = vec4(hasColour ? c.rgb * tc : c.rgb, hasAlpha ? c.a * ta : c.a);
    }
#endif
#ifdef ALPHA_TEST
    float a = c.a;
    bool pass;
    if (u_alphaFunc == 1) pass = false;
    else if (u_alphaFunc == 2) pass = a < u_alphaRef;
    else if (u_alphaFunc == 3) pass = a == u_alphaRef;
    else if (u_alphaFunc == 4) pass = a <= u_alphaRef;
    else if (u_alphaFunc == 5) pass = a > u_alphaRef;
    else if (u_alphaFunc == 6) pass = a != u_alphaRef;
    else if (u_alphaFunc == 7) pass = a >= u_alphaRef;
    else pass = true;
    if (!pass)
        discard;
#endif
    fragColour = c;
}
)";

// Uniform locations of one program. Zero is a valid location and -1 means absent, hence the tests
// for >= 0 before setting.
struct TUniforms {
    GLint Mvp, TextureMatrix, PointSize, LineWidth, ViewportHalf;
    GLint ModelView, NormalMatrix, Normalize;
    GLint LightAmbient, LightDiffuse, LightSpecular, LightPosition, LightAttenuation;
    GLint SceneAmbient, MatAmbient, MatDiffuse, MatSpecular, MatEmission, MatShininess;
    GLint ColourMaterialColours, ColourMaterialFaces, LocalViewer;
    GLint Texture, TextureBase, EnvMode, AlphaFunc, AlphaRef;
};

// The features a program variant is compiled with.
enum EFeature : std::uint32_t {
    // The flags and the light count together form the key of a variant. Lighting with three lights
    // gives 1 | 3 << 8 = 769, a different program from the one for two lights, so the shader's
    // loop has a constant bound.
    FeatureLighting = 1,
    FeatureTwoSide = 2,
    FeatureTexturing = 4,
    FeatureAlphaTest = 8,
    FeatureWideLines = 16,
    // This is a shift, not a flag: flags must stay below 1 << 8 or they would mix with the light
    // count.
    LightCountShift = 8
};

struct TProgram {
    GLuint Id = 0;
    TUniforms Uniforms = {};
    // The uniforms last set in this program, to skip the groups that did not change.
    bool UniformsValid = false;
    // A full copy of the state last sent, compared group by group in SetUniforms. Uniform values
    // belong to a program in GL, so each variant needs its own copy.
    TDrawState Uniformed;
};

// What the browser's GL was last set to, so a draw only changes what differs.
struct TAppliedState {
    // False until the first ApplyFixedState, which makes its comparisons count as different.
    bool Valid = false;
    std::int32_t Viewport[4] = {};
    bool DepthTest = false, DepthMask = true, Blend = false, CullFace = false;
    // These defaults must equal GL's initial state. If the first draw has no blending or no
    // texture, ApplyFixedState sets Valid without sending them, and later draws are compared with
    // the values here.
    std::uint32_t BlendSrc = GL_ONE, BlendDst = GL_ZERO;
    std::uint32_t Texture = 0;
};

struct TRenderer {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE Context = 0;
    // Keyed by the feature bits. ProgramFor returns pointers into this map, which stay good when
    // it grows because an unordered_map does not move its elements.
    std::unordered_map<std::uint32_t, TProgram> Programs;
    // The program last passed to glUseProgram, written by both ProgramFor and Draw.
    GLuint CurrentProgram = 0;
    // Two layouts: plain vertices, and the corners of wide lines with their extra attributes.
    GLuint VertexArray = 0, CornerArray = 0;
    GLuint VertexBuffer = 0, IndexBuffer = 0, CornerBuffer = 0;
    TAppliedState Applied;
    unsigned long DrawCalls = 0;
    unsigned long ColourClears = 0;
    // The colour kept by KeepColour: a texture of the drawing buffer's size in a framebuffer.
    GLuint KeptTexture = 0, KeptFramebuffer = 0;
    int KeptWidth = 0, KeptHeight = 0;
    // One pixel's readings through a frame, one texel each (see StartPixelStrip).
    GLuint StripTexture = 0, StripFramebuffer = 0;
    int StripWidth = 0, StripHeight = 0;
};
// One context at a time: the object names held here mean something only in the context they were
// made in, so CreateContext replaces the whole struct.
TRenderer Renderer;

// Returns 0 and fills error when compilation fails; 0 is never a valid shader name, so callers can
// test the result directly.
GLuint CompileShader(GLenum type, const std::string& header, const char* body, std::string& error)
{
    const GLuint shader = emscripten_glCreateShader(type);
    // GL joins the strings in order. The header must be first, since #version has to open the
    // source and the defines must precede the #ifdef lines that test them.
    const char* sources[2] = {header.c_str(), body};
    emscripten_glShaderSource(shader, 2, sources, nullptr);
    emscripten_glCompileShader(shader);
    GLint compiled = GL_FALSE;
    emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[2048] = {};
        emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("the layer's shader does not compile: ") + log;
        return 0;
    }
    return shader;
}

// Turns a feature key into the lines put before both shader bodies. Key 769 gives LIGHTING with
// LIGHT_COUNT 3 and LIGHT_SLOTS 3.
std::string ShaderHeader(std::uint32_t features)
{
    std::string header = "#version 300 es\n";
    if (features & FeatureLighting) {
        const std::uint32_t lights = features >> LightCountShift;
        // GLSL does not allow arrays of length zero. With no lights the arrays get one unused slot
        // while LIGHT_COUNT stays 0, so the loop does not run and just emission and scene ambient
        // remain.
        header += "#define LIGHTING\n#define LIGHT_COUNT " + std::to_string(lights) +
                  "\n#define LIGHT_SLOTS " + std::to_string(lights > 0 ? lights : 1) + "\n";
    }
    if (features & FeatureTwoSide)
        header += "#define TWO_SIDE\n";
    if (features & FeatureTexturing)
        header += "#define TEXTURING\n";
    if (features & FeatureAlphaTest)
        header += "#define ALPHA_TEST\n";
    if (features & FeatureWideLines)
        header += "#define WIDE_LINES\n";
    return header;
}

// The program variant with these features, compiled on first use; null when it fails.
TProgram* ProgramFor(std::uint32_t features, std::string& error)
{
    // Just variants that linked are in the map; one that failed is compiled again at the next
    // request, which fills error again.
    const auto found = Renderer.Programs.find(features);
    if (found != Renderer.Programs.end())
        return &found->second;
    const std::string header = ShaderHeader(features);
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, header, VertexShader, error);
    // The fragment shader is tried only after the vertex shader compiled, so error keeps the first
    // failure and one test of fragment covers both.
    const GLuint fragment = vertex
                                ? CompileShader(GL_FRAGMENT_SHADER, header, FragmentShader, error)
                                : 0;
    if (!fragment)
        return nullptr;
    const GLuint id = emscripten_glCreateProgram();
    emscripten_glAttachShader(id, vertex);
    emscripten_glAttachShader(id, fragment);
    emscripten_glLinkProgram(id);
    GLint linked = GL_FALSE;
    emscripten_glGetProgramiv(id, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[2048] = {};
        emscripten_glGetProgramInfoLog(id, sizeof log, nullptr, log);
        error = std::string("the layer's shaders do not link: ") + log;
        return nullptr;
    }
    // The entry is made after linking succeeded, so a program found in the map is complete.
    TProgram& program = Renderer.Programs[features];
    program.Id = id;
    TUniforms& u = program.Uniforms;
    // Names the variant lacks, or whose uniforms the shader compiler dropped as unused, come back
    // as -1.
    const auto at = [id](const char* name) { return emscripten_glGetUniformLocation(id, name); };
    u.Mvp = at("u_mvp");
    u.TextureMatrix = at("u_textureMatrix");
    u.PointSize = at("u_pointSize");
    u.LineWidth = at("u_lineWidth");
    u.ViewportHalf = at("u_viewportHalf");
    u.ModelView = at("u_modelView");
    u.NormalMatrix = at("u_normalMatrix");
    u.Normalize = at("u_normalize");
    u.LightAmbient = at("u_lightAmbient");
    u.LightDiffuse = at("u_lightDiffuse");
    u.LightSpecular = at("u_lightSpecular");
    u.LightPosition = at("u_lightPosition");
    u.LightAttenuation = at("u_lightAttenuation");
    u.SceneAmbient = at("u_sceneAmbient");
    u.MatAmbient = at("u_matAmbient");
    u.MatDiffuse = at("u_matDiffuse");
    u.MatSpecular = at("u_matSpecular");
    u.MatEmission = at("u_matEmission");
    u.MatShininess = at("u_matShininess");
    u.ColourMaterialColours = at("u_colourMaterialColours");
    u.ColourMaterialFaces = at("u_colourMaterialFaces");
    u.LocalViewer = at("u_localViewer");
    u.Texture = at("u_texture");
    u.TextureBase = at("u_textureBase");
    u.EnvMode = at("u_envMode");
    u.AlphaFunc = at("u_alphaFunc");
    u.AlphaRef = at("u_alphaRef");
    // glUniform1i acts on the program in use, so it is switched to first. The switch is recorded,
    // or Draw could skip a glUseProgram it needs.
    emscripten_glUseProgram(id);
    Renderer.CurrentProgram = id;
    // The sampler reads texture unit 0, the default unit, which is where this file binds its
    // textures. Set once here, as it does not depend on the state.
    if (u.Texture >= 0)
        emscripten_glUniform1i(u.Texture, 0);
    return &program;
}

// Chooses the smallest variant that can draw the state. Textured, two-sided triangles under two
// lights give 1 | 2 | 4 | 2 << 8 = 519.
std::uint32_t FeaturesOf(const TDrawState& s)
{
    const TFixedPart& f = s.Fixed;
    std::uint32_t features = 0;
    if (f.Lighting) {
        // The count from the state goes into the key, so the program's LIGHT_COUNT equals the
        // number of lights SetUniforms uploads to it.
        features |= FeatureLighting | (s.Lighting.LightCount << LightCountShift);
        // Points and lines count as front-facing in GL, so a back colour would be worked out for
        // nothing.
        if (f.Class == EPrimitiveClass::Triangles && s.Lighting.TwoSide)
            features |= FeatureTwoSide;
    }
    if (f.Texture)
        features |= FeatureTexturing;
    if (f.AlphaTest)
        features |= FeatureAlphaTest;
    // Browsers commonly draw GL_LINES one pixel wide whatever the width asked for, so wider lines
    // are built from triangles. A width of exactly 1 stays with plain lines.
    if (f.Class == EPrimitiveClass::Lines && f.LineWidth > 1.0f)
        features |= FeatureWideLines;
    return features;
}

// Records the four common attributes into the vertex array and from the array buffer bound at the
// time, so both must be bound beforehand. The locations match the layout numbers in the vertex
// shader. With TLineCorner's stride the same offsets are used, so a corner must begin with the
// fields of a TVertex.
void VertexAttributes(GLsizei stride)
{
    // With a buffer bound, GL reads the pointer argument as a byte offset into that buffer.
    const auto offset = [](std::size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    emscripten_glEnableVertexAttribArray(0);
    emscripten_glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                                     offset(offsetof(TVertex, Position)));
    emscripten_glEnableVertexAttribArray(1);
    emscripten_glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                                     offset(offsetof(TVertex, Colour)));
    emscripten_glEnableVertexAttribArray(2);
    emscripten_glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                                     offset(offsetof(TVertex, Normal)));
    emscripten_glEnableVertexAttribArray(3);
    emscripten_glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                                     offset(offsetof(TVertex, TexCoord)));
}

// Sets up both vertex layouts once, so that Draw has just to bind one of them and fill its
// buffers. The buffers get no storage until the first draw.
void BuildVertexArrays()
{
    GLuint buffers[3] = {};
    emscripten_glGenBuffers(3, buffers);
    Renderer.VertexBuffer = buffers[0];
    Renderer.IndexBuffer = buffers[1];
    Renderer.CornerBuffer = buffers[2];
    GLuint arrays[2] = {};
    emscripten_glGenVertexArrays(2, arrays);
    Renderer.VertexArray = arrays[0];
    Renderer.CornerArray = arrays[1];

    emscripten_glBindVertexArray(Renderer.VertexArray);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, Renderer.VertexBuffer);
    VertexAttributes(sizeof(TVertex));
    // The index buffer binding is stored in the vertex array, unlike the GL_ARRAY_BUFFER binding.
    // It therefore has to be made while this array is bound, and Draw relies on it.
    emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Renderer.IndexBuffer);

    emscripten_glBindVertexArray(Renderer.CornerArray);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, Renderer.CornerBuffer);
    VertexAttributes(sizeof(TLineCorner));
    // The other end of the line, from which the shader finds the line's direction on screen.
    emscripten_glEnableVertexAttribArray(4);
    emscripten_glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, sizeof(TLineCorner),
                                     reinterpret_cast<const void*>(offsetof(TLineCorner, Other)));
    // The sign and size of the push away from the line. The shader moves a mostly horizontal
    // line's corners in y and others in x, by Side * 0.5 * width pixels: Side 1 and width 4 give 2
    // pixels, which at a viewport height of 600 is 2 / 300 in clip space, times w.
    emscripten_glEnableVertexAttribArray(5);
    emscripten_glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, sizeof(TLineCorner),
                                     reinterpret_cast<const void*>(offsetof(TLineCorner, Side)));
    // Wide lines are drawn with indices too: two triangles a line.
    emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Renderer.IndexBuffer);
    // Unbound so that a later index buffer binding cannot change the corner layout by accident.
    emscripten_glBindVertexArray(0);
}

// The reference points at the matching field in Renderer.Applied, so the record and the GL switch
// change together.
void SetCapability(GLenum cap, bool on, bool& applied)
{
    if (Renderer.Applied.Valid && applied == on)
        return;
    applied = on;
    if (on)
        emscripten_glEnable(cap);
    else
        emscripten_glDisable(cap);
}

// Sends the switches that differ from the record. Valid is set at the very end because the
// comparisons before it read it; set earlier, the first draw would skip settings not yet sent.
void ApplyFixedState(const TFixedPart& f)
{
    TAppliedState& a = Renderer.Applied;
    if (!a.Valid || std::memcmp(a.Viewport, f.Viewport, sizeof a.Viewport) != 0) {
        std::memcpy(a.Viewport, f.Viewport, sizeof a.Viewport);
        emscripten_glViewport(f.Viewport[0], f.Viewport[1], f.Viewport[2], f.Viewport[3]);
    }
    SetCapability(GL_DEPTH_TEST, f.DepthTest != 0, a.DepthTest);
    SetCapability(GL_BLEND, f.Blend != 0, a.Blend);
    SetCapability(GL_CULL_FACE, f.CullFace != 0, a.CullFace);
    // The state holds the mask as a number, so it is reduced to a bool before comparing; otherwise
    // two nonzero values could look different.
    if (!a.Valid || a.DepthMask != (f.DepthMask != 0)) {
        a.DepthMask = f.DepthMask != 0;
        emscripten_glDepthMask(a.DepthMask ? GL_TRUE : GL_FALSE);
    }
    // With blending off the factors have no effect, so they are neither sent nor recorded. The
    // record keeps what GL really holds, and the next blended draw compares with that.
    if (f.Blend && (!a.Valid || a.BlendSrc != f.BlendSrc || a.BlendDst != f.BlendDst)) {
        a.BlendSrc = f.BlendSrc;
        a.BlendDst = f.BlendDst;
        emscripten_glBlendFunc(f.BlendSrc, f.BlendDst);
    }
    // Texture 0 means untextured. The old binding then stays in place and in the record, as the
    // variant chosen by FeaturesOf does not sample.
    if (f.Texture && (!a.Valid || a.Texture != f.Texture)) {
        a.Texture = f.Texture;
        emscripten_glBindTexture(GL_TEXTURE_2D, f.Texture);
    }
    a.Valid = true;
}

// These codes must agree with the tests on u_textureBase in the fragment shader. They tell it
// which channels carry data: alpha and luminance textures arrive in red, luminance-alpha in red
// and green. Formats not listed count as rgba.
int TextureBaseCode(std::uint32_t base)
{
    switch (base) {
    case GL_ALPHA: return 0;
    case GL_LUMINANCE: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB: return 3;
    default: return 4;
    }
}

int EnvModeCode(std::uint32_t mode)
{
    constexpr std::uint32_t Replace = 0x1E01, Decal = 0x2101;
    // Modes other than replace and decal count as modulate, which is 0 in the shader.
    return mode == Replace ? 1 : mode == Decal ? 2 : 0;
}

// Uniforms a variant does not have are left out (their location is -1).
void SetInt(GLint location, GLint value)
{
    if (location >= 0)
        emscripten_glUniform1i(location, value);
}

void SetFloat(GLint location, GLfloat value)
{
    if (location >= 0)
        emscripten_glUniform1f(location, value);
}

// Sends the uniform groups whose bytes differ from those last sent to this program. The program
// must already be in use, as Draw ensures. The comparison covers padding bytes too, where a
// difference costs a repeated upload but no wrong value.
void SetUniforms(TProgram& program, const TDrawState& s)
{
    const TUniforms& u = program.Uniforms;
    const TFixedPart& f = s.Fixed;
    const bool all = !program.UniformsValid;
    const TDrawState& last = program.Uniformed;

    if (all || std::memcmp(&f, &last.Fixed, sizeof f) != 0) {
        // Sizes of zero or below are drawn as 1.
        SetFloat(u.PointSize, f.PointSize > 0 ? f.PointSize : 1.0f);
        SetFloat(u.LineWidth, f.LineWidth);
        // Half the viewport turns clip-space distances into pixels: 800 by 600 gives 400 and 300.
        if (u.ViewportHalf >= 0)
            emscripten_glUniform2f(u.ViewportHalf, 0.5f * static_cast<float>(f.Viewport[2]),
                                   0.5f * static_cast<float>(f.Viewport[3]));
        SetInt(u.TextureBase, TextureBaseCode(f.TextureBase));
        SetInt(u.EnvMode, EnvModeCode(f.TextureEnvMode));
        // GL numbers its eight comparisons in a row from GL_NEVER, so this gives 1 for GL_NEVER, 2
        // for GL_LESS and so on to 8 for GL_ALWAYS, which the shader handles in its last else.
        SetInt(u.AlphaFunc, static_cast<int>(f.AlphaFunc - GL_NEVER + 1));
        SetFloat(u.AlphaRef, f.AlphaRef);
    }
    const TTransformPart& t = s.Transform;
    if (all || std::memcmp(&t, &last.Transform, sizeof t) != 0) {
        emscripten_glUniformMatrix4fv(u.Mvp, 1, GL_FALSE, t.ModelViewProjection);
        if (u.TextureMatrix >= 0)
            emscripten_glUniformMatrix4fv(u.TextureMatrix, 1, GL_FALSE, t.TextureMatrix);
        // Only lit variants declare the model-view matrix, so its location also decides for the
        // normal matrix and the normalize switch.
        if (u.ModelView >= 0) {
            emscripten_glUniformMatrix4fv(u.ModelView, 1, GL_FALSE, t.ModelView);
            emscripten_glUniformMatrix3fv(u.NormalMatrix, 1, GL_FALSE, t.NormalMatrix);
            SetInt(u.Normalize, t.Normalize ? 1 : 0);
        }
    }
    const TLightingPart& l = s.Lighting;
    // Whether a program is lit is part of its key and does not change. An unlit program can thus
    // skip this group, even though the copy at the end records lighting it was not sent.
    if (f.Lighting && (all || std::memcmp(&l, &last.Lighting, sizeof l) != 0)) {
        const auto count = static_cast<GLsizei>(l.LightCount);
        // GL takes each uniform array as one run of floats, while the state keeps the values light
        // by light, so they are regrouped here. Light 2 starts at index 8 in the colour arrays and
        // at 6 in attenuation. LightCount must not exceed MaxLights, or these arrays overflow.
        float ambient[4 * MaxLights], diffuse[4 * MaxLights], specular[4 * MaxLights],
            position[4 * MaxLights], attenuation[3 * MaxLights];
        for (int i = 0; i < count; ++i) {
            std::memcpy(ambient + 4 * i, l.Lights[i].Ambient, 4 * sizeof(float));
            std::memcpy(diffuse + 4 * i, l.Lights[i].Diffuse, 4 * sizeof(float));
            std::memcpy(specular + 4 * i, l.Lights[i].Specular, 4 * sizeof(float));
            std::memcpy(position + 4 * i, l.Lights[i].Position, 4 * sizeof(float));
            std::memcpy(attenuation + 3 * i, l.Lights[i].Attenuation, 3 * sizeof(float));
        }
        // With no lights the arrays above hold nothing, and the shader's loop does not read its
        // slots.
        if (count > 0) {
            emscripten_glUniform4fv(u.LightAmbient, count, ambient);
            emscripten_glUniform4fv(u.LightDiffuse, count, diffuse);
            emscripten_glUniform4fv(u.LightSpecular, count, specular);
            emscripten_glUniform4fv(u.LightPosition, count, position);
            emscripten_glUniform3fv(u.LightAttenuation, count, attenuation);
        }
        emscripten_glUniform4fv(u.SceneAmbient, 1, l.SceneAmbient);
        float matAmbient[8], matDiffuse[8], matSpecular[8], matEmission[8], shininess[2];
        // Index 0 is the front and 1 the back, as in the calls to shade(). Both are uploaded,
        // although a variant without TWO_SIDE reads just the front.
        for (int face = 0; face < 2; ++face) {
            std::memcpy(matAmbient + 4 * face, l.Material[face].Ambient, 4 * sizeof(float));
            std::memcpy(matDiffuse + 4 * face, l.Material[face].Diffuse, 4 * sizeof(float));
            std::memcpy(matSpecular + 4 * face, l.Material[face].Specular, 4 * sizeof(float));
            std::memcpy(matEmission + 4 * face, l.Material[face].Emission, 4 * sizeof(float));
            shininess[face] = l.Material[face].Shininess;
        }
        emscripten_glUniform4fv(u.MatAmbient, 2, matAmbient);
        emscripten_glUniform4fv(u.MatDiffuse, 2, matDiffuse);
        emscripten_glUniform4fv(u.MatSpecular, 2, matSpecular);
        emscripten_glUniform4fv(u.MatEmission, 2, matEmission);
        emscripten_glUniform1fv(u.MatShininess, 2, shininess);
        // Bit masks read by follows() in the shader: 1 ambient, 2 diffuse, 4 specular, 8 emission.
        // With 3 here and 1 for the faces, the vertex colour replaces ambient and diffuse on the
        // front alone.
        SetInt(u.ColourMaterialColours, static_cast<GLint>(l.ColourMaterialColours));
        SetInt(u.ColourMaterialFaces, static_cast<GLint>(l.ColourMaterialFaces));
        SetInt(u.LocalViewer, l.LocalViewer ? 1 : 0);
    }
    // The whole state is stored, so an unchanged group compares equal at the next draw with this
    // program.
    program.Uniformed = s;
    program.UniformsValid = true;
}

}  // namespace

// Makes the context, resets the renderer, builds the plain variant and then the vertex arrays. On
// failure it returns false with a message in error and leaves width and height unset.
bool CreateContext(const TContextRequest& request, std::string& error, int& width, int& height)
{
    EmscriptenWebGLContextAttributes attributes;
    // Fills in the defaults first, so the fields not set below hold proper values.
    emscripten_webgl_init_context_attributes(&attributes);
    // The shaders' version 300 es, the vertex arrays and the framebuffer blits need WebGL 2.
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = request.Alpha;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    // The blits depend on this: GL refuses to blit into a multisampled buffer, as RestoreColour
    // would, and to move pixels to another place when the source is multisampled, as
    // CopyPixelToStrip does.
    attributes.antialias = EM_FALSE;
    // The browser is told that colours are not already multiplied by alpha, since the shaders do
    // not multiply them.
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = request.PreserveDrawingBuffer;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(
        request.CanvasSelector, &attributes);
    // Emscripten reports failure as zero or a negative code, so a test for zero alone would miss
    // errors.
    if (context <= 0) {
        error = "this browser gives no WebGL 2 context on ";
        error += request.CanvasSelector;
        return false;
    }
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        error = "the WebGL 2 context cannot be made current";
        return false;
    }
    // Programs, buffers, textures and records of an earlier context do not apply to the new one.
    // This must come before ProgramFor, which could otherwise find an old program in the map.
    Renderer = TRenderer{};
    Renderer.Context = context;
    // The plain variant is compiled now, so that shaders the browser refuses are reported here.
    if (!ProgramFor(0, error)) {
        // With the handle at zero HasContext is false, so later calls do nothing instead of
        // drawing without a program.
        Renderer.Context = 0;
        return false;
    }
    BuildVertexArrays();
    // The real size of the drawing buffer is returned, which the browser may have made smaller
    // than the canvas asked for.
    emscripten_webgl_get_drawing_buffer_size(context, &width, &height);
    return true;
}

bool HasContext() { return Renderer.Context > 0; }

// Draws one batch. The program has to be in use before SetUniforms, and a vertex array bound
// before the index upload. When a variant cannot be built the batch is left out and not counted in
// DrawCalls.
void Draw(const TDrawState& state, const TBatchData& data)
{
    if (!HasContext())
        return;
    std::string error;
    TProgram* program = ProgramFor(FeaturesOf(state), error);
    if (!program)
        return;
    if (Renderer.CurrentProgram != program->Id) {
        emscripten_glUseProgram(program->Id);
        Renderer.CurrentProgram = program->Id;
    }
    ApplyFixedState(state.Fixed);
    SetUniforms(*program, state);
    const EPrimitiveClass primitive = state.Fixed.Class;
    // Corners take precedence over vertices. They must be given exactly when the state is a line
    // wider than 1, because that variant reads attributes 4 and 5, which only CornerArray feeds.
    if (data.CornerCount > 0) {
        emscripten_glBindVertexArray(Renderer.CornerArray);
        // A vertex array does not restore the GL_ARRAY_BUFFER binding, so it is made here for the
        // upload that follows.
        emscripten_glBindBuffer(GL_ARRAY_BUFFER, Renderer.CornerBuffer);
        emscripten_glBufferData(GL_ARRAY_BUFFER, data.CornerCount * sizeof(TLineCorner),
                                data.Corners, GL_STREAM_DRAW);
    } else {
        emscripten_glBindVertexArray(Renderer.VertexArray);
        emscripten_glBindBuffer(GL_ARRAY_BUFFER, Renderer.VertexBuffer);
        // Replaces the buffer's whole contents at each draw; GL keeps the old data for draws
        // already issued.
        emscripten_glBufferData(GL_ARRAY_BUFFER, data.VertexCount * sizeof(TVertex), data.Vertices,
                                GL_STREAM_DRAW);
    }
    // The indices go to the index buffer that the vertex array just bound brings with it. Indexed
    // batches are drawn as triangles whatever the class, which covers wide lines too.
    if (data.IndexCount > 0) {
        emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.IndexCount * sizeof(std::uint32_t),
                                data.Indices, GL_STREAM_DRAW);
        emscripten_glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(data.IndexCount),
                                  GL_UNSIGNED_INT, nullptr);
    } else {
        // Without indices the vertices are points or separate pairs of line ends, so triangles and
        // wide lines must come with indices.
        emscripten_glDrawArrays(primitive == EPrimitiveClass::Points ? GL_POINTS : GL_LINES, 0,
                                static_cast<GLsizei>(data.VertexCount));
    }
    ++Renderer.DrawCalls;
}

unsigned long DrawCalls() { return Renderer.DrawCalls; }

// Clears the chosen buffers in a single glClear. With neither chosen the mask is 0 and nothing is
// cleared; with depthMask false a depth clear leaves the depth buffer as it was, as in GL.
void Clear(bool colour, bool depth, const float (&clearColour)[4], float clearDepth, bool depthMask)
{
    if (!HasContext())
        return;
    GLbitfield mask = 0;
    if (colour) {
        emscripten_glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
        mask |= GL_COLOR_BUFFER_BIT;
        ++Renderer.ColourClears;
    }
    if (depth) {
        emscripten_glClearDepthf(clearDepth);
        mask |= GL_DEPTH_BUFFER_BIT;
        // glClear obeys the depth mask; without a draw yet the next one sets every switch.
        emscripten_glDepthMask(depthMask ? GL_TRUE : GL_FALSE);
        // Recorded so that the next draw sends its own mask if it differs; otherwise a draw could
        // run with the mask left by this clear.
        Renderer.Applied.DepthMask = depthMask;
    }
    emscripten_glClear(mask);
}

unsigned long ColourClears() { return Renderer.ColourClears; }

// Reads from whichever read framebuffer is bound, which ReadPixelStrip and ReadKeptPixel use to
// read their own. The caller provides width * height * 4 bytes, and rows come bottom row first.
void ReadPixels(int x, int y, int width, int height, std::uint8_t* rgba)
{
    if (!HasContext())
        return;
    emscripten_glPixelStorei(GL_PACK_ALIGNMENT, 1);
    emscripten_glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void Flush()
{
    if (HasContext())
        emscripten_glFlush();
}

void Finish()
{
    if (HasContext())
        emscripten_glFinish();
}

// Returns 0 without a context, a name the two functions below ignore.
std::uint32_t CreateTexture()
{
    if (!HasContext())
        return 0;
    GLuint texture = 0;
    emscripten_glGenTextures(1, &texture);
    return texture;
}

void TextureParameter(std::uint32_t texture, std::uint32_t pname, std::int32_t param)
{
    if (!HasContext() || !texture)
        return;
    emscripten_glBindTexture(GL_TEXTURE_2D, texture);
    // Binding for the change disturbs what the last draw bound, so it is recorded. Otherwise,
    // after a draw with texture 5 and a change to texture 7, another draw with 5 would skip its
    // bind and sample 7.
    Renderer.Applied.Texture = texture;
    emscripten_glTexParameteri(GL_TEXTURE_2D, pname, param);
}

// Defines one level of the texture from byte data. A null pixels pointer just allocates the level,
// as StartPixelStrip does.
void TextureImage(std::uint32_t texture, int level, std::uint32_t internalFormat, int width,
                  int height, std::uint32_t format, const void* pixels, int unpackAlignment)
{
    if (!HasContext() || !texture)
        return;
    emscripten_glBindTexture(GL_TEXTURE_2D, texture);
    Renderer.Applied.Texture = texture;
    // Tells GL how rows are padded in the caller's data: three RGB pixels take 9 bytes, but 12 a
    // row with an alignment of 4. It is set at each upload, so no value is left over from the one
    // before.
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    emscripten_glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(internalFormat), width, height,
                            0, format, GL_UNSIGNED_BYTE, pixels);
}

// Copies the drawing buffer through memory into a texture, for RestoreColour and ReadKeptPixel to
// use later. Reading back makes the program wait for the drawing to finish.
void KeepColour()
{
    if (!HasContext())
        return;
    int width = 0, height = 0;
    // Asked for at each call, so a canvas resized since the last one is kept at its new size.
    emscripten_webgl_get_drawing_buffer_size(Renderer.Context, &width, &height);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    ReadPixels(0, 0, width, height, pixels.data());
    // Texture and framebuffer are made once and reused; the upload below gives the texture its
    // size anew.
    if (!Renderer.KeptTexture) {
        Renderer.KeptTexture = CreateTexture();
        TextureParameter(Renderer.KeptTexture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        emscripten_glGenFramebuffers(1, &Renderer.KeptFramebuffer);
    }
    TextureImage(Renderer.KeptTexture, 0, GL_RGBA8, width, height, GL_RGBA, pixels.data(), 1);
    // Attached to the read target alone, so drawing still goes to the canvas.
    emscripten_glBindFramebuffer(GL_READ_FRAMEBUFFER, Renderer.KeptFramebuffer);
    emscripten_glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                      Renderer.KeptTexture, 0);
    // Back to the canvas, or later calls to ReadPixels and CopyPixelToStrip would read the kept
    // picture.
    emscripten_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    Renderer.KeptWidth = width;
    Renderer.KeptHeight = height;
}

// Wide rows: the limit every WebGL 2 implementation allows for a texture's side.
constexpr int StripRow = 4096;

// Prepares room for count readings; call it before CopyPixelToStrip. Giving the texture new
// storage drops the readings of an earlier strip.
void StartPixelStrip(int count)
{
    if (!HasContext())
        return;
    if (!Renderer.StripTexture) {
        Renderer.StripTexture = CreateTexture();
        TextureParameter(Renderer.StripTexture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        emscripten_glGenFramebuffers(1, &Renderer.StripFramebuffer);
    }
    // At least one texel, as a texture without area could not be attached and drawn into.
    const int readings = std::max(count, 1);
    Renderer.StripWidth = std::min(readings, StripRow);
    // Rounds up to whole rows: 5000 readings make a width of 4096 and (5000 + 4095) / 4096 = 2
    // rows, while 100 make a single row of 100.
    Renderer.StripHeight = (readings + StripRow - 1) / StripRow;
    // RGB, as the drawing buffer, which has no alpha.
    TextureImage(Renderer.StripTexture, 0, GL_RGB8, Renderer.StripWidth, Renderer.StripHeight,
                 GL_RGB, nullptr, 1);
    emscripten_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Renderer.StripFramebuffer);
    emscripten_glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                      Renderer.StripTexture, 0);
    emscripten_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

// Copies one pixel of the canvas into the texel for this reading. The copy stays on the graphics
// side, so the frame need not wait as it would for a read. The index must be from 0 to below the
// count given to StartPixelStrip.
void CopyPixelToStrip(int index, int x, int y)
{
    if (!HasContext() || !Renderer.StripTexture)
        return;
    // Reading 5000 goes to column 904 of row 1. A strip shorter than a full row has just row 0, so
    // the same sum works there.
    const int column = index % StripRow, row = index / StripRow;
    emscripten_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Renderer.StripFramebuffer);
    emscripten_glBlitFramebuffer(x, y, x + 1, y + 1, column, row, column + 1, row + 1,
                                 GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Put back at once, or the next draw would land in the strip instead of on the canvas.
    emscripten_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

// Returns four bytes a reading, with reading i at byte 4 * i. The texture has no alpha, so GL
// gives 255 for the fourth byte. Without a strip the result is empty.
std::vector<std::uint8_t> ReadPixelStrip(int count)
{
    std::vector<std::uint8_t> strip(static_cast<std::size_t>(Renderer.StripWidth) *
                                    Renderer.StripHeight * 4);
    if (!HasContext() || !Renderer.StripTexture)
        return {};
    emscripten_glBindFramebuffer(GL_READ_FRAMEBUFFER, Renderer.StripFramebuffer);
    emscripten_glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                      Renderer.StripTexture, 0);
    // Whole rows are read, including unused texels at the end of the last one.
    ReadPixels(0, 0, Renderer.StripWidth, Renderer.StripHeight, strip.data());
    emscripten_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Cuts off those unused texels: for 5000 readings 32768 bytes shrink to 20000. A count larger
    // than the strip holds is filled up with zeros.
    strip.resize(static_cast<std::size_t>(std::max(count, 0)) * 4);
    return strip;
}

// Puts the picture saved by KeepColour back on the canvas and leaves depth alone. Its clear goes
// straight to GL, so ColourClears does not count it.
void RestoreColour()
{
    if (!HasContext() || !Renderer.KeptFramebuffer)
        return;
    // Once the browser has shown the canvas, it clears the drawing buffer at the next draw,
    // clear or read, but not at a blit: cleared first, the kept colour is not then wiped.
    emscripten_glClear(GL_COLOR_BUFFER_BIT);
    emscripten_glBindFramebuffer(GL_READ_FRAMEBUFFER, Renderer.KeptFramebuffer);
    // The size at the time of keeping, which may differ from the canvas now; the picture is copied
    // without scaling from the lower left corner.
    const int w = Renderer.KeptWidth, h = Renderer.KeptHeight;
    emscripten_glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    emscripten_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void ReadKeptPixel(int x, int y, std::uint8_t* rgba)
{
    // Zeroed first, so the caller gets defined bytes even when no picture was kept.
    std::fill_n(rgba, 4, std::uint8_t{0});
    if (!HasContext() || !Renderer.KeptFramebuffer)
        return;
    // ReadPixels takes its data from the bound read framebuffer, so the kept picture is bound
    // around the call and the canvas restored after it.
    emscripten_glBindFramebuffer(GL_READ_FRAMEBUFFER, Renderer.KeptFramebuffer);
    ReadPixels(x, y, 1, 1, rgba);
    emscripten_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

}

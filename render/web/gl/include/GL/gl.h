/*
 * Declares the fixed-function calls as plain functions with no context argument, so they all act
 * on one implicit current state. Matrix, colour, texture and capability calls change that state,
 * and vertices given between glBegin and glEnd are drawn under it. The drawing is collected and
 * reaches the canvas when FlushGL, glClear, glReadPixels, glFlush or glFinish is called, so a
 * frame must end with one of them. The declarations have C++ linkage, so their definitions must be
 * C++ too.
 */
#pragma once

// The OpenGL 1.1 calls the shared drawing code makes, for the browser edition, where they run
// on WebGL 2 through funk_webgl. Only what that layer implements is declared: a call outside it
// is a compile error in the browser build instead of a silent gap at run time. Types and enum
// values are the standard ones, so the same code compiles against the desktop's <GL/gl.h>.

typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef void GLvoid;
typedef signed char GLbyte;
typedef short GLshort;
typedef int GLint;
typedef unsigned char GLubyte;
typedef unsigned short GLushort;
typedef unsigned int GLuint;
typedef int GLsizei;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;

#define GL_FALSE 0
#define GL_TRUE 1

// Primitives
#define GL_POINTS 0x0000
#define GL_LINES 0x0001
#define GL_TRIANGLES 0x0004
#define GL_TRIANGLE_FAN 0x0006
// WebGL 2 has no quads, so they have to reach it as triangles: 8 vertices are 2 quads, hence 4
// triangles.
#define GL_QUADS 0x0007

// Errors
#define GL_NO_ERROR 0
#define GL_INVALID_ENUM 0x0500
#define GL_INVALID_VALUE 0x0501
#define GL_INVALID_OPERATION 0x0502
#define GL_STACK_OVERFLOW 0x0503
#define GL_STACK_UNDERFLOW 0x0504
#define GL_OUT_OF_MEMORY 0x0505

// Attribute groups (glPushAttrib) and buffers (glClear)
#define GL_CURRENT_BIT 0x00000001
#define GL_POINT_BIT 0x00000002
#define GL_LINE_BIT 0x00000004
#define GL_POLYGON_BIT 0x00000008
#define GL_LIGHTING_BIT 0x00000040
#define GL_FOG_BIT 0x00000080
#define GL_DEPTH_BUFFER_BIT 0x00000100
#define GL_VIEWPORT_BIT 0x00000800
#define GL_TRANSFORM_BIT 0x00001000
#define GL_ENABLE_BIT 0x00002000
// This bit and the depth one serve both calls. Together, 0x4100, they make glClear wipe colour and
// depth, while glPushAttrib saves the state that governs those buffers, not their pixels.
#define GL_COLOR_BUFFER_BIT 0x00004000
#define GL_EVAL_BIT 0x00010000
#define GL_TEXTURE_BIT 0x00040000
// Every bit, as the system's headers define it (apitrace names the value so).
#define GL_ALL_ATTRIB_BITS 0xFFFFFFFF

// Blend factors
#define GL_ZERO 0
// 0 and 1 are also GL_POINTS and GL_LINES, and GL_FALSE and GL_TRUE, so a number alone does not
// tell which name was meant.
#define GL_ONE 1
#define GL_SRC_COLOR 0x0300
#define GL_ONE_MINUS_SRC_COLOR 0x0301
#define GL_SRC_ALPHA 0x0302
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
#define GL_DST_ALPHA 0x0304
#define GL_ONE_MINUS_DST_ALPHA 0x0305
#define GL_DST_COLOR 0x0306
#define GL_ONE_MINUS_DST_COLOR 0x0307
#define GL_SRC_ALPHA_SATURATE 0x0308

// Comparison functions
#define GL_NEVER 0x0200
// The low three bits combine: 1 is less, 2 equal, 4 greater. GL_LEQUAL is thus 1 + 2 = 3 and
// GL_NOTEQUAL 1 + 4 = 5.
#define GL_LESS 0x0201
#define GL_EQUAL 0x0202
#define GL_LEQUAL 0x0203
#define GL_GREATER 0x0204
#define GL_NOTEQUAL 0x0205
#define GL_GEQUAL 0x0206
#define GL_ALWAYS 0x0207

// Capabilities
#define GL_LINE_STIPPLE 0x0B24
#define GL_POLYGON_SMOOTH 0x0B41
#define GL_POLYGON_STIPPLE 0x0B42
#define GL_CULL_FACE 0x0B44
#define GL_LIGHTING 0x0B50
#define GL_COLOR_MATERIAL 0x0B57
#define GL_FOG 0x0B60
#define GL_DEPTH_TEST 0x0B71
#define GL_NORMALIZE 0x0BA1
#define GL_ALPHA_TEST 0x0BC0
#define GL_BLEND 0x0BE2
#define GL_AUTO_NORMAL 0x0D80
#define GL_TEXTURE_1D 0x0DE0
#define GL_TEXTURE_2D 0x0DE1
#define GL_POLYGON_OFFSET_FILL 0x8037
#define GL_TEXTURE_3D 0x806F
#define GL_TEXTURE_CUBE_MAP 0x8513
// The lights are consecutive, so light i can be written GL_LIGHT0 + i, for i from 0 to 7.
#define GL_LIGHT0 0x4000
#define GL_LIGHT1 0x4001
#define GL_LIGHT2 0x4002
#define GL_LIGHT3 0x4003
#define GL_LIGHT4 0x4004
#define GL_LIGHT5 0x4005
#define GL_LIGHT6 0x4006
#define GL_LIGHT7 0x4007

// State queries
#define GL_CURRENT_COLOR 0x0B00
#define GL_CURRENT_NORMAL 0x0B02
#define GL_CURRENT_TEXTURE_COORDS 0x0B03
#define GL_CURRENT_RASTER_COLOR 0x0B04
#define GL_CURRENT_RASTER_POSITION 0x0B07
#define GL_CURRENT_RASTER_POSITION_VALID 0x0B08
#define GL_POINT_SIZE 0x0B11
#define GL_LINE_WIDTH 0x0B21
#define GL_POLYGON_MODE 0x0B40
#define GL_DEPTH_RANGE 0x0B70
#define GL_DEPTH_WRITEMASK 0x0B72
#define GL_DEPTH_CLEAR_VALUE 0x0B73
#define GL_DEPTH_FUNC 0x0B74
#define GL_MATRIX_MODE 0x0BA0
#define GL_VIEWPORT 0x0BA2
#define GL_MODELVIEW_MATRIX 0x0BA6
#define GL_PROJECTION_MATRIX 0x0BA7
#define GL_TEXTURE_MATRIX 0x0BA8
#define GL_ALPHA_TEST_FUNC 0x0BC1
#define GL_ALPHA_TEST_REF 0x0BC2
#define GL_BLEND_DST 0x0BE0
#define GL_BLEND_SRC 0x0BE1
#define GL_COLOR_CLEAR_VALUE 0x0C22
#define GL_RENDER_MODE 0x0C40
#define GL_TEXTURE_BINDING_2D 0x8069

// Values some queries return
#define GL_FILL 0x1B02
#define GL_RENDER 0x1C00

// Matrices
#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701
#define GL_TEXTURE 0x1702

// Lighting
#define GL_FRONT 0x0404
#define GL_BACK 0x0405
#define GL_FRONT_AND_BACK 0x0408
#define GL_LIGHT_MODEL_LOCAL_VIEWER 0x0B51
#define GL_LIGHT_MODEL_TWO_SIDE 0x0B52
#define GL_AMBIENT 0x1200
#define GL_DIFFUSE 0x1201
#define GL_SPECULAR 0x1202
#define GL_POSITION 0x1203
#define GL_CONSTANT_ATTENUATION 0x1207
#define GL_LINEAR_ATTENUATION 0x1208
#define GL_QUADRATIC_ATTENUATION 0x1209
#define GL_EMISSION 0x1600
#define GL_AMBIENT_AND_DIFFUSE 0x1602

// Textures
#define GL_TEXTURE_ENV 0x2300
#define GL_TEXTURE_ENV_MODE 0x2200
#define GL_MODULATE 0x2100
#define GL_DECAL 0x2101
#define GL_REPLACE 0x1E01
#define GL_NEAREST 0x2600
#define GL_LINEAR 0x2601
#define GL_NEAREST_MIPMAP_NEAREST 0x2700
#define GL_LINEAR_MIPMAP_NEAREST 0x2701
#define GL_NEAREST_MIPMAP_LINEAR 0x2702
#define GL_LINEAR_MIPMAP_LINEAR 0x2703
#define GL_TEXTURE_MAG_FILTER 0x2800
#define GL_TEXTURE_MIN_FILTER 0x2801
#define GL_TEXTURE_WRAP_S 0x2802
#define GL_TEXTURE_WRAP_T 0x2803
#define GL_CLAMP 0x2900
#define GL_REPEAT 0x2901
#define GL_CLAMP_TO_EDGE 0x812F

// Pixel formats and types
#define GL_UNSIGNED_BYTE 0x1401
#define GL_ALPHA 0x1906
#define GL_RGB 0x1907
#define GL_RGBA 0x1908
#define GL_LUMINANCE 0x1909
#define GL_LUMINANCE_ALPHA 0x190A
// The sized names from here on are for glTexImage2D's internalformat; its format argument takes
// the unsized ones above.
#define GL_ALPHA8 0x803C
#define GL_LUMINANCE8 0x8040
#define GL_LUMINANCE8_ALPHA8 0x8045
#define GL_RGB8 0x8051
#define GL_RGBA8 0x8058

// Immediate mode
void glBegin(GLenum mode);
// Vertices left over from an unfinished primitive are dropped: 7 vertices under GL_QUADS draw one
// quad.
void glEnd();
// Takes the current colour, normal and texture coordinates with it, so these must be set before
// the vertex they belong to.
void glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void glVertex3fv(const GLfloat* v);
void glColor3f(GLfloat red, GLfloat green, GLfloat blue);
void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void glTexCoord2f(GLfloat s, GLfloat t);
void glTexCoord4fv(const GLfloat* v);
void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz);

// Matrices
void glMatrixMode(GLenum mode);
void glLoadIdentity();
void glPushMatrix();
void glPopMatrix();
// Multiplies the current matrix from the right, as the other transforms do, so the last call acts
// on a vertex first. glTranslatef(5, 0, 0) followed by glScalef(2, 2, 2) takes x = 1 to 7; the
// opposite order gives 12.
void glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void glScalef(GLfloat x, GLfloat y, GLfloat z);
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
// Multiplies the current matrix rather than replacing it, so a fresh projection needs
// glLoadIdentity first.
void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
             GLdouble zFar);
// Column by column: a translation sits in m[12], m[13] and m[14].
void glMultMatrixf(const GLfloat* m);
void glLoadMatrixf(const GLfloat* m);

// State
void glEnable(GLenum cap);
void glDisable(GLenum cap);
GLboolean glIsEnabled(GLenum cap);
void glGetIntegerv(GLenum pname, GLint* params);
// Writes as many values as the state has, with no size check: 16 for a matrix, 4 for a colour or
// the viewport, 1 for the point size. The caller's array must be large enough.
void glGetFloatv(GLenum pname, GLfloat* params);
void glGetBooleanv(GLenum pname, GLboolean* params);
void glGetDoublev(GLenum pname, GLdouble* params);
void glGetTexEnviv(GLenum target, GLenum pname, GLint* params);
// Each push needs its glPopAttrib, which restores only the groups named in the mask here.
void glPushAttrib(GLbitfield mask);
void glPopAttrib();
// With GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA, red 1.0 at alpha 0.25 over red 0.2 gives 0.25 +
// 0.15 = 0.4.
void glBlendFunc(GLenum sfactor, GLenum dfactor);
// Also governs glClear: with the mask off, the depth buffer is not cleared.
void glDepthMask(GLboolean flag);
void glPointSize(GLfloat size);
void glLineWidth(GLfloat width);
void glAlphaFunc(GLenum func, GLclampf ref);
void glTexEnvi(GLenum target, GLenum pname, GLint param);

// Framebuffer
void glClear(GLbitfield mask);
void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void glFlush();
void glFinish();
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  GLvoid* pixels);
// Reading an error resets it to GL_NO_ERROR, so a second call does not report it again.
GLenum glGetError();

// Lighting
void glLightfv(GLenum light, GLenum pname, const GLfloat* params);
void glLightModelf(GLenum pname, GLfloat param);
// Belongs before glEnable(GL_COLOR_MATERIAL), since enabling copies the current colour into the
// chosen material values at once.
void glColorMaterial(GLenum face, GLenum mode);

// Textures
void glGenTextures(GLsizei n, GLuint* textures);
void glBindTexture(GLenum target, GLuint texture);
// OpenGL's default minifying filter uses mipmaps, so a texture with only level 0 needs GL_NEAREST
// or GL_LINEAR set to be complete.
void glTexParameteri(GLenum target, GLenum pname, GLint param);
void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels);

// Raster position, bitmaps and display lists
void glRasterPos2f(GLfloat x, GLfloat y);
void glBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove,
              GLfloat ymove, const GLubyte* bitmap);
GLuint glGenLists(GLsizei range);
// The base is added to each code of glCallLists: base 1000 and code 65 mean list 1065.
void glListBase(GLuint base);
// Goes to the handler set with SetCallListsHandler, which gets base and codes separately; without
// one nothing is drawn.
void glCallLists(GLsizei n, GLenum type, const GLvoid* lists);

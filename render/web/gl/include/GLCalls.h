#pragma once

// The calls of GL/gl.h and GL/glu.h the owner makes, heard at the layer's entry points: written
// down as Debian's apitrace dump writes the desktop's (`apitrace dump -v --call-nos=no`), or cut
// short after a number of them to show the picture and the state at that call. Off unless asked
// for; only one of the two at a time.

#include <GL/gl.h>

#include <cstddef>
#include <string>
#include <vector>

// One glBegin ... glEnd of the recording: the indices of the two calls, and the mode's name.
struct TRecordedBlock {
    std::size_t First;
    std::size_t Last;
    const char* Mode;
};

// From now on each call is made and written down; the list starts empty.
void StartRecordingCalls();
// From now on the calls are counted and only the first `calls` made; a query beyond them is
// still answered, from the state the cut left, so that its caller reads defined values.
// With drawing off, batches and clears are dropped instead of drawn: the state alone moves.
void StartCuttingCalls(std::size_t calls, bool drawing);
// Neither; what was recorded stays until the next recording.
void StopHearingCalls();
// What a cut drew, given to the canvas, also where it ends inside glBegin ... glEnd: the
// primitives made before it (in an open block of points, the points made so far).
void FlushCut();

// The calls heard so far: written down while recording, counted while cutting.
std::size_t HeardCallCount();
const std::vector<std::string>& RecordedCalls();
const std::vector<TRecordedBlock>& RecordedBlocks();

// The layer's whole state (but the textures' images, which a frame does not change) and the
// canvas's colour kept, to go back to: what a frame is drawn from again when its calls are cut.
void KeepLayerState();
void RestoreLayerState();

// The state in force, read from the layer itself (queries are refused inside glBegin/glEnd).
struct TStateInForce {
    GLenum MatrixMode;
    GLfloat ModelView[16];
    GLfloat Projection[16];
    GLfloat Texture[16];
    GLint Viewport[4];
    GLboolean Blend;
    GLenum BlendSrc, BlendDst;
    GLboolean DepthTest;
    GLboolean DepthMask;
    GLboolean CullFace;
    GLboolean Lighting;
    GLfloat Colour[4];
    GLfloat PointSize;
    GLboolean Texture2D;
    GLuint BoundTexture;
    GLboolean InsideBegin;
};
TStateInForce StateInForce();
// An enum's name as the recorded calls give it ("GL_SRC_ALPHA"), or its number.
std::string GLEnumName(GLenum value);

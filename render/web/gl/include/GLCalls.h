#pragma once

// The calls of GL/gl.h and GL/glu.h the owner makes, heard at the layer's entry points: written
// down as Debian's apitrace dump writes the desktop's (`apitrace dump -v --call-nos=no`), or cut
// short after a number of them to show the picture and the state at that call. Off unless asked
// for; only one of the two at a time.

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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

// The calls heard so far: written down while recording, counted while cutting.
std::size_t HeardCallCount();
const std::vector<std::string>& RecordedCalls();
const std::vector<TRecordedBlock>& RecordedBlocks();

// The layer's whole state (but the textures' images, which a frame does not change) and the
// canvas's colour kept, to go back to: what a frame is drawn from again when its calls are cut.
void KeepLayerState();
// The state alone: a cut that only reads the state leaves the picture shown as it is.
void RestoreLayerState();
// The canvas's colour, copied back whole: dear at a large canvas, so a cut past the recorded
// frame's covering clear (below) is drawn without it.
void RestoreKeptColour();
// The recorded call that cleared the whole canvas's colour before anything was drawn on it,
// if the recorded frame has one: no picture after it holds anything of the canvas before.
std::optional<std::size_t> CoveringClearCall();

// One pixel of the drawing buffer: red, green, blue, alpha.
using TPixel = std::array<std::uint8_t, 4>;
// The pixel (x, y) of the colour kept, counted from the bottom left.
TPixel KeptLayerPixel(int x, int y);
// For the next cut: the pixel (x, y) read right after each call `after` names (indices from 0,
// ascending), with the batch drawn first, so that each reading holds that call's drawing.
void WatchPixel(int x, int y, std::vector<std::size_t> after);
// The readings of the watch, one for each call that was made, in order; the watch ends.
std::vector<TPixel> WatchedPixels();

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

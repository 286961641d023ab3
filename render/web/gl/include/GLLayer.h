#pragma once

// What the owner of the browser edition's canvas calls around the OpenGL 1.1 calls of
// GL/gl.h: creating the context, ending a frame, and the hook that draws display lists.

#include <GL/gl.h>

struct TWebGLContextOptions {
    // An alpha channel in the canvas lets the page show through where alpha is below one; the
    // desktop's window never does, so it is off unless asked for.
    bool Alpha = false;
    // Keeps the canvas after the frame is shown, so that glReadPixels outside a frame (from a
    // test, a screenshot) sees it. Costs a copy per frame.
    bool PreserveDrawingBuffer = false;
};

// Creates a WebGL 2 context on the canvas named by a CSS selector ("#canvas") and makes it
// current, with a depth buffer, no stencil and no antialiasing (GL 1.1 draws aliased). The
// viewport starts as the canvas's drawing buffer. Returns false, with the reason in
// WebGLContextError(), when the browser gives no WebGL 2 or the layer's shaders fail; the GL
// calls then keep their state but draw nothing.
bool CreateWebGLContext(const char* canvasSelector, const TWebGLContextOptions& options = {});
const char* WebGLContextError();

// Draws what the GL calls have collected so far. Call it at the end of every frame, before the
// browser shows the canvas; glClear, glReadPixels, glFlush and glFinish do it themselves.
void FlushGL();

// The number of WebGL draw calls made since the context was created.
unsigned long GLDrawCallCount();

// The browser has no compiled display lists. glCallLists(n, GL_UNSIGNED_BYTE, codes) calls
// this handler with the list base and the codes instead (the text code draws its glyphs there);
// without a handler it does nothing. Null removes the handler.
using TCallListsHandler = void (*)(GLuint listBase, GLsizei n, const GLubyte* codes);
void SetCallListsHandler(TCallListsHandler handler);

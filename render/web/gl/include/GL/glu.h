#pragma once

// The two GLU calls the shared drawing code makes, computed as GLU computes them, for the
// browser edition (see GL/gl.h beside this file).

#include <GL/gl.h>

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ);

/*
 * Draws the three axes from the origin as solid red, green and blue lines, then puts line width
 * and lighting back as found.
 */
#include "render/GLTools.h"
#include "render/FrameGroups.h"

void DrawAxes(float xLength, float yLength, float zLength, float lineWidth)
{
    FUNK_FRAME_STAGE(Axes);
    glDisable(GL_LINE_STIPPLE);
    GLfloat savedWidth = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &savedWidth);
    glLineWidth(lineWidth);
    // With lighting on, the glColor3f colours would not reach the lines directly; the saved flag
    // keeps an unlit caller unlit.
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);
    if (lighting)
        glDisable(GL_LIGHTING);

    glBegin(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(xLength, 0.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, yLength, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, zLength);
    glEnd();

    if (lighting)
        glEnable(GL_LIGHTING);
    glLineWidth(savedWidth);
}

// Drives the WebGL layer through GL 1.1 calls as the shared drawing code makes them and reports
// what it observed (pixels read back, state queried, draw calls counted) to the page as
// window.results. It judges nothing itself: test_gl_layer.py beside it holds the
// expectations, computed from GL's own formulas.

#include <GL/gl.h>
#include <GL/glu.h>
#include <GLLayer.h>

#include <cstdio>
#include <string>
#include <vector>

#include <emscripten.h>

namespace {

// Runs a series of probes against one shared GL context. Each probe calls Fresh, issues GL calls,
// reads pixels or state back into a TReport and returns that report. main stores the reports under
// one key per probe and passes the finished JSON to the page in a single step at the end. Because
// the context is shared, whatever Fresh does not reset, such as the light's parameters, the alpha
// function, the bound texture or pending errors, carries over into later probes, so a probe that
// depends on one of these sets or clears it itself. Pixel coordinates throughout assume a square
// canvas of this many pixels a side.
constexpr int CanvasSize = 128;

// A JSON object built up field by field.
class TReport {
public:
    // Nine significant digits are enough to bring a float back exactly. The value must be finite,
    // since "nan" or "inf" in the text would make JSON.parse reject the whole report.
    void Number(const char* key, double value)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.9g", value);
        Field(key, text);
    }
    // The cast to double lets one format serve GLfloat, GLint and GLubyte arrays alike, bytes
    // coming out as numbers and not as characters. A count of 0 gives an empty array.
    template <typename T>
    void Numbers(const char* key, const T* values, int count)
    {
        std::string list = "[";
        for (int i = 0; i < count; ++i) {
            char text[64];
            std::snprintf(text, sizeof text, "%s%.9g", i ? "," : "",
                          static_cast<double>(values[i]));
            list += text;
        }
        Field(key, list + "]");
    }
    void Text(const char* key, const std::string& value)
    {
        std::string quoted = "\"";
        for (const char c : value) {
            if (c == '"' || c == '\\')
                quoted += '\\';
            // Control characters are dropped instead of escaped, because JSON does not allow them
            // raw inside a string. Bytes above 0x7f pass through, which is why the comparison is
            // made unsigned.
            if (static_cast<unsigned char>(c) >= 0x20)
                quoted += c;
        }
        Field(key, quoted + "\"");
    }
    // The nested report is turned into text here, so fields added to it afterwards do not appear
    // in this one.
    void Object(const char* key, const TReport& value) { Field(key, value.Json()); }
    void Objects(const char* key, const std::vector<TReport>& values)
    {
        std::string list = "[";
        for (const TReport& value : values)
            list += (list.size() > 1 ? "," : "") + value.Json();
        Field(key, list + "]");
    }
    std::string Json() const { return "{" + Body + "}"; }

private:
    // The value must already be valid JSON text, and the key is written without escaping, so keys
    // have to be plain names. Keys are not checked for duplicates; JSON.parse would keep the last
    // one.
    void Field(const char* key, const std::string& value)
    {
        if (!Body.empty())
            Body += ",";
        Body += "\"" + std::string(key) + "\":" + value;
    }
    std::string Body;
};

// Pixels of a window rectangle as hex RGB, rows bottom-up.
std::string ReadRGB(int x, int y, int width, int height)
{
    // Four bytes per pixel make every row a multiple of four, so GL's default pack alignment adds
    // no padding and the buffer can be walked as one run.
    std::vector<GLubyte> rgba(static_cast<std::size_t>(width) * height * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::string hex;
    hex.reserve(rgba.size() / 4 * 6);
    // Alpha is skipped, so each pixel gives six characters: a 100 by 100 rectangle becomes 60000,
    // and pixel (x, y) of it starts at 6 * (100 * y + x).
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        for (int k = 0; k < 3; ++k) {
            char text[3];
            std::snprintf(text, sizeof text, "%02x", rgba[i + k]);
            hex += text;
        }
    return hex;
}

// Reports red, green and blue as 0 to 255 and leaves alpha out. Coordinates are window pixels
// counted from the bottom left.
void ReadPixel(TReport& report, const char* key, int x, int y)
{
    GLubyte rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    report.Numbers(key, rgba, 3);
}

// The state every probe starts from: the whole canvas, pixels as units, nothing enabled.
void Fresh()
{
    glViewport(0, 0, CanvasSize, CanvasSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, so whole coordinates fall on pixel corners and pixel centres lie at
    // .5: a point at (120.5, 120.5) hits pixel (120, 120).
    glOrtho(0, CanvasSize, 0, CanvasSize, -1, 1);
    // Model-view is left as the current matrix, and the probes rely on that when they call
    // glTranslatef or glRotatef without choosing a mode.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (const GLenum cap : {GL_LIGHTING, GL_COLOR_MATERIAL, GL_NORMALIZE, GL_CULL_FACE,
                             GL_DEPTH_TEST, GL_BLEND, GL_TEXTURE_2D, GL_ALPHA_TEST})
        glDisable(cap);
    glBlendFunc(GL_ONE, GL_ZERO);
    // This has to come before glClear, which obeys the depth mask: with the mask left off by an
    // earlier probe, the depth buffer would keep its old contents.
    glDepthMask(GL_TRUE);
    glPointSize(1);
    glLineWidth(1);
    glColor4f(1, 1, 1, 1);
    glNormal3f(0, 0, 1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The scene's light: GL_LIGHT1 at eye (-10, 10, 30), white, two-sided, colour material.
void SceneLighting()
{
    // GL transforms a light's position by the model-view current at the glLightfv call. With the
    // identity loaded here the position is in eye space, and later changes of the model-view do
    // not move the light.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat white[4] = {1, 1, 1, 1};
    const GLfloat position[4] = {-10, 10, 30, 1};
    glLightfv(GL_LIGHT1, GL_AMBIENT, white);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT1, GL_SPECULAR, white);
    glLightfv(GL_LIGHT1, GL_POSITION, position);
    glEnable(GL_LIGHT1);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
}

// Lit points at several places and colours, one under a rotated model-view, one blended so
// that its alpha shows; and a lit back-facing triangle.
TReport LitPoints()
{
    Fresh();
    SceneLighting();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Four units across 128 pixels make 32 pixels per unit. The projection only scales and is
    // centred on the eye axis, which the pixel calculation below relies on.
    glOrtho(-2, 2, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    // The points' centres fall on pixel corners, so a size of 3 makes sure that the pixel read
    // back lies well inside the point.
    glPointSize(3);

    struct TCase {
        float Colour[4];
        float Position[3];
        float Rotation;  // about y
        bool Blend;
    };
    // The rotated case sits at the origin, so its 40 degrees leave the point in place and change
    // only its normal, and with it the lighting. The blended case is drawn over black, so its
    // pixel is the lit colour scaled by the alpha of 0.5.
    const TCase cases[] = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, {-1.0f, 1.0f, 0.0f}, 0, false},
        {{0.3f, 0.2f, 0.6f, 1.0f}, {1.0f, -1.0f, 0.5f}, 0, false},
        {{0.25f, 0.75f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.0f}, 40, false},
        {{0.3f, 0.2f, 0.6f, 0.5f}, {-1.0f, -1.0f, 0.0f}, 0, true},
    };
    std::vector<TReport> points;
    for (const TCase& c : cases) {
        glLoadIdentity();
        if (c.Rotation != 0)
            glRotatef(c.Rotation, 0, 1, 0);
        if (c.Blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        glColor4f(c.Colour[0], c.Colour[1], c.Colour[2], c.Colour[3]);
        glBegin(GL_POINTS);
        glVertex3fv(c.Position);
        glEnd();
        glDisable(GL_BLEND);
        GLfloat modelView[16], projection[16];
        // The matrices are reported as the layer holds them, so that the expected colour can be
        // worked out from the same numbers the point was drawn with.
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        TReport one;
        one.Numbers("colour", c.Colour, 4);
        one.Numbers("position", c.Position, 3);
        one.Numbers("modelView", modelView, 16);
        one.Numbers("projection", projection, 16);
        one.Number("blended", c.Blend);
        // The point's centre: the ortho box of 4 units spans the canvas.
        GLfloat eye[3] = {};
        for (int row = 0; row < 3; ++row) {
            // GL returns matrices column by column: the element at a row and column k is at 4 * k
            // + row, and the translation fills 12 to 14.
            eye[row] = modelView[12 + row];
            for (int k = 0; k < 3; ++k)
                eye[row] += modelView[4 * k + row] * c.Position[k];
        }
        // Eye -1 to pixel: (-1 / 4 + 0.5) * 128 = 32, so the first case is read at (32, 96).
        ReadPixel(one, "pixel", static_cast<int>((eye[0] / 4.0f + 0.5f) * CanvasSize),
                  static_cast<int>((eye[1] / 4.0f + 0.5f) * CanvasSize));
        points.push_back(one);
    }

    // A clockwise (back-facing) triangle and a counter-clockwise one in the same colour.
    glLoadIdentity();
    glColor4f(0.5f, 0.4f, 0.3f, 1.0f);
    // Both triangles use the normal (0, 0, 1) set in Fresh. With two-sided lighting GL reverses
    // the normal for the back-facing one, so the two can come out in different colours although
    // their vertex colour is the same.
    glBegin(GL_TRIANGLES);
    glVertex3f(0.2f, 1.8f, 0);
    glVertex3f(1.8f, 1.8f, 0);
    glVertex3f(0.2f, 0.2f, 0);
    glVertex3f(0.2f, -1.8f, 0);
    glVertex3f(1.8f, -1.8f, 0);
    glVertex3f(0.2f, -0.2f, 0);
    glEnd();
    TReport triangles;
    const GLfloat colour[3] = {0.5f, 0.4f, 0.3f};
    triangles.Numbers("colour", colour, 3);
    ReadPixel(triangles, "back", 80, 112);
    ReadPixel(triangles, "front", 80, 16);
    // The eye positions of those two pixels' centres.
    const GLfloat x = (80.5f / CanvasSize - 0.5f) * 4;
    // The centre of pixel (80, 112) is at (80.5, 112.5), which gives eye x = 0.515625 and y =
    // 1.015625, inside the upper triangle.
    const GLfloat backEye[3] = {x, (112.5f / CanvasSize - 0.5f) * 4, 0};
    const GLfloat frontEye[3] = {x, (16.5f / CanvasSize - 0.5f) * 4, 0};
    triangles.Numbers("backEye", backEye, 3);
    triangles.Numbers("frontEye", frontEye, 3);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);

    TReport report;
    report.Objects("points", points);
    report.Object("triangles", triangles);
    return report;
}

// The matrix calls' results, each from an identity model-view.
TReport Matrices()
{
    Fresh();
    TReport report;
    GLfloat m[16];
    // Copies the chosen matrix into the shared buffer and stores its 16 values at once, so the
    // buffer can be reused for the next one.
    const auto take = [&](const char* key, GLenum which) {
        glGetFloatv(which, m);
        report.Numbers(key, m, 16);
    };
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 4.0 / 3.0, 1.0, 100.0);
    take("perspective", GL_PROJECTION_MATRIX);
    glLoadIdentity();
    glOrtho(-20.0, 20.0, -15.0, 15.0, 1.0, 100.0);
    take("ortho", GL_PROJECTION_MATRIX);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(3.0, 4.0, 5.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    take("lookAt", GL_MODELVIEW_MATRIX);
    glLoadIdentity();
    glRotatef(90, 0, 0, 1);
    take("rotateZ90", GL_MODELVIEW_MATRIX);
    glLoadIdentity();
    // Same turn as the case before but with an axis of length 5. GL normalises the axis, so both
    // matrices should agree.
    glRotatef(90, 0, 0, 5);
    take("rotateZ90Long", GL_MODELVIEW_MATRIX);
    glLoadIdentity();
    // A turn of 120 degrees about the diagonal carries x to y, y to z and z to x, so the matrix is
    // a plain permutation apart from rounding.
    glRotatef(120, 2, 2, 2);
    take("rotateDiagonal120", GL_MODELVIEW_MATRIX);
    glLoadIdentity();
    glRotatef(30, 0, -1, 0);
    take("rotateMinusY30", GL_MODELVIEW_MATRIX);
    glLoadIdentity();
    // Each call multiplies on the right, so a point is rotated first, then scaled, then moved: (0,
    // 1, 0) becomes (0, 0, 1), then (0, 0, 4), then (1, 2, 7).
    glTranslatef(1, 2, 3);
    glScalef(2, 3, 4);
    glRotatef(90, 1, 0, 0);
    take("translateScaleRotate", GL_MODELVIEW_MATRIX);
    // A push and a pop put back the matrix; a pop too many is an error and changes nothing.
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(7, 7, 7);
    glPopMatrix();
    take("afterPop", GL_MODELVIEW_MATRIX);
    // Clears errors left by earlier calls, so that the one reported below can only come from the
    // extra pop.
    while (glGetError() != GL_NO_ERROR) {
    }
    glLoadIdentity();
    glPopMatrix();
    report.Number("popTooManyError", glGetError());
    take("afterPopTooMany", GL_MODELVIEW_MATRIX);
    // The mode is switched away from model-view before the query, so that an answer stuck at the
    // usual mode would show. It is switched back afterwards.
    glMatrixMode(GL_PROJECTION);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    report.Number("matrixMode", mode);
    glMatrixMode(GL_MODELVIEW);
    return report;
}

// The position holds window x, y and z, then the clip-space w. It is reported even when the raster
// position is invalid, so "valid" has to be looked at first.
void RasterState(TReport& report, const char* key)
{
    TReport raster;
    GLboolean valid = GL_FALSE;
    GLfloat position[4] = {}, colour[4] = {};
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    glGetFloatv(GL_CURRENT_RASTER_COLOR, colour);
    raster.Number("valid", valid);
    raster.Numbers("position", position, 4);
    raster.Numbers("colour", colour, 4);
    report.Object(key, raster);
}

// Raster positions in an offset viewport, outside the clip volume, moved by glBitmap, under
// a perspective, and lit.
TReport Raster()
{
    Fresh();
    TReport report;
    // The ortho box below has the viewport's size, so one unit is one pixel and only the offset is
    // added: raster position (10, 5) becomes window (20, 25).
    glViewport(10, 20, 40, 30);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 40, 0, 30, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glRasterPos2f(10, 5);
    RasterState(report, "inside");
    // A bitmap of no size draws nothing and only moves the raster position, here from (20, 25) to
    // (23.5, 23).
    glBitmap(0, 0, 0, 0, 3.5f, -2.0f, nullptr);
    RasterState(report, "moved");
    glColor4f(1, 0, 0, 1);
    glRasterPos2f(-1, 5);
    RasterState(report, "left");
    // GL ignores glBitmap while the raster position is invalid, so even a move of 100 to the right
    // must not make it valid again.
    glBitmap(0, 0, 0, 0, 100.0f, 0.0f, nullptr);
    RasterState(report, "leftMoved");
    // One unit above the top of the clip volume. Window (20, 51) would still be on the canvas, so
    // this shows that the clip volume decides, not the canvas.
    glRasterPos2f(10, 31);
    RasterState(report, "above");

    glViewport(0, 0, CanvasSize, CanvasSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 1.0, 50.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 10.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    GLfloat projection[16], modelView[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    report.Numbers("perspectiveProjection", projection, 16);
    report.Numbers("perspectiveModelView", modelView, 16);
    glColor4f(0.5f, 0.25f, 1.0f, 1.0f);
    glRasterPos2f(2.0f, -1.5f);
    RasterState(report, "perspective");

    // Lit: the raster colour is the lit colour of the current colour.
    SceneLighting();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -5);
    glColor4f(0.3f, 0.2f, 0.6f, 0.8f);
    glRasterPos2f(1.0f, 0.5f);
    RasterState(report, "lit");
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    return report;
}

// The colour encodes the block's number, so a pixel tells which block drew it: block 257 lands on
// pixel (57, 2) with red 57 and green 2. Numbers up to 9999 fit the 100 by 100 grid, and the added
// 0.5 puts the point on the pixel's centre under Fresh's projection.
void SparkBlock(int i, float size)
{
    glColor3f(static_cast<float>(i % 100) / 255.0f, static_cast<float>(i / 100) / 255.0f, 0.5f);
    glPointSize(size);
    glBegin(GL_POINTS);
    glVertex3f(static_cast<float>(i % 100) + 0.5f, static_cast<float>(i / 100) + 0.5f, 0.0f);
    glEnd();
}

// The flame's way: each fan wrapped in its own attribute push, blend and depth mask.
void FlameFan(int i)
{
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    glBegin(GL_TRIANGLE_FAN);
    // Twenty fans to a row, the row taken by integer division: fan 45 is centred at (35, 18).
    const float cx = 10.0f + static_cast<float>(i % 20) * 5.0f, cy = 10.0f + i / 20 * 4.0f;
    glColor4f(1.0f, 0.5f, 0.1f, 0.2f);
    glVertex3f(cx, cy, 0);
    glColor4f(1.0f, 0.2f, 0.0f, 0.0f);
    // Nine rim vertices in steps of 45 degrees; the ninth repeats the first to close the circle.
    for (int k = 0; k <= 8; ++k) {
        const float a = static_cast<float>(k) * 0.7853982f;
        glVertex3f(cx + 2.0f * __builtin_cosf(a), cy + 2.0f * __builtin_sinf(a), 0);
    }
    glEnd();
    // Neither the depth mask nor the depth test belongs to the two groups pushed above, so the
    // mask is put back by hand, and the depth test remains enabled after the pop.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glPopAttrib();
}

// Draw calls for runs of blocks, and the pixels of 9999 one-point blocks.
TReport Batching()
{
    Fresh();
    TReport report;
    // Flushing first keeps geometry queued by earlier calls out of the count; flushing again
    // afterwards makes sure that the last batch of the measured calls is in it.
    const auto count = [](auto&& draw) {
        FlushGL();
        const unsigned long before = GLDrawCallCount();
        draw();
        FlushGL();
        return static_cast<double>(GLDrawCallCount() - before);
    };
    report.Number("sparks9999", count([] {
                      for (int i = 0; i < 9999; ++i)
                          SparkBlock(i, 1.0f);
                  }));
    // The blocks stop at number 9998, so pixel (99, 99) is not drawn and keeps the black of the
    // clear.
    report.Text("sparkPixels", ReadRGB(0, 0, 100, 100));
    glClear(GL_COLOR_BUFFER_BIT);
    report.Number("pointSizeChange", count([] {
                      for (int i = 0; i < 200; ++i)
                          SparkBlock(i, i < 100 ? 1.0f : 2.0f);
                  }));
    report.Number("blendToggle", count([] {
                      for (int i = 0; i < 200; ++i) {
                          if (i == 100)
                              glEnable(GL_BLEND);
                          SparkBlock(i, 1.0f);
                      }
                      glDisable(GL_BLEND);
                  }));
    report.Number("matrixChange", count([] {
                      for (int i = 0; i < 200; ++i) {
                          // A translation by zero is a matrix call that leaves the matrix as it
                          // was, unlike the next case, where the matrix really changes halfway.
                          if (i == 100)
                              glTranslatef(0.0f, 0.0f, 0.0f);
                          SparkBlock(i, 1.0f);
                      }
                  }));
    report.Number("matrixMove", count([] {
                      for (int i = 0; i < 200; ++i) {
                          if (i == 100)
                              glTranslatef(0.0f, 0.0f, 0.25f);
                          SparkBlock(i, 1.0f);
                      }
                      // Undoes the move, so that the following measurement starts from the
                      // identity again.
                      glLoadIdentity();
                  }));
    report.Number("matrixChangedBack", count([] {
                      for (int i = 0; i < 200; ++i) {
                          if (i == 100) {
                              // The matrix changes and returns with no vertex in between, so the
                              // blocks on both sides are drawn under equal matrices.
                              glPushMatrix();
                              glTranslatef(1.0f, 0.0f, 0.0f);
                              glPopMatrix();
                          }
                          SparkBlock(i, 1.0f);
                      }
                  }));
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    report.Number("flameFans500", count([] {
                      for (int i = 0; i < 500; ++i)
                          FlameFan(i);
                  }));
    // This is the blending set before the fans. Getting it back after 500 pushes and pops shows
    // that each pop restored it.
    GLint blend[2] = {};
    glGetIntegerv(GL_BLEND_SRC, &blend[0]);
    glGetIntegerv(GL_BLEND_DST, &blend[1]);
    report.Numbers("blendAfterFans", blend, 2);
    report.Number("pointsThenFanThenPoints", count([] {
                      SparkBlock(1, 1.0f);
                      FlameFan(1);
                      SparkBlock(2, 1.0f);
                  }));
    // Blocks drawn, then a pixel query: the query must see them.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0, 1, 0);
    glBegin(GL_POINTS);
    glVertex3f(120.5f, 120.5f, 0);
    glEnd();
    ReadPixel(report, "readWithoutFlush", 120, 120);
    return report;
}

// What glPopAttrib restores, group by group.
TReport Attributes()
{
    Fresh();
    TReport report;
    // The values set before the push differ from those set after it, so a setting that the pop
    // failed to restore can be told from its reported value.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    glAlphaFunc(GL_GREATER, 0.25f);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    glAlphaFunc(GL_LESS, 0.75f);
    glDepthMask(GL_FALSE);
    glEnable(GL_LIGHTING);
    glPopAttrib();
    GLint blend[2];
    glGetIntegerv(GL_BLEND_SRC, &blend[0]);
    glGetIntegerv(GL_BLEND_DST, &blend[1]);
    report.Numbers("blendFunc", blend, 2);
    report.Number("blendEnabled", glIsEnabled(GL_BLEND));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    report.Numbers("colour", colour, 4);
    GLint alphaFunc = 0;
    GLfloat alphaRef = 0;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &alphaFunc);
    glGetFloatv(GL_ALPHA_TEST_REF, &alphaRef);
    report.Number("alphaFunc", alphaFunc);
    report.Number("alphaRef", alphaRef);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    // The depth mask is not in those groups: it stays as set.
    report.Number("depthMaskAfterColourPop", depthMask);
    report.Number("lightingAfterColourPop", glIsEnabled(GL_LIGHTING));

    // This push saves the state the first half left behind, depth mask off and lighting on. After
    // the pop those two should be back, and texturing and culling off again.
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_TRUE);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glPopAttrib();
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    report.Number("depthMaskAfterDepthPop", depthMask);
    report.Number("lightingAfterEnablePop", glIsEnabled(GL_LIGHTING));
    report.Number("textureAfterEnablePop", glIsEnabled(GL_TEXTURE_2D));
    report.Number("cullAfterEnablePop", glIsEnabled(GL_CULL_FACE));
    while (glGetError() != GL_NO_ERROR) {
    }
    glPopAttrib();
    report.Number("popEmptyError", glGetError());

    // Drawn: blend restored by the pop applies to the next block.
    glDisable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glBlendFunc(GL_ONE, GL_ZERO);
    glPopAttrib();
    glColor4f(0.5f, 0.0f, 0.0f, 1.0f);
    glPointSize(4);
    glBegin(GL_POINTS);
    glVertex3f(64, 64, 0);
    glEnd();
    // If the pop restored additive blending, red 0.5 is added to the clear's blue 0.4 and both
    // show. With the replacing function still in force the blue would be gone.
    ReadPixel(report, "additivePixel", 63, 63);
    glDisable(GL_BLEND);
    return report;
}

// Wide and narrow lines, as GL widens them: x-major vertically, y-major horizontally.
TReport Lines()
{
    Fresh();
    TReport report;
    glColor3f(1, 1, 1);
    glLineWidth(4);
    glBegin(GL_LINES);
    // At width 4 this line spans y from 18.25 to 22.25 and so covers pixel rows 18 to 21. The
    // quarter offset keeps its edges away from pixel centres, where rounding would decide.
    glVertex3f(10, 20.25f, 0);  // x-major, horizontal
    glVertex3f(50, 20.25f, 0);
    glVertex3f(80.25f, 10, 0);  // y-major, vertical
    glVertex3f(80.25f, 50, 0);
    glVertex3f(10, 60.4f, 0);  // x-major, rising one in two
    glVertex3f(50, 80.4f, 0);
    glEnd();
    // GL does not allow the line width to change between glBegin and glEnd, so the narrow line
    // needs a block of its own.
    glLineWidth(1);
    glBegin(GL_LINES);
    glVertex3f(10, 100.5f, 0);
    glVertex3f(50, 100.5f, 0);
    glEnd();
    report.Text("pixels", ReadRGB(0, 0, CanvasSize, CanvasSize));
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    report.Number("lineWidth", width);
    return report;
}

// Polygons with GL_CULL_FACE: a counter-clockwise fan and quad stay, clockwise ones go.
TReport Culling()
{
    Fresh();
    TReport report;
    glEnable(GL_CULL_FACE);
    const auto fan = [](float cx, float cy, bool clockwise) {
        glBegin(GL_TRIANGLE_FAN);
        glVertex3f(cx, cy, 0);
        for (int k = 0; k <= 6; ++k) {
            // Negating the angle walks the rim the other way, which is all that turns the fan
            // clockwise. Steps of 60 degrees make a hexagon, and the seventh vertex closes it.
            const float a = (clockwise ? -1.0f : 1.0f) * static_cast<float>(k) * 1.0471976f;
            glVertex3f(cx + 10.0f * __builtin_cosf(a), cy + 10.0f * __builtin_sinf(a), 0);
        }
        glEnd();
    };
    const auto quad = [](float x, float y, bool clockwise) {
        glBegin(GL_QUADS);
        glVertex3f(x, y, 0);
        if (clockwise) {
            glVertex3f(x, y + 10, 0);
            glVertex3f(x + 10, y + 10, 0);
            glVertex3f(x + 10, y, 0);
        } else {
            glVertex3f(x + 10, y, 0);
            glVertex3f(x + 10, y + 10, 0);
            glVertex3f(x, y + 10, 0);
        }
        glEnd();
    };
    glColor3f(1, 0, 0);
    fan(30, 30, false);
    glColor3f(0, 1, 0);
    fan(90, 30, true);
    glColor3f(1, 1, 0);
    quad(20, 80, false);
    glColor3f(0, 1, 1);
    quad(80, 80, true);
    ReadPixel(report, "ccwFan", 30, 30);
    ReadPixel(report, "cwFan", 90, 30);
    ReadPixel(report, "ccwQuad", 25, 85);
    ReadPixel(report, "cwQuad", 85, 85);
    glDisable(GL_CULL_FACE);
    glColor3f(0, 1, 0);
    // The fan that was culled is drawn again in the same place. If it shows now, its absence
    // before came from culling and not from its geometry.
    fan(90, 30, true);
    ReadPixel(report, "cwFanUnculled", 90, 30);
    return report;
}

// The glyph path: an alpha texture (rows of five texels, padded to GL's alignment) on a quad
// under GL_REPLACE and alpha test > 0.5 writes the vertex colour where the texture is set.
TReport Glyph()
{
    Fresh();
    TReport report;
    // Five one-byte texels are rounded up to eight, because GL by default expects each row to
    // start at a multiple of four bytes.
    constexpr int width = 5, height = 7, row = 8;
    // A "P" of 255s over 0s, and in its top row 128 (just above one half) and 127 (just below).
    const char* shape[height] = {"#....", "#....", "####.", "#...#", "#...#", "####.", "+.-.+"};
    std::vector<GLubyte> texels(row * height, 77);  // padding bytes must not be read
    // The first string becomes the first row in memory, which GL puts at t = 0, the bottom of the
    // quad. The shape therefore reads from the bottom up, and the last string is the top row.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const char c = shape[y][x];
            texels[y * row + x] = c == '#' ? 255 : c == '+' ? 128 : c == '-' ? 127 : 0;
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only level 0 is uploaded, and the default minifying filter needs mipmaps, without which the
    // texture would be incomplete. Nearest sampling also keeps each texel's alpha exact, with no
    // mixing between neighbours.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                 texels.data());
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Reported as 1 or 0, because the texture's name itself is up to the implementation.
    report.Number("bound", bound == static_cast<GLint>(texture));

    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_ALPHA_TEST);
    // 128 / 255 is about 0.502 and passes, 127 / 255 is about 0.498 and fails, so the top row
    // shows whether the comparison is made precisely at one half.
    glAlphaFunc(GL_GREATER, 0.5f);
    glColor4f(0.2f, 0.6f, 1.0f, 1.0f);
    // Window pixels (40..45, 50..57) through identity matrices, as the text code draws them.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Inverse of the viewport mapping: pixel 40 becomes 40 * 2 / 128 - 1 = -0.375. It serves for y
    // as well because the canvas is square.
    const auto clipX = [](float x) { return x * 2.0f / CanvasSize - 1.0f; };
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(clipX(40), clipX(50), 0);
    glTexCoord2f(1, 0);
    glVertex3f(clipX(40 + width), clipX(50), 0);
    glTexCoord2f(1, 1);
    glVertex3f(clipX(40 + width), clipX(50 + height), 0);
    glTexCoord2f(0, 1);
    glVertex3f(clipX(40), clipX(50 + height), 0);
    glEnd();
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    // Reads the 5 by 7 glyph with a border of two pixels all round, so that anything drawn outside
    // the quad shows too.
    report.Text("pixels", ReadRGB(38, 48, width + 4, height + 4));
    GLint env = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    report.Number("env", env);
    return report;
}

// Errors recorded and read once; display lists handed to the handler.
std::vector<std::string> CalledLists;
// The codes are n bytes without a terminator, so the length is passed explicitly. Entries are only
// ever appended, which means that a second run of the probe would report the first run's calls
// again.
void RecordCallLists(GLuint listBase, GLsizei n, const GLubyte* codes)
{
    CalledLists.push_back(std::to_string(listBase) + ":" +
                          std::string(reinterpret_cast<const char*>(codes), n));
}

TReport ErrorsAndLists()
{
    Fresh();
    TReport report;
    while (glGetError() != GL_NO_ERROR) {
    }
    // GL keeps the first error until it is read, and reading clears it, so the second query below
    // should find none.
    glEnable(0x1234);
    glBlendFunc(GL_ONE, GL_ONE);  // valid: keeps the first error
    report.Number("badCapability", glGetError());
    report.Number("afterRead", glGetError());
    glBegin(GL_POINTS);
    glBegin(GL_POINTS);
    glEnd();
    // Read only after glEnd, since glGetError itself is not allowed between glBegin and glEnd.
    // That glEnd closes the block opened by the first glBegin.
    report.Number("beginInBegin", glGetError());
    glEnd();
    report.Number("endWithoutBegin", glGetError());
    // A refused glBegin opens no block, so no glEnd follows.
    glBegin(0x0003);  // GL_LINE_STRIP: not a primitive the layer draws
    report.Number("unsupportedPrimitive", glGetError());

    // Two separate ranges, so that the recorded calls show which base was in force at each one.
    const GLuint small = glGenLists(256);
    const GLuint large = glGenLists(256);
    report.Number("smallBase", small);
    report.Number("largeBase", large);
    glListBase(large);
    glCallLists(3, GL_UNSIGNED_BYTE, "abc");  // no handler yet
    SetCallListsHandler(RecordCallLists);
    glCallLists(3, GL_UNSIGNED_BYTE, "xyz");
    glListBase(small);
    glCallLists(2, GL_UNSIGNED_BYTE, "Hi");
    // With the handler removed again, the "!" below should leave no entry, just like "abc" before
    // it was set. That leaves "xyz" with the large base, then "Hi" with the small one.
    SetCallListsHandler(nullptr);
    glCallLists(1, GL_UNSIGNED_BYTE, "!");
    std::string calls;
    for (const std::string& call : CalledLists)
        calls += (calls.empty() ? "" : "|") + call;
    report.Text("calls", calls);
    return report;
}

}

int main()
{
    TReport report;
    // A canvas already given to a 2D context has no WebGL for the layer.
    const bool taken = CreateWebGLContext("#taken");
    report.Number("takenCanvasCreated", taken);
    report.Text("takenCanvasError", WebGLContextError());
    // GL calls without a context keep their state and draw nothing.
    glClear(GL_COLOR_BUFFER_BIT);
    // This runs before the real context exists, and the probes that follow also show whether such
    // early calls upset the layer.
    glBegin(GL_POINTS);
    glVertex3f(0, 0, 0);
    glEnd();
    FlushGL();

    if (!CreateWebGLContext("#canvas")) {
        report.Text("error", WebGLContextError());
    } else {
        GLint viewport[4] = {};
        // Read before the first probe, because Fresh sets the viewport and would hide what the
        // layer started with.
        glGetIntegerv(GL_VIEWPORT, viewport);
        report.Numbers("initialViewport", viewport, 4);
        report.Object("litPoints", LitPoints());
        report.Object("matrices", Matrices());
        report.Object("raster", Raster());
        report.Object("batching", Batching());
        report.Object("attributes", Attributes());
        report.Object("lines", Lines());
        report.Object("culling", Culling());
        report.Object("glyph", Glyph());
        report.Object("errorsAndLists", ErrorsAndLists());
    }
    const std::string json = report.Json();
    // The script runs to its end within this call, so the string is still alive while it is
    // copied. The result is set once, after the last probe or after a failed context creation, so
    // its presence tells the page that the run is over.
    EM_ASM({ window.results = JSON.parse(UTF8ToString($0)); }, json.c_str());
    return 0;
}

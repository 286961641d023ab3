// Benchmark, not a test: the fireworks' way of drawing sparks (9999 blocks of glColor3f,
// glPointSize, glBegin(GL_POINTS), one vertex, glEnd, under the scene's lighting) through the
// layer, frame after frame. Each frame ends with a one-pixel glReadPixels so that its time
// includes the browser's GL finishing it. Reports milliseconds per frame and draws per frame
// as window.bench; bench_gl_layer.py beside it runs it with bench_bare.html.

#include <GL/gl.h>
#include <GLLayer.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <emscripten.h>

namespace {

constexpr int Sparks = 9999;
constexpr int Frames = 120;

struct TSpark {
    float X, Y, R, G, B;
};

std::vector<TSpark> MakeSparks()
{
    // The same sequence as the bare page's: a 32-bit LCG, seeded.
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    std::vector<TSpark> sparks(Sparks);
    for (TSpark& s : sparks) {
        s.X = next() * 2.0f - 1.0f;
        s.Y = next() * 2.0f - 1.0f;
        s.R = next();
        s.G = next();
        s.B = next();
    }
    return sparks;
}

void SceneLighting()
{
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
    glEnable(GL_DEPTH_TEST);
}

}

int main()
{
    if (!CreateWebGLContext("#canvas")) {
        EM_ASM({ window.bench = {error : UTF8ToString($0)}; }, WebGLContextError());
        return 0;
    }
    SceneLighting();
    const std::vector<TSpark> sparks = MakeSparks();
    std::vector<double> times;
    unsigned long draws = 0;
    GLubyte pixel[4];
    for (int frame = 0; frame < Frames; ++frame) {
        const double start = emscripten_get_now();
        const unsigned long before = GLDrawCallCount();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const TSpark& s : sparks) {
            glColor3f(s.R, s.G, s.B);
            glPointSize(2.0f);
            glBegin(GL_POINTS);
            glVertex3f(s.X, s.Y, 0.0f);
            glEnd();
        }
        FlushGL();
        draws = GLDrawCallCount() - before;
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        times.push_back(emscripten_get_now() - start);
    }
    std::sort(times.begin(), times.end());
    // No commas in the script: the macro would split it there.
    EM_ASM(
        {
            var bench = {};
            bench.median = $0;
            bench.p10 = $1;
            bench.p90 = $2;
            bench.draws = $3;
            window.bench = bench;
        },
        times[times.size() / 2], times[times.size() / 10], times[times.size() * 9 / 10],
        static_cast<double>(draws));
    return 0;
}

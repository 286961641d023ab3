// The deliberate bare twin of the program's drawing: each scene draws what a frame of the
// program draws, at the same places, sizes and colours, with nothing but the OpenGL calls the
// primitives need, so that the benchmark can weigh the program's frames against it. The numbers
// come from the program's own headers; only the way of drawing differs.

#include "bench/BareScenes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <GL/gl.h>
#include <GL/glu.h>
#include <QOpenGLContext>

#include "scene/Fire.h"
#include "scene/Fountain.h"
#include "scene/SceneFrame.h"
#include "math/Geometry.h"
#include "particles/FireParticles.h"
#include "render/desktop/GLContext.h"

// ---------------------------------------------------------------------------------------------
// TBareGLWindow

TBareGLWindow::TBareGLWindow(const QRect& geometry)
{
    // Placed exactly over the program's scene, so that both swap the same pixels to the screen.
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    setGeometry(geometry);
    // The window's geometry is already set when the context is created for it. The context stays
    // with this object until the destructor hands it to DeleteGLContext.
    Context = CreateGLContext(*this);
}

TBareGLWindow::~TBareGLWindow()
{
    // A destructor is noexcept by default, so an exception leaving this body would end the process
    // through std::terminate. Catching everything lets the benchmark finish.
    try {
        DeleteGLContext(Context);
    } catch (...) {
        // A context that will not let go is the driver's business at exit.
    }
}

// Must come before a scene's SetUp or DrawFrame, because their OpenGL calls go to whichever
// context is current on the calling thread.
void TBareGLWindow::MakeCurrent() { Context->makeCurrent(this); }

void TBareGLWindow::SwapBuffers() { Context->swapBuffers(this); }

// QWindow measures in device-independent units, while glViewport wants device pixels: a width of
// 801 at a ratio of 1.25 is 1001.25 and rounds to 1001.
int TBareGLWindow::PixelWidth() const { return qRound(width() * devicePixelRatio()); }

int TBareGLWindow::PixelHeight() const { return qRound(height() * devicePixelRatio()); }

// ---------------------------------------------------------------------------------------------
// Scenes

namespace {

// Leaves GL_MODELVIEW selected and reset to the identity, so that the transforms a scene issues
// next land on the modelview matrix and do not pile up from frame to frame.
void LoadProjection(const TBareView& view)
{
    glViewport(0, 0, view.Width, view.Height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The cast keeps the aspect ratio fractional: 1920 by 1080 gives about 1.78, where integer
    // division would give 1 and distort the picture.
    gluPerspective(FieldOfView, static_cast<double>(view.Width) / view.Height, NearPlane, FarPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The camera stands at view.Eye, looks at the origin and has y upwards. gluLookAt multiplies the
// current matrix, so it relies on the identity that LoadProjection leaves behind.
void LoadViewpoint(const TBareView& view)
{
    LoadProjection(view);
    gluLookAt(view.Eye.x, view.Eye.y, view.Eye.z, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
}

// Every scene shares one context, so each states all it relies on rather than inheriting what
// the scene before it left. The clear colour is the ground of the example the scene stands for.
void SetCommonState(bool blending, float pointSize, TExample example)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // glClear obeys the depth mask: with depth writes off, a frame would start with the depth
    // values of the one before.
    glDepthMask(GL_TRUE);
    if (blending)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    // With these factors a blended fragment simply replaces what is there. A scene that wants real
    // blending sets its own factors, as the fire does for each disc.
    glBlendFunc(GL_ONE, GL_ZERO);
    glPointSize(pointSize);
    const TColour4f& ground = ExampleFrameOf(example).Ground;
    glClearColor(ground.r, ground.g, ground.b, ground.a);
}

using TPoint3 = std::array<float, 3>;

// Measures the cost that any frame has before its first primitive: the clear and the matrices.
class TEmptyScene final : public TBareScene {
public:
    explicit TEmptyScene(const TBareView& view)
        : View(view)
    {
    }
    void SetUp() override { SetCommonState(false, 1.0f, TExample::None); }
    void DrawFrame() override
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        LoadViewpoint(View);
    }

private:
    TBareView View;
};

// -- fountain ---------------------------------------------------------------------------------

class TFountainScene final : public TBareScene {
public:
    // Takes a snapshot: positions, scale, angle and axis are copied here, so later changes to the
    // settings or the fountain do not reach this scene, and every frame of a batch draws the same
    // picture.
    TFountainScene(const TBareView& view, const TSceneSettings& settings)
        : View(view)
        , Scale(FountainScale(settings))
        , Angle(settings.RotationAngle)
        , Axis(settings.RotationAxis)
    {
        Points.reserve(FountainParticleCount);
        // The fourth component is dropped, since glVertex3fv sets w to 1 itself.
        for (const TVector4& p : FountainPositions)
            Points.push_back({p.x, p.y, p.z});
    }
    void SetUp() override
    {
        SetCommonState(false, StartPointSize, TExample::Fountain);
        // Set once for the whole batch. It lasts from frame to frame because DrawFrame makes no
        // colour call.
        glColor4f(FountainColour.r, FountainColour.g, FountainColour.b, FountainColour.a);
    }
    void DrawFrame() override
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        LoadViewpoint(View);
        // OpenGL applies the last transform to the vertices first: each point is rotated, then
        // scaled, then shifted vertically. With the scale and the rotation swapped, the stretch
        // would follow the turned axes instead of the screen's.
        glTranslatef(0.0f, FountainOffsetY, 0.0f);
        glScalef(Scale.X, Scale.Y, 1.0f);
        glRotatef(Angle, Axis.x, Axis.y, Axis.z);
        glBegin(GL_POINTS);
        for (const TPoint3& p : Points)
            glVertex3fv(p.data());
        glEnd();
    }

private:
    TBareView View;
    TFountainScale Scale;
    float Angle;
    TVector3f Axis;
    std::vector<TPoint3> Points;
};

// -- fire -------------------------------------------------------------------------------------

struct TFan {
    // The centre and the rim are final scene coordinates, so drawing a fan needs no matrix of its
    // own.
    TPoint3 Centre;
    std::array<float, 4> CentreColour;
    std::array<float, 4> RimColour;
    std::vector<TPoint3> Rim;
};

// The disc a flame particle would draw now: the same centre, radius, segments and colours.
TFan CaptureFan(const TFireParticle& particle, std::int64_t segments, const TVector4* rotation)
{
    // A particle with no total life would divide by zero, so it gets fixed values instead: q is 1,
    // which makes the rim black, and the centre has no blue and an alpha of 0.5.
    const bool hasLifeSpan = particle.TotalLife != 0.0f;
    const double life = particle.Life;
    const double totalLife = particle.TotalLife;
    // For a life of 3 out of 4, q is 0.75 and rimFade 0.4375; the centre then gets a blue of
    // 0.1875 and an alpha of 0.375, and the rim a red of 0.4375 and a green of about 0.219.
    const double q = hasLifeSpan ? life / totalLife : 1.0;
    const double rimFade = 1.0 - q * q;

    TFan fan;
    fan.Centre = {particle.Origin.x + particle.Position.x, particle.Origin.y + particle.Position.y,
                  particle.Origin.z + particle.Position.z};
    const double centreBlue = hasLifeSpan ? 0.75 * (totalLife - life) / totalLife : 0.0;
    const double centreAlpha = hasLifeSpan ? 0.5 * life / totalLife : 0.5;
    fan.CentreColour = {1.0f, 0.5f, static_cast<float>(centreBlue),
                        static_cast<float>(centreAlpha)};
    fan.RimColour = {static_cast<float>(rimFade), static_cast<float>(0.5 * rimFade), 0.0f, 0.0f};

    constexpr double degrees = std::numbers::pi / 180.0;
    // The loop includes i == segments, which repeats the first point and closes the disc: 4
    // segments give five points, at 0, 90, 180, 270 and 360 degrees. With 0 segments a single
    // point remains, too few for a triangle.
    for (std::int64_t i = 0; i <= segments; ++i) {
        const double angle = segments > 0 ? 2.0 * static_cast<double>(i) * std::numbers::pi /
                                                static_cast<double>(segments)
                                          : 0.0;
        TVector4 v = MakeVector(static_cast<float>(std::cos(angle) * particle.Size),
                                static_cast<float>(std::sin(angle) * particle.Size), 0.0f);
        // The vector is still relative to the centre here, so the disc turns about its own middle.
        // The order X, Y, Z matters, as rotations do not commute. Without a rotation the disc lies
        // in the xy plane.
        if (rotation) {
            RotateX(v, static_cast<float>(-rotation->x * degrees));
            RotateY(v, static_cast<float>(-rotation->y * degrees));
            RotateZ(v, static_cast<float>(-rotation->z * degrees));
        }
        fan.Rim.push_back({fan.Centre[0] + v.x, fan.Centre[1] + v.y, fan.Centre[2] + v.z});
    }
    return fan;
}

class TFireScene final : public TBareScene {
public:
    TFireScene(const TBareView& view, const TParticleSystem& fireSystem)
        : View(view)
    {
        // GetParameter hands out untyped pointers, so the types in these casts must match what the
        // system stores under each name. A null resolution falls back to 10 segments, a null
        // rotation means no turning.
        const auto* resolution = static_cast<const std::int32_t*>(
            fireSystem.GetParameter("ParticleRes"));
        const std::int64_t segments = resolution ? *resolution : 10;
        const auto* rotation = static_cast<const TVector4*>(fireSystem.GetParameter("Rotation"));
        // Particles of other types are skipped. The discs are computed and copied now, so the
        // scene does not need fireSystem after construction.
        for (const auto& particle : fireSystem.Particles) {
            if (const auto* flame = dynamic_cast<const TFireParticle*>(particle.get()))
                Fans.push_back(CaptureFan(*flame, segments, rotation));
        }
    }
    void SetUp() override { SetCommonState(true, 1.0f, TExample::Fire); }
    void DrawFrame() override
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // View.Eye plays no part here: LoadFireView takes the place of the gluLookAt call in
        // LoadViewpoint.
        LoadProjection(View);
        LoadFireView();
        for (const TFan& fan : Fans) {
            // The state a flame particle saves, changes and restores around its disc.
            glPushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
            // Each disc is weighted by its alpha and added to the picture, so overlapping discs
            // brighten each other. The rim's alpha of 0 lets a disc fade out towards its edge.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            // Without depth writes, a disc cannot hide another that is drawn later behind it.
            glDepthMask(GL_FALSE);
            glBegin(GL_TRIANGLE_FAN);
            glColor4fv(fan.CentreColour.data());
            glVertex3fv(fan.Centre.data());
            glColor4fv(fan.RimColour.data());
            for (const TPoint3& v : fan.Rim)
                glVertex3fv(v.data());
            glEnd();
            // The depth mask is not part of the two attribute groups pushed above, so glPopAttrib
            // would not bring it back. Left off, it would also stop the next frame's glClear from
            // clearing the depth buffer.
            glDepthMask(GL_TRUE);
            glEnable(GL_DEPTH_TEST);
            glPopAttrib();
        }
    }

private:
    TBareView View;
    std::vector<TFan> Fans;
};

// -- fireworks --------------------------------------------------------------------------------

struct TSparkDot {
    float x;
    float y;
    TColour3f Colour;
};

class TFireworksScene final : public TBareScene {
public:
    TFireworksScene(const TBareView& view, const TSceneSettings& settings, TColourScheme scheme,
                    std::int32_t sparkCount)
        : View(view)
        , PointSize(SparkPointSize(settings).value_or(1.0f))
    {
        const TLaunchOrigin origin = LaunchOrigin(settings, view.Width, view.Height);
        // Keeps k inside Sparks: a negative count draws nothing, and one above SparkCapacity is
        // cut to it.
        const std::int32_t count = std::clamp(sparkCount, 0, SparkCapacity);
        for (std::int32_t k = 0; k < count; ++k) {
            // A copy on purpose: LaunchSpark below changes the spark it is given, and the
            // program's own must stay as it is.
            TSpark spark = Sparks[k];
            if (!spark.Alive)
                LaunchSpark(spark, origin.A, origin.B, view.Width, view.Height,
                            settings.FlightRange, settings.FlightSpeed);
            const TSparkPoint point = SparkPosition(spark);
            // The share of the flight already covered, which picks the colour: step 3 of 12 gives
            // 0.25.
            const double flown = static_cast<double>(spark.Step) / spark.StepCount;
            Dots.push_back({point.x, point.y, SparkColour(scheme, flown)});
        }
    }
    void SetUp() override { SetCommonState(false, PointSize, TExample::Fireworks); }
    void DrawFrame() override
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        LoadViewpoint(View);
        for (const TSparkDot& dot : Dots) {
            glColor3f(dot.Colour.r, dot.Colour.g, dot.Colour.b);
            // Repeats the size from SetUp for every dot, as part of the cost being measured.
            // OpenGL does not allow this call between glBegin and glEnd, so it has to stand before
            // the pair.
            glPointSize(PointSize);
            glBegin(GL_POINTS);
            glVertex3f(dot.x, dot.y, 0.0f);
            glEnd();
        }
    }

private:
    TBareView View;
    float PointSize;
    std::vector<TSparkDot> Dots;
};

}  // namespace

std::unique_ptr<TBareScene> MakeEmptyScene(const TBareView& view)
{
    return std::make_unique<TEmptyScene>(view);
}

std::unique_ptr<TBareScene> MakeFountainScene(const TBareView& view, const TSceneSettings& settings)
{
    return std::make_unique<TFountainScene>(view, settings);
}

// Build the scene once fireSystem is in the state to be measured, since it is read only during
// this call.
std::unique_ptr<TBareScene> MakeFireScene(const TBareView& view, const TParticleSystem& fireSystem)
{
    return std::make_unique<TFireScene>(view, fireSystem);
}

std::unique_ptr<TBareScene> MakeFireworksScene(const TBareView& view,
                                               const TSceneSettings& settings, TColourScheme scheme,
                                               std::int32_t sparkCount)
{
    return std::make_unique<TFireworksScene>(view, settings, scheme, sparkCount);
}

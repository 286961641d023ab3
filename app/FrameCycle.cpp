// The OpenGL side of the window: start-up state, one frame, the timer tick.

#include <cmath>

#include <GL/glu.h>
#include <QFrame>
#include <QOpenGLContext>
#include <QRadioButton>

#include "app/Fire.h"
#include "app/Fireworks.h"
#include "app/Fountain.h"
#include "app/MainForm.h"
#include "app/SceneWindow.h"
#include "app/SpinEdit.h"
#include "math/FireUtils.h"
#include "render/GLTools.h"

namespace {

constexpr float FireTimeStep = 0.05f;
// Beyond this the angle is started again from 0; it is never reduced modulo 360.
constexpr double RotationAngleLimit = 1e10;
constexpr GLsizei FontListCount = 256;
const char* const FontFace = "Arial";
constexpr int SmallFontSize = 15;  // logical pixels, like every size below
constexpr int LargeFontSize = 20;
constexpr float StartPointSize = 3.0f;
constexpr float AxisLength = 5.0f;
constexpr float AxisLineWidth = 2.0f;
const char* const ProjectTitle = "Projekt FUNKENREIGEN";

} // namespace

void TForm1::InitialiseScene()
{
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);

    FireSystem = CreateFireSystem();

    // Sizes in the scene are logical pixels, like every size on the panels: a screen scaled by
    // two shows the scene enlarged, not shrunk against its controls.
    ScenePixelRatio = WindowDC->devicePixelRatio();
    SmallFont = glGenLists(FontListCount);
    LargeFont = glGenLists(FontListCount);
    BuildSceneFonts();

    SceneSettings.RotationAngle = 0.0f;
    SceneSettings.RotationAxis = {0.0f, 0.0f, 0.0f};
    SceneSettings.Eye = {0.0f, 0.0f, 30.0f};

    glEnable(GL_LIGHTING);
    // Given while the model-view matrix is still the identity, so the light sits at this point
    // in eye coordinates and moves with the camera.
    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat lightPosition[] = {-10.0f, 10.0f, 30.0f, 1.0f};
    glLightfv(GL_LIGHT1, GL_AMBIENT, white);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT1, GL_SPECULAR, white);
    glLightfv(GL_LIGHT1, GL_POSITION, lightPosition);
    glEnable(GL_LIGHT1);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);

    SeedRandom();
    LogicalPointSize = StartPointSize;
    glPointSize(ToDevicePixels(LogicalPointSize, ScenePixelRatio));
    SeedFountain();

    SceneSettings.SparkCount = SpinEdit2->Value();
    SceneSettings.SparkSize = SpinEdit3->Value();
    SceneSettings.FlightRange = SpinEdit4->Value();
    SceneSettings.FlightSpeed = SpinEdit5->Value();

    glEnable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
}

void TForm1::BuildSceneFonts()
{
    // The lists are refilled in place: their bases stay valid wherever they are kept.
    BuildBitmapFont(SmallFont, FontFace, SmallFontSize, ScenePixelRatio);
    BuildBitmapFont(LargeFont, FontFace, LargeFontSize, ScenePixelRatio);
}

void TForm1::FollowScenePixelRatio()
{
    const qreal ratio = WindowDC->devicePixelRatio();
    if (!RenderContext || ratio == ScenePixelRatio)
        return;
    if (QOpenGLContext::currentContext() != RenderContext.get() && !RenderContext->makeCurrent(WindowDC))
        return;
    // The launch point is kept in device pixels; it stays at the same place of the client area,
    // as the sparks launched from it stay at theirs in the scene.
    TPixelPoint& launch = SceneSettings.LaunchPoint;
    launch = {qRound(launch.X * ratio / ScenePixelRatio), qRound(launch.Y * ratio / ScenePixelRatio)};
    ScenePixelRatio = ratio;
    BuildSceneFonts();
    glPointSize(ToDevicePixels(LogicalPointSize, ScenePixelRatio));
}

void TForm1::FormPaint()
{
    // Without a context (a failed start-up) nothing may be drawn; an unexposed window has nothing
    // to show a frame in.
    if (!RenderContext || !WindowDC->isExposed())
        return;
    if (QOpenGLContext::currentContext() != RenderContext.get())
        RenderContext->makeCurrent(WindowDC);
    // Mesa's software driver sized the window's buffers when start-up made the context current,
    // before the window was shown and laid out, and reads the window's size again only after a
    // present: the first frame would be drawn at that earlier size, cut off or shifted. One
    // present before it settles the buffers; the frame follows at once and covers it. (Later
    // resizes need nothing: every frame ends with a present.)
    if (!BuffersFollowWindow) {
        RenderContext->swapBuffers(WindowDC);
        BuffersFollowWindow = true;
    }
    // The scene window reports a new screen's ratio itself; this catches a screen whose own
    // ratio changes, which Qt 6.4 does not report to the window.
    FollowScenePixelRatio();

    // The fire and the fireworks clear to black and print the title again as their first
    // drawing, which leaves nothing of the pale clear and the black title, and no state of
    // theirs either: the clear colour, the current colour and the raster position are all set
    // anew. Those frames skip both; the pixels and the state a frame leaves stay the same.
    if (!ExampleErasesFrame()) {
        glClearColor(1.0f, 1.0f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    glViewport(0, 0, ClientWidth(), ClientHeight());
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (SceneSettings.Perspective) {
        // A zero height gives an infinite or undefined aspect; floating-point exceptions are
        // masked, and nothing is visible in an empty viewport anyway.
        const double aspect = static_cast<double>(viewport[2]) / static_cast<double>(viewport[3]);
        gluPerspective(50.0, aspect, 1.0, 100.0);
    } else {
        const double bottom = (ClientHeight() * -20.0) / ClientWidth();
        glOrtho(-20.0, 20.0, bottom, -bottom, 1.0, 100.0);
    }

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const TVector3f& eye = SceneSettings.Eye;
    gluLookAt(eye.x, eye.y, eye.z, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    if (SceneSettings.ShowAxes)
        DrawAxes(AxisLength, AxisLength, AxisLength, ToDevicePixels(AxisLineWidth, ScenePixelRatio));

    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_NORMALIZE);

    SceneSettings.Speed = SpinEdit1->Value();
    SceneSettings.Value1 = Wert1->Value();
    SceneSettings.Value2 = Wert2->Value();

    DrawExample();

    RenderContext->swapBuffers(WindowDC);
}

void TForm1::DrawExample()
{
    const auto example = SceneSettings.ActiveExample;
    if (example == FountainExample || example == FireExample)
        ShowFireworksPanel(false);

    if (!ExampleErasesFrame()) {
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        PrintText(LargeFont, ProjectTitle, -5.0, 10.0);
    }

    switch (example) {
    case FountainExample:
        DrawFountain(SceneSettings, SmallFont);
        break;
    case FireExample:
        DrawFire(*FireSystem, LargeFont, SmallFont);
        break;
    case FireworksExample:
        ShowFireworksPanel(true);
        DrawFireworks(SceneSettings, ChosenColourScheme(), ClientWidth(), ClientHeight(), LargeFont,
                      SmallFont, ScenePixelRatio);
        // The fountain draws its points with whatever size the fireworks leave in force.
        if (const auto sparkSize = SparkPointSize(SceneSettings))
            LogicalPointSize = *sparkSize;
        break;
    default:
        break;
    }
}

bool TForm1::ExampleErasesFrame() const
{
    const auto example = SceneSettings.ActiveExample;
    return example == FireExample || example == FireworksExample;
}

void TForm1::ShowFireworksPanel(bool shown)
{
    // Qt ignores a state the panel already has, so calling this every frame costs nothing.
    Panel5->setEnabled(shown);
    Panel5->setVisible(shown);
}

void TForm1::Timer1Timer()
{
    TSceneSettings& settings = SceneSettings;
    if (settings.MotionEnabled && settings.MotionAxisChosen) {
        // Rounded to the nearest integer, ties to even: the environment rounds to nearest.
        const double advanced = static_cast<double>(settings.Speed) + settings.RotationAngle;
        settings.RotationAngle = static_cast<float>(std::nearbyint(advanced));
    }
    if (std::fabs(settings.RotationAngle) > RotationAngleLimit)
        settings.RotationAngle = 0.0f;

    // The fire keeps burning while another example is shown. It is missing only when start-up
    // failed before it was made.
    if (FireSystem)
        FireSystem->Update(FireTimeStep);

    FormPaint();
}

int TForm1::ClientWidth() const { return WindowDC->PixelWidth(); }

int TForm1::ClientHeight() const { return WindowDC->PixelHeight(); }

TColourScheme TForm1::ChosenColourScheme() const
{
    if (RadioButton1->isChecked())
        return TColourScheme::FireEffect;
    if (RadioButton2->isChecked())
        return TColourScheme::LightSmoke;
    if (RadioButton3->isChecked())
        return TColourScheme::HeavySmoke;
    if (RadioButton5->isChecked())
        return TColourScheme::SmokeOnly;
    if (RadioButton6->isChecked())
        return TColourScheme::BlueEffect;
    // RadioButton7, or none: with no scheme chosen every spark keeps the white of the captions.
    return TColourScheme::WhiteColour;
}

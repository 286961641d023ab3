// The OpenGL side of the window: start-up state, one frame, the timer tick.

#include <cmath>

#include <GL/glu.h>
#include <QFrame>
#include <QOpenGLContext>
#include <QRadioButton>

#include "app/ColourSchemes.h"
#include "app/Fire.h"
#include "app/Fireworks.h"
#include "app/Fountain.h"
#include "app/MainForm.h"
#include "app/SceneFrame.h"
#include "app/SceneWindow.h"
#include "app/SpinEdit.h"
#include "math/FireUtils.h"
#include "render/GLTools.h"

namespace {

// Beyond this the angle is started again from 0; it is never reduced modulo 360.
constexpr double RotationAngleLimit = 1e10;
constexpr GLsizei FontListCount = 256;
const char* const FontFace = "Arial";
constexpr int SmallFontSize = 15;  // logical pixels, like every size below
constexpr int LargeFontSize = 20;
constexpr float AxisLength = 5.0f;
constexpr float AxisLineWidth = 2.0f;

}  // namespace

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
    if (QOpenGLContext::currentContext() != RenderContext.get() &&
        !RenderContext->makeCurrent(WindowDC))
        return;
    // The launch point is kept in device pixels; it stays at the same place of the client area,
    // as the sparks launched from it stay at theirs in the scene.
    TPixelPoint& launch = SceneSettings.LaunchPoint;
    launch = {qRound(launch.X * ratio / ScenePixelRatio),
              qRound(launch.Y * ratio / ScenePixelRatio)};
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

    const TExampleFrame& frame = ExampleFrameOf(SceneSettings.ActiveExample);
    if (!frame.OwnClear)
        ClearToGround(frame);

    glViewport(0, 0, ClientWidth(), ClientHeight());
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (SceneSettings.Perspective) {
        // A zero height gives an infinite or undefined aspect; floating-point exceptions are
        // masked, and nothing is visible in an empty viewport anyway.
        const double aspect = static_cast<double>(viewport[2]) / static_cast<double>(viewport[3]);
        gluPerspective(FieldOfView, aspect, NearPlane, FarPlane);
    } else {
        const double bottom = (ClientHeight() * -20.0) / ClientWidth();
        glOrtho(-20.0, 20.0, bottom, -bottom, NearPlane, FarPlane);
    }

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const TVector3f& eye = SceneSettings.Eye;
    gluLookAt(eye.x, eye.y, eye.z, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    if (SceneSettings.ShowAxes)
        DrawAxes(AxisLength, AxisLength, AxisLength,
                 ToDevicePixels(AxisLineWidth, ScenePixelRatio));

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
    if (example == TExample::Fountain || example == TExample::Fire)
        ShowFireworksPanel(false);

    const TExampleFrame& frame = ExampleFrameOf(example);
    if (!frame.OwnClear)
        PrintProjectTitle(frame, LargeFont);

    switch (example) {
    case TExample::Fountain: DrawFountain(SceneSettings, SmallFont); break;
    case TExample::Fire: DrawFire(*FireSystem, LargeFont, SmallFont); break;
    case TExample::Fireworks:
        ShowFireworksPanel(true);
        DrawFireworks(SceneSettings, ChosenColourScheme(), ClientWidth(), ClientHeight(), LargeFont,
                      SmallFont, ScenePixelRatio);
        // The fountain draws its points with whatever size the fireworks leave in force.
        if (const auto sparkSize = SparkPointSize(SceneSettings))
            LogicalPointSize = *sparkSize;
        break;
    default: break;
    }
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
        FireSystem->Update(FireTickStep);

    FormPaint();
}

int TForm1::ClientWidth() const { return WindowDC->PixelWidth(); }

int TForm1::ClientHeight() const { return WindowDC->PixelHeight(); }

TColourScheme TForm1::ChosenColourScheme() const
{
    // The buttons are one exclusive group, so the order they are asked in cannot matter.
    for (const TColourSchemeChoice& choice : ColourSchemeChoices) {
        if ((this->*choice.Button)->isChecked())
            return choice.Scheme;
    }
    // With no scheme chosen every spark keeps the white of the captions.
    return TColourScheme::WhiteColour;
}

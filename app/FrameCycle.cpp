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
const char* const ProjectTitle = "Projekt FUNKENREIGEN";

} // namespace

void TForm1::InitialiseScene()
{
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);

    FireSystem = CreateFireSystem();

    SmallFont = glGenLists(FontListCount);
    BuildBitmapFont(SmallFont, "Arial", 15);
    LargeFont = glGenLists(FontListCount);
    BuildBitmapFont(LargeFont, "Arial", 20);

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
    glPointSize(3.0f);
    SeedFountain();

    SceneSettings.SparkCount = SpinEdit2->Value();
    SceneSettings.SparkSize = SpinEdit3->Value();
    SceneSettings.FlightRange = SpinEdit4->Value();
    SceneSettings.FlightSpeed = SpinEdit5->Value();

    glEnable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
}

void TForm1::FormPaint()
{
    // Without a context (a failed start-up) nothing may be drawn; an unexposed window has nothing
    // to show a frame in.
    if (!RenderContext || !WindowDC->isExposed())
        return;
    if (QOpenGLContext::currentContext() != RenderContext.get())
        RenderContext->makeCurrent(WindowDC);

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
        DrawAxes(5.0f, 5.0f, 5.0f, 2.0f);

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
                      SmallFont);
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

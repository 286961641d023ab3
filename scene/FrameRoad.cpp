// The road of one frame and the tick, shared by the desktop window and the page.

#include "scene/FrameRoad.h"

#include <cmath>

#include <GL/glu.h>

#include "math/FireUtils.h"
#include "render/FrameGroups.h"
#include "render/GLTools.h"
#include "scene/Fire.h"
#include "scene/FollowMark.h"
#include "scene/Fountain.h"
#include "scene/SceneFrame.h"

namespace {

// Beyond this the angle is started again from 0; it is never reduced modulo 360.
constexpr double RotationAngleLimit = 1e10;
constexpr float AxisLength = 5.0f;
constexpr float AxisLineWidth = 2.0f;  // logical pixels

void DrawExample(TSceneState& scene, const TFrameTarget& target, TFrameMotion motion)
{
    TSceneSettings& settings = scene.SceneSettings;
    const TSceneFonts& fonts = scene.Fonts;
    const auto example = settings.ActiveExample;
    const TExampleFrame& frame = ExampleFrameOf(example);
    if (!frame.OwnClear)
        PrintProjectTitle(frame, fonts.Large);

    switch (example) {
    case TExample::Fountain: DrawFountain(settings, fonts.Small, motion); break;
    case TExample::Fire:
        // The flame is missing only when start-up failed before it was made.
        if (scene.FireSystem)
            DrawFire(*scene.FireSystem, fonts.Large, fonts.Small);
        break;
    case TExample::Fireworks:
        DrawFireworks(settings, scene.ChosenColourScheme(), target.Width, target.Height,
                      fonts.Large, fonts.Small, target.PixelRatio, motion);
        // The fountain draws its points with whatever size the fireworks leave in force.
        if (const auto sparkSize = SparkPointSize(settings))
            scene.LogicalPointSize = *sparkSize;
        break;
    default: break;
    }
}

// The viewport, the projection and the camera every frame is drawn under.
void LoadSceneView(const TSceneSettings& settings, const TFrameTarget& target)
{
    FUNK_FRAME_STAGE(Viewport);
    glViewport(0, 0, target.Width, target.Height);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);

    FUNK_FRAME_STAGE(Projection);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (settings.Perspective) {
        // A zero height gives an infinite or undefined aspect; floating-point exceptions are
        // masked, and nothing is visible in an empty viewport anyway.
        const double aspect = static_cast<double>(viewport[2]) / static_cast<double>(viewport[3]);
        gluPerspective(FieldOfView, aspect, NearPlane, FarPlane);
    } else {
        const double bottom = (target.Height * -ParallelHalfWidth) / target.Width;
        glOrtho(-ParallelHalfWidth, ParallelHalfWidth, bottom, -bottom, NearPlane, FarPlane);
    }

    FUNK_FRAME_STAGE(Camera);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const TVector3f& eye = settings.Eye;
    gluLookAt(eye.x, eye.y, eye.z, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
}

}  // namespace

std::optional<bool> FireworksPanelShown(TExample example)
{
    switch (example) {
    case TExample::Fountain:
    case TExample::Fire: return false;
    case TExample::Fireworks: return true;
    default: return std::nullopt;
    }
}

void StartScene(TSceneState& scene, double pixelRatio)
{
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);

    scene.FireSystem = CreateFireSystem();

    TSceneSettings& settings = scene.SceneSettings;
    settings.RotationAngle = 0.0f;
    settings.RotationAxis = {0.0f, 0.0f, 0.0f};
    settings.Eye = StartEye;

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
    scene.LogicalPointSize = StartPointSize;
    glPointSize(ToDevicePixels(scene.LogicalPointSize, pixelRatio));
    SeedFountain();

    glEnable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
}

void DrawSceneFrame(TSceneState& scene, const TFrameTarget& target, TFrameMotion motion)
{
    const TSceneSettings& settings = scene.SceneSettings;
    const TExampleFrame& frame = ExampleFrameOf(settings.ActiveExample);
    if (!frame.OwnClear)
        ClearToGround(frame);

    LoadSceneView(settings, target);

    if (settings.ShowAxes)
        DrawAxes(AxisLength, AxisLength, AxisLength,
                 ToDevicePixels(AxisLineWidth, target.PixelRatio));

    FUNK_FRAME_STAGE(Normals);
    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_NORMALIZE);

    DrawExample(scene, target, motion);
    const std::optional<TFollowedParticle>& followed = scene.FollowedParticle;
    if (followed && followed->Example() == settings.ActiveExample) {
        if (const auto place = DrawnParticlePlace(settings, scene.FireSystem.get(),
                                                  followed->Slot()))
            DrawFollowMark(*followed, *place, ParticleView, target.PixelRatio);
    }
    MarkFrameEnd();
}

void AdvanceSceneTick(TSceneState& scene)
{
    TSceneSettings& settings = scene.SceneSettings;
    if (settings.MotionEnabled && settings.MotionAxisChosen) {
        // Rounded to the nearest integer, ties to even: the environment rounds to nearest.
        const double advanced = static_cast<double>(settings.Speed) + settings.RotationAngle;
        settings.RotationAngle = static_cast<float>(std::nearbyint(advanced));
    }
    if (std::fabs(settings.RotationAngle) > RotationAngleLimit)
        settings.RotationAngle = 0.0f;

    // The fire keeps burning while another example is shown.
    if (scene.FireSystem)
        scene.FireSystem->Update(FireTickStep);
}

void AdvanceSceneFrameMotion(const TSceneSettings& settings, std::int32_t width,
                             std::int32_t height)
{
    if (settings.ActiveExample == TExample::Fountain)
        StepFountain();
    else if (settings.ActiveExample == TExample::Fireworks)
        StepFireworks(settings, width, height);
}

void StepSceneTick(TSceneState& scene, const TFrameTarget& target)
{
    AdvanceSceneTick(scene);
    DrawSceneFrame(scene, target, TFrameMotion::Advance);
}

std::optional<TTitleBox> ProjectTitleBox(const TSceneState& scene, const TFrameTarget& target)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    LoadSceneView(scene.SceneSettings, target);
    const std::optional<TWindowBox> ink = InkedProjectTitle(scene.Fonts.Large);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    if (!ink)
        return std::nullopt;
    return TTitleBox{ink->Left, target.Height - ink->Top, ink->Right - ink->Left,
                     ink->Top - ink->Bottom};
}

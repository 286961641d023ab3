// The road of one frame and the tick, shared by the desktop window and the page.

#include "scene/FrameRoad.h"

#include <cmath>

#include <GL/glu.h>

#include "math/FireUtils.h"
#include "render/FrameGroups.h"
#include "render/GLTools.h"
#include "scene/Fire.h"
#include "scene/FollowMark.h"
#include "scene/Fireworks.h"
#include "scene/Fountain.h"
#include "scene/Layout.h"
#include "scene/ParticleView.h"
#include "scene/SceneControls.h"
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
    // The same flag skips ClearToGround in DrawSceneFrame, so an example with OwnClear gets
    // neither the common clear nor the common title.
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
    // GL clamps a viewport to the implementation's largest size, so the aspect taken from this
    // reading follows the size in force, not the size asked for.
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
        // The width shown is fixed and the height follows the target's shape, which keeps units
        // square: 800 x 600 gives a bottom of -0.75 times ParallelHalfWidth and a top of +0.75
        // times it.
        const double bottom = (target.Height * -ParallelHalfWidth) / target.Width;
        glOrtho(-ParallelHalfWidth, ParallelHalfWidth, bottom, -bottom, NearPlane, FarPlane);
    }

    FUNK_FRAME_STAGE(Camera);
    // The camera goes on a fresh identity, so nothing carries over from the last frame. Model-view
    // is also the mode left in force, which the examples' own translate, scale and rotate calls
    // rely on.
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
    // The fourth component, 1, makes this a point in space; with 0 it would be a direction.
    const GLfloat lightPosition[] = {-10.0f, 10.0f, 30.0f, 1.0f};
    // Apart from light 0, GL's lights start with black diffuse and specular colours, so light 1
    // would add nothing to the scene without these calls.
    glLightfv(GL_LIGHT1, GL_AMBIENT, white);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT1, GL_SPECULAR, white);
    glLightfv(GL_LIGHT1, GL_POSITION, lightPosition);
    glEnable(GL_LIGHT1);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);

    // Reseeding comes before SeedFountain, which takes three random numbers per particle. Any
    // other draw placed between the two would change the velocities a given seed leads to.
    SeedRandom();
    scene.LogicalPointSize = StartPointSize;
    glPointSize(ToDevicePixels(scene.LogicalPointSize, pixelRatio));
    SeedFountain();

    glEnable(GL_CULL_FACE);
    // From here on glColor sets the ambient and diffuse material of lit surfaces. The parameters
    // given next are also GL's defaults, so enabling first does no harm.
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
    // Normals are brought back to unit length after the model-view transform, so an example's
    // scaling does not alter its lighting.
    glEnable(GL_NORMALIZE);

    DrawExample(scene, target, motion);
    std::optional<TFollowedParticle>& followed = scene.FollowedParticle;
    // Noted before the mark is drawn, so that TrailBehind treats this frame as a moving one and
    // hands out the whole trail. It is noted whichever example is shown, even if the followed
    // particle belongs to another.
    if (followed && motion == TFrameMotion::Advance)
        followed->NoteMotion();
    // A particle of another example stays followed but gets no mark. The place and ParticleView
    // describe what the latest frame drew, so this must come after DrawExample; earlier, the mark
    // would trail one frame behind its particle.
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
        // The sum is made in double and narrowed after rounding, so the stored angle is a whole
        // number of degrees: 46.5 becomes 46, 47.5 becomes 48.
        settings.RotationAngle = static_cast<float>(std::nearbyint(advanced));
    }
    // Checked on every tick, even with motion off. The absolute value covers turning backwards
    // too, and an angle of exactly the limit is kept.
    if (std::fabs(settings.RotationAngle) > RotationAngleLimit)
        settings.RotationAngle = 0.0f;

    // The fire keeps burning while another example is shown.
    if (scene.FireSystem)
        scene.FireSystem->Update(FireTickStep);
}

void AdvanceSceneFrameMotion(const TSceneSettings& settings, std::int32_t width,
                             std::int32_t height)
{
    // This has to move the same things as DrawExample does with TFrameMotion::Advance, or a run
    // without drawing would drift away from a drawn one. For the fire, or with no example chosen,
    // there is nothing to do.
    if (settings.ActiveExample == TExample::Fountain)
        StepFountain();
    else if (settings.ActiveExample == TExample::Fireworks)
        StepFireworks(settings, width, height);
}

void StepSceneTick(TSceneState& scene, const TFrameTarget& target)
{
    // The advance comes first, so the frame already shows the new angle and flame.
    AdvanceSceneTick(scene);
    DrawSceneFrame(scene, target, TFrameMotion::Advance);
}

namespace {

// What found() finds under the scene's view for target, the current matrices kept.
template <typename TFound>
auto UnderSceneView(const TSceneSettings& settings, const TFrameTarget& target, TFound found)
{
    // LoadSceneView overwrites both matrices, so each is saved on its own stack first. found()
    // must leave both stacks as deep as it met them, or the pops restore the wrong matrices. The
    // viewport is not put back: it stays at target's size, and the matrix mode ends as model-view.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    LoadSceneView(settings, target);
    auto result = found();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    return result;
}

// The ink's box found by inked() under the scene's view for target, the current matrices kept.
template <typename TInked>
std::optional<TSceneBox> ProjectedInk(const TSceneSettings& settings, const TFrameTarget& target,
                                      TInked inked)
{
    const std::optional<TWindowBox> ink = UnderSceneView(settings, target, inked);
    if (!ink)
        return std::nullopt;
    // GL counts window rows from the bottom, a scene box from the top. In a target 600 high, ink
    // from 560 up to 580 becomes a box with Top 20 and Height 20.
    return TSceneBox{ink->Left, target.Height - ink->Top, ink->Right - ink->Left,
                     ink->Top - ink->Bottom};
}

}  // namespace

std::optional<TSceneBox> ProjectTitleBox(const TSceneState& scene, const TFrameTarget& target)
{
    return ProjectedInk(scene.SceneSettings, target,
                        [&] { return InkedProjectTitle(scene.Fonts.Large); });
}

std::optional<TSceneBox> ProjectCaptionBox(const TSceneState& scene, const TFrameTarget& target,
                                           TExample example)
{
    return ProjectedInk(scene.SceneSettings, target,
                        [&] { return InkedExampleCaption(example, scene.Fonts.Small); });
}

std::vector<TSceneBox> ProjectTextBoxes(const TSceneState& scene, const TFrameTarget& target)
{
    std::vector<TSceneBox> boxes;
    // A text without ink adds no entry, so later boxes move up: an index into the result does not
    // tell which text a box belongs to.
    const auto keep = [&](const std::optional<TSceneBox>& box) {
        if (box)
            boxes.push_back(*box);
    };
    keep(ProjectTitleBox(scene, target));
    for (const TCaptionLine& line : ExampleCaption(scene.SceneSettings.ActiveExample)) {
        keep(ProjectedInk(scene.SceneSettings, target, [&] {
            return InkedTextBox(scene.Fonts.Small, line.Text, line.X, line.Y);
        }));
    }
    return boxes;
}

namespace {

// Perspective, seen from the front, the launch point at its start: before any control or press.
TSceneSettings StartViewSettings(const TSceneState& scene, const TFrameTarget& target)
{
    // A copy, so the live scene keeps its view. Settings not put back below go along with their
    // present values.
    TSceneSettings start = scene.SceneSettings;
    ChooseProjection(start, 0);
    ChooseViewpoint(start, 0);
    start.LaunchPoint = StartLaunchPointIn(target.Width, target.Height, target.PixelRatio);
    start.FlightRange = StartFlightRange;
    return start;
}

std::optional<TWindowPoint> RasterPositionOf(const TCaptionLine& line)
{
    // The position is transformed by the matrices in force, so this belongs inside UnderSceneView.
    // It also replaces the context's current raster position.
    glRasterPos2f(static_cast<GLfloat>(line.X), static_cast<GLfloat>(line.Y));
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    // A clipped raster position is marked invalid and its coordinates are then undefined, so
    // validity is tested before they are read.
    if (!valid)
        return std::nullopt;
    GLfloat raster[4] = {};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    return TWindowPoint{raster[0], raster[1]};
}

}  // namespace

std::vector<TStartText> StartViewTexts(const TSceneState& scene, const TFrameTarget& target,
                                       TExample example)
{
    return UnderSceneView(StartViewSettings(scene, target), target, [&] {
        const TCaptionLine title = ProjectTitleLine();
        // Unlike in ProjectTextBoxes, a text out of view keeps its entry, with no raster position:
        // the title is first and the caption's lines follow in their order.
        std::vector<TStartText> texts{{title.Text, true, RasterPositionOf(title)}};
        for (const TCaptionLine& line : ExampleCaption(example))
            texts.push_back({line.Text, false, RasterPositionOf(line)});
        return texts;
    });
}

std::vector<TSceneBox> StartViewKeepClear(const TSceneState& scene, const TFrameTarget& target,
                                          TExample example)
{
    const TSceneSettings start = StartViewSettings(scene, target);

    std::vector<TSceneBox> boxes;
    const auto keep = [&](const std::optional<TSceneBox>& box) {
        // Boxes partly inside are kept whole, not cut to the scene. A box with Left -30 and Width
        // 30 ends at 0 and is left out; with Width 31 it stays.
        if (box && box->Left < target.Width && box->Top < target.Height &&
            box->Left + box->Width > 0 && box->Top + box->Height > 0)
            boxes.push_back(*box);
    };
    keep(ProjectedInk(start, target, [&] { return InkedProjectTitle(scene.Fonts.Large); }));
    keep(ProjectedInk(start, target,
                      [&] { return InkedExampleCaption(example, scene.Fonts.Small); }));
    if (example != TExample::Fireworks)
        return boxes;
    // The sparks are drawn under the camera alone, as the texts are.
    keep(ProjectedInk(start, target, [&]() -> std::optional<TWindowBox> {
        const TSparkReach reach = SparkReach(start, target.Width, target.Height);
        // Read inside the callback, because the start view's matrices are gone once UnderSceneView
        // returns.
        const TDrawnView view = CurrentView();
        // Two opposite corners are enough: from the front the camera faces the z = 0 plane
        // squarely, so the rectangle stays upright in the window.
        const auto low = ProjectToWindow(view, {reach.Left, reach.Bottom, 0.0});
        const auto high = ProjectToWindow(view, {reach.Right, reach.Top, 0.0});
        if (!low || !high)
            return std::nullopt;
        // Rounded outwards, so that partly covered pixels count: 10.4 to 20.2 becomes 10 to 21.
        return TWindowBox{
            static_cast<GLint>(std::floor(low->x)), static_cast<GLint>(std::floor(low->y)),
            static_cast<GLint>(std::ceil(high->x)), static_cast<GLint>(std::ceil(high->y))};
    }));
    return boxes;
}

bool PanelLayoutLeavesSceneClear(const TSceneState& scene, const TFrameTarget& target,
                                 int outerWidth, int outerHeight)
{
    // Needs a current context, since the boxes compared with this layout are measured through GL.
    // The search ends at the first overlap.
    const TPanelLayout layout = ComputePanelLayout(outerWidth, outerHeight);
    // Groups are laid out in logical pixels, boxes in device pixels: at ratio 2 a group with Left
    // 100 and Width 50 spans 200 to 300. A ratio that is not positive counts as 1.
    const double ratio = target.PixelRatio > 0.0 ? target.PixelRatio : 1.0;
    const auto covers = [&](const TGroupGeometry& group, const TSceneBox& box) {
        // The comparisons are strict, so a group that ends at 300 does not cover a box that starts
        // there.
        return group.Left * ratio < box.Left + box.Width &&
               box.Left < (group.Left + group.Width) * ratio &&
               group.Top * ratio < box.Top + box.Height &&
               box.Top < (group.Top + group.Height) * ratio;
    };
    for (const TExample example : {TExample::Fountain, TExample::Fire, TExample::Fireworks}) {
        std::vector<TGroupGeometry> shown{layout.Panel1, layout.Panel2, layout.RadioGroup1,
                                          layout.RadioGroup2, layout.RadioGroup3};
        // FireworksPanelShown has an answer for each of the three examples tried here, so the
        // fallback is not reached.
        if (FireworksPanelShown(example).value_or(false))
            shown.push_back(layout.Panel5);
        for (const TSceneBox& box : StartViewKeepClear(scene, target, example)) {
            for (const TGroupGeometry& group : shown) {
                if (covers(group, box))
                    return false;
            }
        }
    }
    return true;
}

#pragma once

// The scene's start-up, one frame and the timer tick, as both editions run them. The window
// (the desktop's or the page's) owns the context, the fonts, the panels and the present; these
// own everything drawn between the context becoming current and the present.

#include <cstdint>
#include <optional>
#include <vector>

#include <GL/gl.h>

#include "scene/SceneSettings.h"
#include "scene/SceneState.h"

// Where a frame is drawn: the drawing area in device pixels, and their ratio to logical ones.
struct TFrameTarget {
    int Width;
    int Height;
    double PixelRatio;
};

// Whether the fireworks panel is shown while example is: for the fireworks, not for the fountain
// and the fire, and nothing (the panel left as it is) before any example is chosen. Both windows
// ask it after a frame.
std::optional<bool> FireworksPanelShown(TExample example);

// Where start-up puts the eye: on the z axis, looking at the origin.
inline constexpr TVector3f StartEye{0.0f, 0.0f, 30.0f};

// The scene's state before its first frame, in a current context whose fonts are made: blending,
// depth test, culling and the colour-tracking material on; the light; the view; the flame made
// and warmed up; the random source reseeded from the clock; the point size in force (set in
// device pixels at pixelRatio); the fountain's particles born.
void StartScene(TSceneState& scene, double pixelRatio);

// One frame, from the clear to just before the present: ground, projection, camera, axes, the
// chosen example, and last the mark and trail of the particle followed, if it is in that
// example. The fireworks' spark size stays in force afterwards, for the fountain too: the
// scene's LogicalPointSize follows it.
void DrawSceneFrame(TSceneState& scene, const TFrameTarget& target, TFrameMotion motion);

// The timer's work before its frame: the rotation advanced by the speed, when motion is on and
// an axis chosen, and the flame advanced (whichever example is shown).
void AdvanceSceneTick(TSceneState& scene);

// What an advancing frame moves, without drawing: the fountain's step, or the fireworks' launch
// and step pass for a scene of width x height device pixels (the flame moves only in the tick's
// advance). A run without a context (the guide's data) ticks as AdvanceSceneTick, then this,
// and arrives at the state the drawn ticks give.
void AdvanceSceneFrameMotion(const TSceneSettings& settings, std::int32_t width,
                             std::int32_t height);

// Exactly what one timer tick does: its advance, then the frame that follows it. A single step
// of a paused scene is this, so that N steps and N timer ticks draw the same frame.
void StepSceneTick(TSceneState& scene, const TFrameTarget& target);

// A raster position in window coordinates.
struct TWindowPoint {
    GLfloat X;
    GLfloat Y;
};

// A rectangle of device pixels, from the scene's top left.
struct TSceneBox {
    int Left;
    int Top;
    int Width;
    int Height;
};

// Where the project title's letters stand in a frame drawn for target under the scene's projection
// and viewpoint in its large font, found without drawing, in the current context (its matrices
// are left as they were): what the page keeps clear of its own panels. Nothing where no letter
// of it is drawn (a font without glyph texture, the title out of view).
std::optional<TSceneBox> ProjectTitleBox(const TSceneState& scene, const TFrameTarget& target);

// The same for the example's caption, every line together, in the small font.
std::optional<TSceneBox> ProjectCaptionBox(const TSceneState& scene, const TFrameTarget& target,
                                           TExample example);

// The same for the title and then each line of the shown example's caption, one box each; a
// text none of whose letters is drawn is left out.
std::vector<TSceneBox> ProjectTextBoxes(const TSceneState& scene, const TFrameTarget& target);

// What no group may cover in a scene of target's size while the example is shown as it starts,
// before any control or press (perspective, seen from the front, the launch point at its
// start): the title, the example's caption, and for the fireworks the room their sparks reach
// from the start. Boxes wholly outside the scene are left out.
std::vector<TSceneBox> StartViewKeepClear(const TSceneState& scene, const TFrameTarget& target,
                                          TExample example);

// A text of the scene as it starts: the title (in the large font) or one line of a caption (in
// the small one), with the raster position its first letter is drawn from in window
// coordinates, none where that position is out of view and nothing of it is drawn.
struct TStartText {
    const char* Text;
    bool Large;
    std::optional<TWindowPoint> Raster;
};

// The title and each line of the example's caption where a frame for target draws them in the
// start view StartViewKeepClear names, found without drawing in the current context (its
// matrices are left as they were).
std::vector<TStartText> StartViewTexts(const TSceneState& scene, const TFrameTarget& target,
                                       TExample example);

// Whether the panels' layout rule for a window of outerWidth x outerHeight logical pixels,
// whose scene is target, leaves each example as the learner first meets it readable and its
// particles in sight: no group shown with an example over what StartViewKeepClear names for it.
bool PanelLayoutLeavesSceneClear(const TSceneState& scene, const TFrameTarget& target,
                                 int outerWidth, int outerHeight);

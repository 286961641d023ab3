#pragma once

// The scene's start-up, one frame and the timer tick, as both editions run them. The window
// (the desktop's or the page's) owns the context, the fonts, the panels and the present; these
// own everything drawn between the context becoming current and the present.

#include <cstdint>
#include <memory>
#include <optional>

#include <GL/gl.h>

#include "particles/FireParticles.h"
#include "scene/Fireworks.h"
#include "scene/FollowParticle.h"
#include "scene/SceneSettings.h"

// The display-list bases of the scene's two fonts.
struct TSceneFonts {
    GLuint Small;
    GLuint Large;
};

// The character heights of the scene's fonts in logical pixels, and the face they are made of.
inline constexpr const char* SceneFontFace = "Arial";
inline constexpr int SmallFontSize = 15;
inline constexpr int LargeFontSize = 20;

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

// The scene's state before its first frame, in a current context whose fonts are made: blending,
// depth test, culling and the colour-tracking material on; the light; the view; the flame made
// and warmed up (into fireSystem); the random source reseeded from the clock; the point size
// (logicalPointSize, set in device pixels at pixelRatio); the fountain's particles born.
void StartScene(TSceneSettings& settings, std::unique_ptr<TParticleSystem>& fireSystem,
                float& logicalPointSize, double pixelRatio);

// One frame, from the clear to just before the present: ground, projection, camera, axes, the
// chosen example, and last the mark and trail of a particle followed in that example. The
// fireworks' spark size stays in force afterwards, for the fountain too: logicalPointSize
// follows it.
void DrawSceneFrame(TSceneSettings& settings, TParticleSystem* fireSystem, TColourScheme scheme,
                    const TFrameTarget& target, const TSceneFonts& fonts, float& logicalPointSize,
                    TFrameMotion motion = TFrameMotion::Advance,
                    const TFollowedParticle* followed = nullptr);

// The timer's work before its frame: the rotation advanced by the speed, when motion is on and
// an axis chosen, and the flame advanced (whichever example is shown).
void AdvanceSceneTick(TSceneSettings& settings, TParticleSystem* fireSystem);

// What an advancing frame moves, without drawing: the fountain's step, or the fireworks' launch
// and step pass for a scene of width x height device pixels (the flame moves only in the tick's
// advance). A run without a context (the guide's data) ticks as AdvanceSceneTick, then this,
// and arrives at the state the drawn ticks give.
void AdvanceSceneFrameMotion(const TSceneSettings& settings, std::int32_t width,
                             std::int32_t height);

// Exactly what one timer tick does: its advance, then the frame that follows it. A single step
// of a paused scene is this, so that N steps and N timer ticks draw the same frame.
void StepSceneTick(TSceneSettings& settings, TParticleSystem* fireSystem, TColourScheme scheme,
                   const TFrameTarget& target, const TSceneFonts& fonts, float& logicalPointSize,
                   const TFollowedParticle* followed = nullptr);

// A rectangle of device pixels, from the scene's top left.
struct TTitleBox {
    int Left;
    int Top;
    int Width;
    int Height;
};

// Where the project title's letters stand in a frame drawn for target under settings' projection
// and viewpoint, found without drawing, in the current context (its matrices are left as they
// were): what the page keeps clear of its own panels. Nothing where no letter of it is drawn (a
// font without glyph texture, the title out of view).
std::optional<TTitleBox> ProjectTitleBox(const TSceneSettings& settings, const TFrameTarget& target,
                                         GLuint largeFont);

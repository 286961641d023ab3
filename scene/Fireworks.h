#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <GL/gl.h>

#include "scene/SceneSettings.h"

struct TSpark {
    bool Alive;
    float StartX;  // launch point in scene units, mirrored: the drawing negates x
    float StartY;
    float TargetX;  // mirrored, like StartX
    float TargetY;
    float Step;       // the step the next frame draws; 1 after a launch
    float StepCount;  // steps of this flight, at least 10
};

inline constexpr std::int32_t SparkCapacity = 9999;

extern TSpark Sparks[SparkCapacity];

// The six colour schemes of the fireworks panel (scene/ColourSchemes.h has them as the panel
// offers them).
enum class TColourScheme : std::uint8_t {
    FireEffect,   // "Feuer-Effekt"
    LightSmoke,   // "schwacher Rauch"
    HeavySmoke,   // "starker Rauch"
    SmokeOnly,    // "nur Rauch"
    BlueEffect,   // "blauer Effekt"
    WhiteColour,  // "weiße Farbe"
};

struct TColour3f {
    float r;
    float g;
    float b;
};

// One draw of the random source: floor(u * n); R(0) is 0 and still draws.
std::int32_t RandomInt(std::int32_t n);

// The colour of a spark at ratio q = Step / StepCount: the colour of the last test of the
// scheme's table (q <= threshold, in table order) that holds.
TColour3f SparkColour(TColourScheme scheme, double q);

// One stretch of a flight in which a scheme gives one colour: Step / StepCount above From up to
// To, the colour SparkColour gives there.
struct TColourStretch {
    double From;
    double To;
    TColour3f Colour;
};

// The scheme's stretches from 0 to 1, in order: where the colour of a spark changes.
std::vector<TColourStretch> ColourStretches(TColourScheme scheme);

// Launches one spark from the launch point (a, b) given relative to the client centre in
// pixels, for a client area of cw x ch pixels.
void LaunchSpark(TSpark& spark, float a, float b, std::int32_t cw, std::int32_t ch,
                 std::int32_t flightRange, std::int32_t flightSpeed);

struct TSparkPoint {
    float x;
    float y;
};

// Where the spark is drawn at its current step, in scene units (x no longer mirrored).
TSparkPoint SparkPosition(const TSpark& spark);

// One step on along the flight; the spark dies after its last step and waits for a launch.
void AdvanceSpark(TSpark& spark);

// The launch point as LaunchSpark takes it: the settings' LaunchPoint in pixels from the centre
// of a client area of cw x ch pixels, x to the left and y upwards.
struct TLaunchOrigin {
    float A;
    float B;
};
TLaunchOrigin LaunchOrigin(const TSceneSettings& settings, std::int32_t cw, std::int32_t ch);

// Where sparks launched from the settings' launch point in a client area of cw x ch pixels can
// be drawn, whatever the draws: the rectangle around the launch that their flight range reaches,
// in scene units as SparkPosition gives them.
struct TSparkReach {
    float Left;
    float Bottom;
    float Right;
    float Top;
};
TSparkReach SparkReach(const TSceneSettings& settings, std::int32_t cw, std::int32_t ch);

// The sparks a frame launches, draws and advances: the first SparkCount records, as far as there
// are records (the spin edit has no upper bound).
std::int32_t SparksInPlay(const TSceneSettings& settings);

// A fireworks frame's launch pass: every dead spark in play launched from the launch point, in
// ascending order, with the settings' flight range and speed.
void LaunchDeadSparks(const TSceneSettings& settings, std::int32_t cw, std::int32_t ch);

// What a fireworks frame does to its sparks, without drawing them: the launch pass, then one
// step on for every spark in play. The random source is the caller's: the frame's own reseed is
// part of its drawing.
void StepFireworks(const TSceneSettings& settings, std::int32_t cw, std::int32_t ch);

// The point size in logical pixels that a fireworks frame sets and leaves in force: the spark
// size, or none when OpenGL would reject it and the size in force stays.
std::optional<float> SparkPointSize(const TSceneSettings& settings);

// The fireworks' part of a frame (the panel is handled by the caller): black ground, white
// texts, reseed, launch pass, draw pass, for a client area of cw x ch device pixels at the
// given device pixel ratio (the sparks are SparkSize logical pixels across). A redraw neither
// reseeds nor launches nor advances: every spark in play that a frame has drawn is shown again
// at the step and in the colour it was last drawn with.
void DrawFireworks(const TSceneSettings& settings, TColourScheme scheme, std::int32_t cw,
                   std::int32_t ch, GLuint largeFont, GLuint smallFont, double pixelRatio,
                   TFrameMotion motion = TFrameMotion::Advance);

// The spark as the last frame drew it, one step back (a spark advances right after it is
// drawn), or none if no frame has drawn it since its launch.
std::optional<TSpark> SparkAsLastDrawn(const TSpark& spark);

#pragma once

// What the menu, the timer and the controls on the panels do to the scene, in both editions.
// Each only writes the settings; the next frame shows the change.

#include "scene/SceneSettings.h"

// The timer's interval in milliseconds: each tick advances the rotation and the flame and draws
// a frame.
inline constexpr int TimerInterval = 100;

// The spin edits' values before anything is typed: Geschwindigkeit, and the fireworks'
// Partikelzahl, Partikelgröße, Flugbereich and Fluggeschwindigkeit. Value1 to Value3 start at 0.
inline constexpr std::int32_t StartSpeed = 1;
inline constexpr std::int32_t StartSparkCount = 100;
inline constexpr std::int32_t StartSparkSize = 3;
inline constexpr std::int32_t StartFlightRange = 40;
inline constexpr std::int32_t StartFlightSpeed = 15;

// The launch point before any press, in logical pixels of the scene from its top left.
inline constexpr TPixelPoint StartLaunchPoint{500, 350};

// StartLaunchPoint in device pixels at the given ratio, where the settings keep it.
TPixelPoint StartLaunchPointAt(double pixelRatio);

// The page's launch point before any press, in a scene of width x height device pixels at the
// given ratio: StartLaunchPointAt where the scene holds it, as every window of the desktop's
// size does; the scene's middle where it does not, as on a phone, where the desktop's point
// lies beyond the scene's right or bottom edge and the program's rule would launch the sparks
// out of sight (from the middle the sparks start at the scene's origin, as a window of
// 1000 x 700 starts them).
TPixelPoint StartLaunchPointIn(std::int32_t width, std::int32_t height, double pixelRatio);

// "Bewegungen": 0 no motion (the angle goes back to 0), 1 about x, 2 y, 3 z, 4 all three axes.
// Any other index changes nothing.
void ChooseMotion(TSceneSettings& settings, int index);

// "Projektionsart": 0 perspective, 1 parallel.
void ChooseProjection(TSceneSettings& settings, int index);

// "Blickpunkt": 0 from the front, 1 front right, 2 front top, 3 front right top.
void ChooseViewpoint(TSceneSettings& settings, int index);

// "Koordinatenachsen ein / aus" clicked: the axes toggle; returns whether they are now shown,
// the state the box must show.
bool ToggleAxes(TSceneSettings& settings);

// "Bewegung aus / ein" clicked.
void ToggleMotion(TSceneSettings& settings);

/*
 * Applies the choices made on the controls to the settings and works out the launch point used at
 * the start. Each Choose function maps an item's index to fixed values and changes nothing for an
 * index it does not know. The Toggle functions flip the stored flag instead of taking a new value,
 * so they must run exactly once per click.
 */
#include "scene/SceneControls.h"

#include <cmath>

// At a ratio of 1.25 the point (500, 350) becomes (625, 438), since 437.5 rounds up.
TPixelPoint StartLaunchPointAt(double pixelRatio)
{
    // Halves round up, as the window's own geometry rounds.
    const auto toDevice = [pixelRatio](std::int32_t logical) {
        return static_cast<std::int32_t>(std::floor(logical * pixelRatio + 0.5));
    };
    return {toDevice(StartLaunchPoint.X), toDevice(StartLaunchPoint.Y)};
}

TPixelPoint StartLaunchPointIn(std::int32_t width, std::int32_t height, double pixelRatio)
{
    const TPixelPoint desktops = StartLaunchPointAt(pixelRatio);
    // Strictly less, because a width of 500 ends at pixel 499. If either coordinate lies outside,
    // both are replaced: 390 x 600 at ratio 1 gives (195, 300).
    if (desktops.X < width && desktops.Y < height)
        return desktops;
    return {width / 2, height / 2};
}

void ChooseMotion(TSceneSettings& settings, int index)
{
    switch (index) {
    case 0:
        settings.MotionAxisChosen = false;
        settings.RotationAxis = {0.0f, 0.0f, 0.0f};
        settings.RotationAngle = 0.0f;
        break;
    // This case and the later ones leave RotationAngle alone, so a change of axis does not start
    // the angle anew.
    case 1:
        settings.MotionAxisChosen = true;
        settings.RotationAxis = {1.0f, 0.0f, 0.0f};
        break;
    case 2:
        settings.MotionAxisChosen = true;
        settings.RotationAxis = {0.0f, 1.0f, 0.0f};
        break;
    case 3:
        settings.MotionAxisChosen = true;
        settings.RotationAxis = {0.0f, 0.0f, 1.0f};
        break;
    case 4:
        // Left unnormalised: glRotatef normalises the axis itself.
        settings.MotionAxisChosen = true;
        settings.RotationAxis = {1.0f, 1.0f, 1.0f};
        break;
    default: break;
    }
}

void ChooseProjection(TSceneSettings& settings, int index)
{
    switch (index) {
    case 0: settings.Perspective = true; break;
    case 1: settings.Perspective = false; break;
    default: break;
    }
}

void ChooseViewpoint(TSceneSettings& settings, int index)
{
    TVector3f& eye = settings.Eye;
    switch (index) {
    case 0: eye = {0.0f, 0.0f, 30.0f}; break;
    case 1: eye = {10.0f, 0.0f, 30.0f}; break;
    case 2: eye = {0.0f, 10.0f, 30.0f}; break;
    case 3: eye = {10.0f, 10.0f, 30.0f}; break;
    default: break;
    }
}

bool ToggleAxes(TSceneSettings& settings)
{
    settings.ShowAxes = !settings.ShowAxes;
    return settings.ShowAxes;
}

void ToggleMotion(TSceneSettings& settings) { settings.MotionEnabled = !settings.MotionEnabled; }

#pragma once

#include <cstdint>

struct TVector3f {
    float x;
    float y;
    float z;
};

struct TPixelPoint {
    std::int32_t X;
    std::int32_t Y;
};

// The example the menu has chosen.
enum class TExample : std::uint8_t {
    None,  // before the first menu command
    Fountain,
    Fire,
    Fireworks,
};

// The window's shared state: written by the menu and control handlers, read by the frame
// cycle and the examples. The values here are those before the window's creation handler
// runs; it sets the starting scene.
struct TSceneSettings {
    TExample ActiveExample = TExample::None;
    bool Perspective = true;
    bool ShowAxes = false;
    bool MotionEnabled = true;
    bool MotionAxisChosen = false;
    float RotationAngle = 0.0f;  // degrees
    TVector3f RotationAxis{0.0f, 0.0f, 0.0f};
    TVector3f Eye{0.0f, 0.0f, 0.0f};
    std::int32_t Speed = 0;   // degrees per timer tick
    std::int32_t Value1 = 0;  // fountain width
    std::int32_t Value2 = 0;  // fountain height
    std::int32_t SparkCount = 0;
    std::int32_t SparkSize = 0;
    std::int32_t FlightRange = 0;
    std::int32_t FlightSpeed = 0;
    TPixelPoint LaunchPoint{0, 0};  // scene pixels, origin top left, y downwards
};

// Whether a frame moves the fountain and the fireworks on as it draws them (every frame the
// desktop draws, and the frame that follows each timer tick), or shows them again where the
// last frame showed them, for a paused scene that must be drawn again after a resize. The
// flame and the rotation move only with the tick, so a redraw shows them unchanged anyway.
enum class TFrameMotion : std::uint8_t { Advance, Redraw };

#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include <QString>
#include <QStringList>

// What the menu has chosen for a stretch of ticks. None is the scene as the program starts,
// before any menu command: it can only come first.
enum class TSnapshotExample { None, Fountain, Fire, Fireworks };

struct TSnapshotStep {
    TSnapshotExample Example = TSnapshotExample::None;
    int Ticks = 0;
};

// A press of the left mouse button on the scene, in its pixels (origin top left), once
// AfterTicks ticks have run in all.
struct TSnapshotPress {
    int X = 0;
    int Y = 0;
    int AfterTicks = 0;
};

// The control panels' inputs. Each is left as the program starts it unless given; the indices
// are the items of the panels' radio groups, in their order.
struct TSnapshotInputs {
    std::optional<int> MotionAxis;  // Bewegungen: none, x, y, z, all
    std::optional<int> Projection;  // Projektionsart: perspective, parallel
    std::optional<int> Viewpoint;   // Blickpunkt: the four
    std::optional<bool> Axes;       // Koordinatenachsen ein / aus
    std::optional<bool> Motion;     // Bewegung aus / ein
    std::optional<std::int32_t> Speed;
    std::optional<std::int32_t> Value1;
    std::optional<std::int32_t> Value2;
    std::optional<std::int32_t> SparkCount;
    std::optional<std::int32_t> SparkSize;
    std::optional<std::int32_t> FlightRange;
    std::optional<std::int32_t> FlightSpeed;
    std::optional<int> ColourScheme;  // Farbwahl: a row of ColourSchemeChoices
};

struct TSnapshotOptions {
    std::vector<TSnapshotStep> Steps;
    int Width = 960;
    int Height = 540;
    std::uint64_t Seed = 1;
    // The scene window's device pixel ratio; Width and Height are device pixels.
    double Scale = 1.0;
    TSnapshotInputs Inputs;
    std::vector<TSnapshotPress> Presses;  // in the order they are made
    bool Overwrite = false;
    // Every frame of the run, not only the last, each to its FramePath: the frames of a moving
    // picture.
    bool AllFrames = false;
    // The flame with only its first FireDiscs discs, the rest taken away once the window has
    // made it: pictures of how the discs' light adds up. Not something a user can do.
    std::optional<int> FireDiscs;
    QString OutputPath;

    int TotalTicks() const;
};

// Bounds on what may be asked for. A frame costs a few milliseconds at the default size, so the
// frame limit keeps a run within minutes; the size limit keeps the pixel buffers and the
// OpenGL viewport within what every Mesa driver accepts.
inline constexpr int MaxFrames = 10000;
inline constexpr int DefaultFrames = 60;
inline constexpr int MinSide = 16;
inline constexpr int MaxSide = 4096;
// The scales desktops offer lie between these.
inline constexpr double MinScale = 1.0;
inline constexpr double MaxScale = 4.0;

struct THelpRequest {};

struct TUsageError {
    QString Message;
};

// Reads the arguments after the program's name. The output path is only checked for its form
// here; whether it may be written is a question for the file system (see OutputFile.h). Needs
// no application object, so that whatever must be settled before one exists can be.
std::variant<TSnapshotOptions, THelpRequest, TUsageError>
ParseSnapshotArguments(const QStringList& arguments);

QString SnapshotUsage();

// Where --all-frames writes the given frame of a run: OUT.png becomes OUT-00001.png and so on,
// five digits for any frame count up to MaxFrames, so that the names sort in frame order.
QString FramePath(const QString& outputPath, int frame);

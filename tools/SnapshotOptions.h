#pragma once

#include <cstdint>
#include <variant>

#include <QString>
#include <QStringList>

// Which of the three examples a picture shows; each is the one its menu command chooses.
enum class TSnapshotExample { Fountain, Fire, Fireworks };

struct TSnapshotOptions {
    TSnapshotExample Example = TSnapshotExample::Fountain;
    int Frames = 60;
    int Width = 960;
    int Height = 540;
    std::uint64_t Seed = 1;
    bool Overwrite = false;
    // Every frame of the run, not only the last, each to its FramePath: the frames of a moving
    // picture.
    bool AllFrames = false;
    QString OutputPath;
};

// Bounds on what may be asked for. A frame costs a few milliseconds at the default size, so the
// frame limit keeps a run within minutes; the size limit keeps the pixel buffers and the
// OpenGL viewport within what every Mesa driver accepts.
inline constexpr int MaxFrames = 10000;
inline constexpr int MinSide = 16;
inline constexpr int MaxSide = 4096;

struct THelpRequest {};

struct TUsageError {
    QString Message;
};

// Reads the arguments after the program's name. The output path is only checked for its form
// here; whether it may be written is a question for the file system (see OutputFile.h).
std::variant<TSnapshotOptions, THelpRequest, TUsageError> ParseSnapshotArguments(
    const QStringList& arguments);

QString SnapshotUsage();

// Where --all-frames writes the given frame of a run: OUT.png becomes OUT-00001.png and so on,
// five digits for any frame count up to MaxFrames, so that the names sort in frame order.
QString FramePath(const QString& outputPath, int frame);

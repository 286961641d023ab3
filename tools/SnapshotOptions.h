#pragma once

#include <variant>

#include <QString>
#include <QStringList>

#include "scene/SceneInputs.h"

// The scene's inputs (scene/SceneInputs.h), with the steps' ticks given, and what the tool
// alone is asked: the picture's size and scale and where it goes.
struct TSnapshotOptions : TSceneInputs {
    int Width = 960;
    int Height = 540;
    // The scene window's device pixel ratio; Width and Height are device pixels.
    double Scale = 1.0;
    bool Overwrite = false;
    // The flame's discs drawn writing depth, as the program never draws them.
    bool FireDepthWrites = false;
    // Every frame of the run, not only the last, each to its FramePath: the frames of a moving
    // picture.
    bool AllFrames = false;
    // The frame's stages, texts and particles named in the trace as GL_KHR_debug groups, for
    // apitrace's viewer to fold.
    bool DebugGroups = false;
    QString OutputPath;
};

// The size limit keeps the pixel buffers and the OpenGL viewport within what every Mesa driver
// accepts.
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

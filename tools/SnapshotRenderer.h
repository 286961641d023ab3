#pragma once

#include <functional>

#include <QImage>

#include "tools/SnapshotOptions.h"

// Runs the chosen example in the program's own window, TForm1, and returns its last frame,
// exactly Width x Height device pixels, without alpha. Needs a QApplication on an X display
// whose device pixel ratio is already Scale. Throws std::runtime_error when OpenGL cannot be
// had, the window cannot be given the size or has another ratio, or the program reports an
// error while running.
// When given, eachFrame receives every frame as it is drawn, numbered from 1 across all the
// steps; an exception it throws ends the run.
using TFrameSink = std::function<void(int frame, const QImage& picture)>;
QImage RenderSnapshot(const TSnapshotOptions& options, const TFrameSink& eachFrame = {});

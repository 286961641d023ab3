#pragma once

#include <QImage>

#include "tools/SnapshotOptions.h"

// Runs the chosen example in the program's own window, TForm1, and returns its last frame,
// exactly Width x Height device pixels, without alpha. Needs a QApplication on an X display
// whose device pixel ratio is already Scale. Throws std::runtime_error when OpenGL cannot be
// had, the window cannot be given the size or has another ratio, or the program reports an
// error while running.
QImage RenderSnapshot(const TSnapshotOptions& options);

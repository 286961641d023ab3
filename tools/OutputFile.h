#pragma once

#include <optional>

#include <QImage>
#include <QString>

// Whether a picture may be written to path: its directory exists and is writable, and the path
// names no directory, no special file, and (unless overwrite) nothing at all. Checked before
// any rendering so that a refused run costs nothing; the final write checks again. Returns the
// reason for a refusal.
std::optional<QString> CheckOutputTarget(const QString& path, bool overwrite);

// Writes image as PNG to a new temporary file beside path and renames it onto path, so that
// path holds either its former content or the complete picture, never a part. Without
// overwrite the rename refuses an existing path, even one that appeared after the check. A
// symbolic link at path is replaced, not followed. Returns the reason for a failure; the
// temporary file is gone either way.
std::optional<QString> WritePngFile(const QImage& image, const QString& path, bool overwrite);

// funkenreigen-snapshot: a picture of one of the examples, made by the program's own window
// and frame code, reproducible from its arguments. See SnapshotUsage() for the interface.

#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>

#include <QImage>

#include "app/Application.h"
#include "app/DesktopSession.h"
#include "render/FloatingPoint.h"
#include "tools/OutputFile.h"
#include "tools/SnapshotOptions.h"
#include "tools/SnapshotRenderer.h"

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitRefused = 2;

void Complain(const QString& message)
{
    std::fprintf(stderr, "funkenreigen-snapshot: %s\n", qUtf8Printable(message));
}

// Qt's X platform aborts with a terse message when it finds no display; saying why and what
// to do is kinder, and the arguments have been checked by then.
bool DisplayExpected()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    return !X11WithoutDisplay();
}

// Writes every frame of the run to its own numbered file. Returns the reason for a failure;
// the frames written before it stay.
std::optional<QString> WriteEveryFrame(const TSnapshotOptions& options)
{
    std::optional<QString> failure;
    try {
        RenderSnapshot(options, [&](int frame, const QImage& picture) {
            failure = WritePngFile(picture, FramePath(options.OutputPath, frame),
                                   options.Overwrite);
            if (failure)
                throw std::runtime_error(failure->toStdString());
        });
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

// The picture's ratio must be the one asked for, not the desktop's scale times it. Qt reads
// these once, when the application object is made: the desktop's own factor (Xft.dpi on X11)
// is switched off, per-screen factors dropped, and the asked ratio set as the global factor.
void SetDevicePixelRatio(double scale)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale, 'g', 17));
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    const auto parsed = ParseSnapshotArguments(arguments);
    if (std::holds_alternative<THelpRequest>(parsed)) {
        std::fputs(qUtf8Printable(SnapshotUsage()), stdout);
        return 0;
    }
    if (const auto* error = std::get_if<TUsageError>(&parsed)) {
        Complain(error->Message);
        std::fputs("Try 'funkenreigen-snapshot --help'.\n", stderr);
        return ExitRefused;
    }
    // The only alternative left; std::get would bring in a throw that cannot happen here.
    const auto& options = *std::get_if<TSnapshotOptions>(&parsed);
    const QString firstOutput = options.AllFrames ? FramePath(options.OutputPath, 1)
                                                  : options.OutputPath;
    if (const auto refusal = CheckOutputTarget(firstOutput, options.Overwrite)) {
        Complain(*refusal);
        return ExitRefused;
    }

    if (!DisplayExpected()) {
        Complain(QStringLiteral("no X display (DISPLAY is not set); run it under xvfb-run, "
                                "for example: xvfb-run -a -s \"-screen 0 1920x1080x24\" "
                                "funkenreigen-snapshot ..."));
        return ExitFailed;
    }

    MaskFloatingPointExceptions();
    SetDevicePixelRatio(options.Scale);
    // Like the program, Qt sees the name alone: none of its own options apply here.
    static char fallbackName[] = "funkenreigen-snapshot";
    char* programName = (argc > 0 && argv[0]) ? argv[0] : fallbackName;
    int appArgc = 1;
    char* appArgv[] = {programName, nullptr};
    TApplication application(appArgc, appArgv);

    if (options.AllFrames) {
        if (const auto failure = WriteEveryFrame(options)) {
            Complain(*failure);
            return ExitFailed;
        }
        return 0;
    }

    QImage picture;
    try {
        picture = RenderSnapshot(options);
    } catch (const std::exception& error) {
        Complain(QString::fromUtf8(error.what()));
        return ExitFailed;
    }
    if (const auto failure = WritePngFile(picture, options.OutputPath, options.Overwrite)) {
        Complain(*failure);
        return ExitFailed;
    }
    return 0;
}

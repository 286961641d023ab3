// Funkenreigen's frame and simulation benchmark. Draws each example through the program's own
// window and frame code, and the same primitives with bare OpenGL into a plain window of the
// same size, alternating between the two, and prints both side by side. --help lists the
// options; the parts live beside this file:
//   FrameBench      frames, program against bare, timed and counted in instructions
//   TickBench       processor time while the 10 Hz tick draws
//   SimulationBench the simulation alone
//   BenchReport     the tables: medians, spreads, ratios and targets
//   CallgrindDumps  the instructions of each batch, as callgrind dumped them

#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <QAction>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QScreen>
#include <QTimer>

#include "app/Application.h"
#include "scene/Fountain.h"
#include "app/MainForm.h"
#include "app/SceneWindow.h"
#include "app/SpinEdit.h"
#include "bench/BareScenes.h"
#include "bench/BenchOptions.h"
#include "bench/BenchReport.h"
#include "bench/BenchSupport.h"
#include "bench/CallgrindDumps.h"
#include "bench/FrameBench.h"
#include "bench/SideBySide.h"
#include "bench/SimulationBench.h"
#include "bench/TickBench.h"
#include "render/FloatingPoint.h"

namespace {

// Steps that take the fountain, started all at once, to a mixed stream of young and old drops.
constexpr int FountainMixingSweeps = 500;
// Frames that take the fireworks through several flights, so that sparks die and start
// every frame as they do in a running program.
constexpr int FireworksSteadyFrames = 50;

std::string GLString(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "?";
}

int PrintInstructionTableOf(const QString& folder)
{
    const auto batches = ReadBatchDumps(folder.toStdString());
    if (!batches || batches->empty()) {
        std::fprintf(stderr, "funkenreigen_bench: no callgrind dumps of timed batches in %s\n",
                     qPrintable(folder));
        return 1;
    }
    PrintInstructionTable(*batches);
    return 0;
}

// The frame rows, each with its tick row when tick periods are wanted, in the menu's order.
struct TFrameSections {
    std::vector<TFrameRow> Rows;
    std::vector<TTickRow> Ticks;
    std::optional<TFrameRow> Empty;
};

TFrameSections MeasureFrames(TForm1& form, TSideBySide& windows, const TBenchOptions& options)
{
    TFrameBench bench(windows, options.Runs, options.Frames);
    const TBareView view{windows.Bare.PixelWidth(), windows.Bare.PixelHeight(),
                         form.Scene.SceneSettings.Eye};
    TFrameSections measured;
    const auto measure = [&](const std::string& name, TBareScene& scene, bool hasTarget) {
        measured.Rows.push_back(bench.Measure(name, true, scene, hasTarget));
        if (options.TickRuns > 0)
            measured.Ticks.push_back(
                MeasureTicks(windows, options.TickRuns, options.TickPeriodMs, name, scene));
    };

    // Before any example is chosen the frame draws its title alone: the frame's fixed cost.
    if (options.Wants("title")) {
        const auto scene = MakeEmptyScene(view);
        measure("no example (title only) vs empty", *scene, false);
    }

    if (options.Wants("fountain")) {
        form.Fontaene->trigger();
        for (int i = 0; i < FountainMixingSweeps; ++i) {
            for (std::int32_t k = 0; k < FountainParticleCount; ++k)
                StepFountainParticle(k);
        }
        const auto scene = MakeFountainScene(view, form.Scene.SceneSettings);
        measure("fountain, 2000 points", *scene, true);
    }

    if (options.Wants("fire")) {
        form.Feuer->trigger();
        const auto scene = MakeFireScene(view, *form.Scene.FireSystem);
        measure("fire, 500 discs", *scene, true);
    }

    // The examples are taken in the menu's order. The fountain and the fire turn lighting off
    // for good; fireworks chosen first would draw lit sparks. Measured alone, the fireworks are
    // still shown after a fountain frame, so that they always meet the same state.
    if (options.Wants("fireworks")) {
        if (!options.Wants("fountain") && !options.Wants("fire")) {
            form.Fontaene->trigger();
            bench.RunProgramFrames(1);
        }
        form.Feuerwerk->trigger();
        for (const std::int32_t sparkCount : {100, 9999}) {
            form.SpinEdit2->SetValue(sparkCount);
            bench.RunProgramFrames(FireworksSteadyFrames);
            const auto scene = MakeFireworksScene(view, form.Scene.SceneSettings,
                                                  form.Scene.ChosenColourScheme(), sparkCount);
            measure("fireworks, " + std::to_string(sparkCount) + " sparks", *scene, true);
        }
    }

    if (options.Wants("empty")) {
        const auto scene = MakeEmptyScene(view);
        measured.Empty = bench.Measure("empty frame (clear + swap)", false, *scene, false);
    }
    return measured;
}

std::vector<TSimulationRow> MeasureSimulation(const TForm1& form, int runs, int clientWidth,
                                              int clientHeight)
{
    return {
        {"fountain step (StepFountainParticle), 2000", MeasureFountainSteps(runs)},
        {"fire update (Update 0.05), 500", MeasureFireUpdates(runs)},
        // The program's starting flight range, flight speed and launch point.
        {"fireworks launch + advance, 9999",
         MeasureFireworksSteps(runs, form.Scene.SceneSettings, clientWidth, clientHeight)},
    };
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const auto parsed = ParseBenchArguments(arguments);
    if (std::holds_alternative<TBenchHelpRequest>(parsed)) {
        std::fputs(qPrintable(BenchUsage()), stdout);
        return 0;
    }
    if (const auto* error = std::get_if<TBenchUsageError>(&parsed)) {
        std::fprintf(stderr, "funkenreigen_bench: %s\n\n%s", qPrintable(error->Message),
                     qPrintable(BenchUsage()));
        return 2;
    }
    const TBenchOptions& options = *std::get_if<TBenchOptions>(&parsed);
    if (!options.InstructionDumps.isEmpty())
        return PrintInstructionTableOf(options.InstructionDumps);
    const auto wholeRun = TBenchClock::now();

    MaskFloatingPointExceptions();
    InjectSeededRandomSource(BenchSeed);

    // Qt sees only the program's name, as in the program itself.
    static char programName[] = "funkenreigen_bench";
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    TApplication application(qtArgc, qtArgv);

    // A report would otherwise open a modal message box that nobody closes.
    QStringList reports;
    SetExceptionReporter([&reports](const QString& message) { reports.append(message); });

    TForm1 form;
    // Frames are drawn by the benchmark alone; a tick in between would move the flame and
    // draw a frame that no batch counts.
    form.Timer1->stop();
    if (!form.RenderContext) {
        std::fprintf(stderr, "funkenreigen_bench: the program has no OpenGL context: %s\n",
                     qPrintable(reports.join(QStringLiteral("; "))));
        return 1;
    }
    form.showMaximized();
    if (!WaitUntil([&form] { return form.WindowDC->isExposed(); }, ExposeTimeoutMs)) {
        std::fputs("funkenreigen_bench: the program's window was never exposed\n", stderr);
        return 1;
    }
    ProcessEventsFor(4 * SettleMs);

    const int clientWidth = form.ClientWidth();
    const int clientHeight = form.ClientHeight();
    form.RenderContext->makeCurrent(form.WindowDC);
    const std::string renderer = GLString(GL_RENDERER);
    const std::string version = GLString(GL_VERSION);

    TBareGLWindow bare(QRect(form.WindowDC->mapToGlobal(QPoint(0, 0)), form.WindowDC->size()));
    TSideBySide windows(form, bare);
    const TFrameSections frames = MeasureFrames(form, windows, options);
    std::vector<TSimulationRow> simulation;
    if (options.Wants("simulation") && !options.CountInstructions)
        simulation = MeasureSimulation(form, options.SimulationRuns, clientWidth, clientHeight);

    if (options.CountInstructions) {
        std::printf("OpenGL: %s, %s\n", renderer.c_str(), version.c_str());
    } else {
        const QSize screen = QGuiApplication::primaryScreen()->size();
        std::printf("Funkenreigen benchmark\n");
        std::printf("OpenGL: %s, %s\n", renderer.c_str(), version.c_str());
        std::printf("screen %d x %d, scene window %d x %d px (program and bare alike)\n",
                    screen.width(), screen.height(), clientWidth, clientHeight);
        PrintFrameTable(options.Runs, frames.Rows, frames.Empty);
        if (!frames.Ticks.empty())
            PrintTickTable(frames.Ticks);
        if (!simulation.empty())
            PrintSimulationTable(options.SimulationRuns, simulation);
        std::printf("\nwhole run: %.1f s\n", MillisecondsSince(wholeRun) / 1000.0);
    }
    if (!reports.isEmpty()) {
        std::fprintf(stderr, "funkenreigen_bench: the program reported: %s\n",
                     qPrintable(reports.join(QStringLiteral("; "))));
        return 1;
    }
    return 0;
}

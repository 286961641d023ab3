// Funkenreigen's frame and simulation benchmark. Draws each example through the program's own
// window and frame code, and the same primitives with bare OpenGL into a plain window of the
// same size, alternating between the two, and prints both side by side.
//
//   funkenreigen_bench [--runs N] [--frames N] [--sim-runs N] [--tick-runs N] [--only SECTION]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QScreen>
#include <QThread>
#include <QTimer>

// Under callgrind (--collect-atstart=no) each batch's instructions are collected alone and
// dumped with the batch's name: counts that the machine's load does not move.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include "app/Application.h"
#include "app/Fountain.h"
#include "app/MainForm.h"
#include "app/SceneWindow.h"
#include "app/SpinEdit.h"
#include "bench/BareScenes.h"
#include "bench/BenchSupport.h"
#include "bench/SimulationBench.h"
#include "render/FloatingPoint.h"

namespace {

struct TOptions {
    int Runs = 7;
    int Frames = 50;
    int SimulationRuns = 7;
    // Alternating periods of the running program and the bare drawing at the 10 Hz tick;
    // 0 leaves them out.
    int TickRuns = 3;
    // One section alone, for profiling it; empty for all of them.
    std::string Only;

    bool Wants(const char* section) const { return Only.empty() || Only == section; }
};

constexpr const char* SectionNames[] = {"title",     "fountain", "fire",
                                        "fireworks", "empty",    "simulation"};

// A ratio of the program's frame to its bare counterpart above this is worth a look.
constexpr double RatioTarget = 1.10;
// A batch of frames should take about this long; slow frames get fewer per batch.
constexpr double BatchBudgetMs = 400.0;
constexpr int LeastFramesPerBatch = 5;
constexpr int WarmUpFrames = 3;
// Steps that take the fountain, started all at once, to a mixed stream of young and old drops.
constexpr int FountainMixingSweeps = 500;
// Frames that take the fireworks through several flights, so that sparks die and start
// every frame as they do in a running program.
constexpr int FireworksSteadyFrames = 50;
constexpr int ExposeTimeoutMs = 5000;
// Long enough for a few dozen ticks, so that one late tick moves the figure little.
constexpr int TickPeriodMs = 3000;
// After a window is shown or hidden the X server and Qt need a moment to exchange the
// map, expose and configure events; measuring meanwhile would time a window half covered.
constexpr int SettleMs = 40;

void PrintUsage()
{
    std::fprintf(stderr,
               "usage: funkenreigen_bench [--runs N] [--frames N] [--sim-runs N] [--tick-runs N]\n"
               "                          [--only SECTION]\n"
               "  --runs N        timed batches per frame figure, the median is reported (7)\n"
               "  --frames N      most frames per batch; slow frames get fewer (50)\n"
               "  --sim-runs N    timed runs per simulation figure (7)\n"
               "  --tick-runs N   %.0f-second periods at the 10 Hz tick per processor-time\n"
               "                  figure, 0 for none (3)\n"
               "  --only SECTION  measure one section alone, to profile it: title, fountain,\n"
               "                  fire, fireworks, empty or simulation\n",
               TickPeriodMs / 1000.0);
}

std::optional<TOptions> ParseOptions(int argc, char** argv)
{
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            options.Only = argv[++i];
            if (std::find(std::begin(SectionNames), std::end(SectionNames), options.Only) ==
                std::end(SectionNames))
                return std::nullopt;
            continue;
        }
        int* target = nullptr;
        if (std::strcmp(argv[i], "--runs") == 0)
            target = &options.Runs;
        else if (std::strcmp(argv[i], "--frames") == 0)
            target = &options.Frames;
        else if (std::strcmp(argv[i], "--sim-runs") == 0)
            target = &options.SimulationRuns;
        else if (std::strcmp(argv[i], "--tick-runs") == 0)
            target = &options.TickRuns;
        if (!target || i + 1 >= argc)
            return std::nullopt;
        char* end = nullptr;
        const long value = std::strtol(argv[++i], &end, 10);
        const long least = target == &options.TickRuns ? 0 : 1;
        if (*end != '\0' || value < least || value > 100000)
            return std::nullopt;
        *target = static_cast<int>(value);
    }
    return options;
}

void ProcessEventsFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    } while (clock.elapsed() < milliseconds);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

struct TFrameRow {
    std::string Name;
    int FramesPerRun = 0;
    std::optional<TRunSummary> Program;
    TRunSummary Bare;
    // Processor time of the whole process per frame, the driver's rendering threads included:
    // less disturbed than the clock by other work on the machine, blind to the X server's part.
    std::optional<TRunSummary> ProgramCpu;
    TRunSummary BareCpu;
    bool HasTarget = false;
};

// Processor time per second of wall clock while the 10 Hz tick draws, in milliseconds.
struct TTickRow {
    std::string Name;
    TRunSummary Program;
    TRunSummary Bare;
};

struct TBatchTime {
    double WallMs;
    double CpuMs;
};

double ProcessCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs batches of frames in the program's window and in the bare window, one window on
// screen at a time so that each swaps its whole area to the screen.
class TFrameBench {
public:
    TFrameBench(TForm1& form, TBareGLWindow& bare, const TOptions& options)
        : Form(form)
        , Bare(bare)
        , Options(options)
    {
    }

    TFrameRow Measure(std::string name, bool withProgram, TBareScene& scene, bool hasTarget)
    {
        TFrameRow row;
        row.Name = std::move(name);
        row.HasTarget = hasTarget;

        // Untimed first frames build what the driver caches for this state; a second batch,
        // free of that, sizes the timed ones.
        double slowest = 0.0;
        if (withProgram) {
            ShowProgram();
            ProgramBatch(WarmUpFrames);
            slowest = std::max(slowest, ProgramBatch(WarmUpFrames).WallMs);
        }
        ShowBare();
        SetUpBare(scene);
        BareBatch(scene, WarmUpFrames);
        slowest = std::max(slowest, BareBatch(scene, WarmUpFrames).WallMs);
        const int fitting = static_cast<int>(BatchBudgetMs / std::max(slowest, 0.01));
        row.FramesPerRun =
            std::clamp(fitting, std::min(LeastFramesPerBatch, Options.Frames), Options.Frames);

        std::vector<TBatchTime> program;
        std::vector<TBatchTime> bare;
        TimedRow = row.Name;
        InTurns(
            Options.Runs,
            [&] {
                if (!withProgram)
                    return;
                ShowProgram();
                program.push_back(ProgramBatch(row.FramesPerRun));
            },
            [&] {
                ShowBare();
                SetUpBare(scene);
                bare.push_back(BareBatch(scene, row.FramesPerRun));
            });
        TimedRow.clear();
        const auto wall = [](const std::vector<TBatchTime>& batches) {
            std::vector<double> values;
            values.reserve(batches.size());
            for (const TBatchTime& batch : batches)
                values.push_back(batch.WallMs);
            return Summarise(values);
        };
        const auto cpu = [](const std::vector<TBatchTime>& batches) {
            std::vector<double> values;
            values.reserve(batches.size());
            for (const TBatchTime& batch : batches)
                values.push_back(batch.CpuMs);
            return Summarise(values);
        };
        if (withProgram) {
            row.Program = wall(program);
            row.ProgramCpu = cpu(program);
        }
        row.Bare = wall(bare);
        row.BareCpu = cpu(bare);
        return row;
    }

    // The program running as a user sees it, its own timer ticking, against a timer of the same
    // kind drawing the bare scene; what counts is the processor time the process spends.
    TTickRow MeasureTicks(std::string name, TBareScene& scene)
    {
        TTickRow row;
        row.Name = std::move(name);
        QTimer bareTicker;
        bareTicker.setTimerType(Form.Timer1->timerType());
        QObject::connect(&bareTicker, &QTimer::timeout, [this, &scene] {
            Bare.MakeCurrent();
            scene.DrawFrame();
            Bare.SwapBuffers();
        });
        std::vector<double> program;
        std::vector<double> bare;
        InTurns(
            Options.TickRuns,
            [&] {
                ShowProgram();
                program.push_back(CpuPerSecondWhileTicking(*Form.Timer1));
            },
            [&] {
                ShowBare();
                SetUpBare(scene);
                bare.push_back(CpuPerSecondWhileTicking(bareTicker));
            });
        row.Program = Summarise(program);
        row.Bare = Summarise(bare);
        return row;
    }

    // Frames of the program that are not measured: they move its simulation on.
    void RunProgramFrames(int frames)
    {
        ShowProgram();
        ProgramBatch(frames);
    }

    void ShowProgram()
    {
        if (Bare.isVisible()) {
            Bare.hide();
            ProcessEventsFor(SettleMs);
        }
        Require(WaitUntil([this] { return Form.WindowDC->isExposed(); }, ExposeTimeoutMs),
                "the program's scene window is not exposed");
    }

    void ShowBare()
    {
        if (!Bare.isVisible()) {
            Bare.show();
            Bare.raise();
            Require(WaitUntil([this] { return Bare.isExposed(); }, ExposeTimeoutMs),
                    "the bare OpenGL window is not exposed");
            ProcessEventsFor(SettleMs);
        }
    }

private:
    // Alternating which side goes first spreads any drift of the machine over both.
    template <class TProgramSide, class TBareSide>
    static void InTurns(int runs, TProgramSide&& programSide, TBareSide&& bareSide)
    {
        for (int run = 0; run < runs; ++run) {
            if (run % 2 == 0) {
                programSide();
                bareSide();
            } else {
                bareSide();
                programSide();
            }
        }
    }

    static double CpuPerSecondWhileTicking(QTimer& ticker)
    {
        QEventLoop loop;
        // A timer object rather than QTimer::singleShot, in which clang's analyzer sees a leak
        // inside Qt's header.
        QTimer period;
        period.setSingleShot(true);
        QObject::connect(&period, &QTimer::timeout, &loop, &QEventLoop::quit);
        period.start(TickPeriodMs);
        const double cpuStart = ProcessCpuMilliseconds();
        const auto start = TBenchClock::now();
        ticker.start(100);
        loop.exec();
        ticker.stop();
        return (ProcessCpuMilliseconds() - cpuStart) / (MillisecondsSince(start) / 1000.0);
    }

    // The scene's state belongs in the bare window's context. Set in whichever context the last
    // batch left current, it would leave the bare scene drawing with the defaults and change the
    // program's own state under it.
    void SetUpBare(TBareScene& scene)
    {
        Bare.MakeCurrent();
        scene.SetUp();
    }

    static void Require(bool condition, const char* what)
    {
        if (!condition) {
            std::fprintf(stderr, "funkenreigen_bench: %s\n", what);
            std::exit(1);
        }
    }

    // Under callgrind, dumps the batch's instructions for scripts/bench.sh --instructions, named by
    // the side, the row and the frames of a timed batch; the untimed ones are only named so.
    void DumpBatchInstructions(const char* side, int frames) const
    {
        const std::string name = TimedRow.empty()
                                     ? std::string("untimed batch")
                                     : std::string(side) + " | " + TimedRow + " | " + std::to_string(frames);
        // The request keeps the pointer beyond the statement that takes it: no temporary here.
        CALLGRIND_DUMP_STATS_AT(name.c_str());
    }

    TBatchTime ProgramBatch(int frames)
    {
        Form.RenderContext->makeCurrent(Form.WindowDC);
        // Work queued by frames drawn while events were processed belongs to no batch.
        glFinish();
        const double cpuStart = ProcessCpuMilliseconds();
        const auto start = TBenchClock::now();
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < frames; ++i)
            Form.FormPaint();
        glFinish();
        CALLGRIND_TOGGLE_COLLECT;
        const TBatchTime time{MillisecondsSince(start) / frames,
                              (ProcessCpuMilliseconds() - cpuStart) / frames};
        DumpBatchInstructions("program", frames);
        return time;
    }

    TBatchTime BareBatch(TBareScene& scene, int frames)
    {
        Bare.MakeCurrent();
        glFinish();
        const double cpuStart = ProcessCpuMilliseconds();
        const auto start = TBenchClock::now();
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < frames; ++i) {
            scene.DrawFrame();
            Bare.SwapBuffers();
        }
        glFinish();
        CALLGRIND_TOGGLE_COLLECT;
        const TBatchTime time{MillisecondsSince(start) / frames,
                              (ProcessCpuMilliseconds() - cpuStart) / frames};
        DumpBatchInstructions("bare", frames);
        return time;
    }

    TForm1& Form;
    TBareGLWindow& Bare;
    const TOptions& Options;
    // The row whose timed batches are being run; empty between them.
    std::string TimedRow;
};

std::string GLString(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "?";
}

void PrintFrameTable(const std::vector<TFrameRow>& rows, const std::optional<TFrameRow>& empty)
{
    std::printf("%-33s %6s %10s %8s %6s %6s %6s %6s  %s\n", "frame", "frames", "program ms",
                "bare ms", "ratio", "target", "min", "cpu", "spread program / bare");
    for (const TFrameRow& row : rows) {
        const double ratio = row.Program->Median / row.Bare.Median;
        const char* verdict = !row.HasTarget ? "-" : ratio <= RatioTarget ? "ok" : "ABOVE";
        std::printf("%-33s %6d %10.3f %8.3f %6.3f %6s %6.3f %6.3f  %5.1f%% / %5.1f%%\n",
                    row.Name.c_str(), row.FramesPerRun, row.Program->Median, row.Bare.Median, ratio,
                    verdict, row.Program->Min / row.Bare.Min,
                    row.ProgramCpu->Median / row.BareCpu.Median, SpreadPercent(*row.Program),
                    SpreadPercent(row.Bare));
    }
    if (empty)
        std::printf("%-33s %6d %10s %8.3f %6s %6s %6s %6s  %6s   / %5.1f%%\n", empty->Name.c_str(),
                    empty->FramesPerRun, "-", empty->Bare.Median, "-", "-", "-", "-", "",
                    SpreadPercent(empty->Bare));
}

void PrintTickTable(const std::vector<TTickRow>& rows)
{
    std::printf("\nprocessor time per second while the 10 Hz tick draws (process, driver threads "
                "included); median of the periods\n");
    std::printf("%-33s %10s %8s %6s  %s\n", "running", "program", "bare", "ratio",
                "spread program / bare");
    for (const TTickRow& row : rows)
        std::printf("%-33s %7.1f ms %5.1f ms %6.3f  %5.1f%% / %5.1f%%\n", row.Name.c_str(),
                    row.Program.Median, row.Bare.Median, row.Program.Median / row.Bare.Median,
                    SpreadPercent(row.Program), SpreadPercent(row.Bare));
}

void PrintSimulationRow(const char* name, const TRunSummary& summary)
{
    std::printf("%-44s %15.2f %11.1f%%\n", name, summary.Median, SpreadPercent(summary));
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<TOptions> parsed = ParseOptions(argc, argv);
    if (!parsed) {
        PrintUsage();
        return 2;
    }
    const TOptions& options = *parsed;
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
    TFrameBench bench(form, bare, options);
    const TBareView view{bare.PixelWidth(), bare.PixelHeight(), form.SceneSettings.Eye};

    std::vector<TFrameRow> rows;
    std::vector<TTickRow> ticks;

    // Before any example is chosen the frame draws its title alone: the frame's fixed cost.
    if (options.Wants("title")) {
        const auto scene = MakeEmptyScene(view);
        rows.push_back(bench.Measure("no example (title only) vs empty", true, *scene, false));
        if (options.TickRuns > 0)
            ticks.push_back(bench.MeasureTicks("no example (title only) vs empty", *scene));
    }

    if (options.Wants("fountain")) {
        form.Fontaene->trigger();
        for (int i = 0; i < FountainMixingSweeps; ++i) {
            for (std::int32_t k = 0; k < FountainParticleCount; ++k)
                StepFountainParticle(k);
        }
        const auto scene = MakeFountainScene(view, form.SceneSettings);
        rows.push_back(bench.Measure("fountain, 2000 points", true, *scene, true));
        if (options.TickRuns > 0)
            ticks.push_back(bench.MeasureTicks("fountain, 2000 points", *scene));
    }

    if (options.Wants("fire")) {
        form.Feuer->trigger();
        const auto scene = MakeFireScene(view, *form.FireSystem);
        rows.push_back(bench.Measure("fire, 500 discs", true, *scene, true));
        if (options.TickRuns > 0)
            ticks.push_back(bench.MeasureTicks("fire, 500 discs", *scene));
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
            const auto scene =
                MakeFireworksScene(view, form.SceneSettings, form.ChosenColourScheme(), sparkCount);
            const std::string name = "fireworks, " + std::to_string(sparkCount) + " sparks";
            rows.push_back(bench.Measure(name, true, *scene, true));
            if (options.TickRuns > 0)
                ticks.push_back(bench.MeasureTicks(name, *scene));
        }
    }

    std::optional<TFrameRow> empty;
    if (options.Wants("empty")) {
        const auto scene = MakeEmptyScene(view);
        empty = bench.Measure("empty frame (clear + swap)", false, *scene, false);
    }

    std::optional<TRunSummary> fountainSteps;
    std::optional<TRunSummary> fireUpdates;
    std::optional<TRunSummary> fireworksSteps;
    if (options.Wants("simulation")) {
        fountainSteps = MeasureFountainSteps(options.SimulationRuns);
        fireUpdates = MeasureFireUpdates(options.SimulationRuns);
        // The program's starting flight range, flight speed and launch point.
        fireworksSteps = MeasureFireworksSteps(options.SimulationRuns, form.SceneSettings,
                                               clientWidth, clientHeight);
    }

    const QSize screen = QGuiApplication::primaryScreen()->size();
    std::printf("Funkenreigen benchmark\n");
    std::printf("OpenGL: %s, %s\n", renderer.c_str(), version.c_str());
    std::printf("screen %d x %d, scene window %d x %d px (program and bare alike)\n",
                screen.width(), screen.height(), clientWidth, clientHeight);
    std::printf("frames: median of %d batches, each ended by glFinish, program and bare batches "
                "alternating; target: ratio <= %.2f\n"
                "  ratio  median program frame over median bare frame (wall clock)\n"
                "  min    fastest program batch over fastest bare batch: the least disturbed by "
                "other load\n"
                "  cpu    the same as ratio in processor time of the whole process (the driver's "
                "threads included)\n\n",
                options.Runs, RatioTarget);
    PrintFrameTable(rows, empty);
    if (!ticks.empty())
        PrintTickTable(ticks);

    if (fountainSteps) {
        std::printf("\nsimulation alone, built-in generator seeded; median of %d runs\n",
                    options.SimulationRuns);
        std::printf("%-44s %15s %12s\n", "simulation", "ns per particle", "spread");
        PrintSimulationRow("fountain step (StepFountainParticle), 2000", *fountainSteps);
        PrintSimulationRow("fire update (Update 0.05), 500", *fireUpdates);
        PrintSimulationRow("fireworks launch + advance, 9999", *fireworksSteps);
    }

    std::printf("\nwhole run: %.1f s\n", MillisecondsSince(wholeRun) / 1000.0);
    if (!reports.isEmpty()) {
        std::fprintf(stderr, "funkenreigen_bench: the program reported: %s\n",
                     qPrintable(reports.join(QStringLiteral("; "))));
        return 1;
    }
    return 0;
}

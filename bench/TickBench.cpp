/*
 * Measures the processor load of a 100 ms timer that draws, once with the program's timer and once
 * with a bare OpenGL one. The two sides run in turns, each inside a nested event loop for one
 * period, and their samples are summarised separately.
 */
#include "bench/TickBench.h"

#include <vector>

#include <QEventLoop>
#include <QTimer>

#include "app/MainForm.h"
#include "bench/BareScenes.h"
#include "bench/BenchSupport.h"
#include "bench/SideBySide.h"

namespace {

double CpuPerSecondWhileTicking(QTimer& ticker, int periodMs)
{
    QEventLoop loop;
    // A timer object rather than QTimer::singleShot, in which clang's analyzer sees a leak
    // inside Qt's header.
    QTimer period;
    period.setSingleShot(true);
    QObject::connect(&period, &QTimer::timeout, &loop, &QEventLoop::quit);
    period.start(periodMs);
    const double cpuStart = ProcessCpuMilliseconds();
    const auto start = TBenchClock::now();
    ticker.start(100);
    loop.exec();
    // Stopped before returning, so this side's ticks do not add to the other side's next sample.
    ticker.stop();
    // Divides by the time really elapsed, since the loop may quit later than periodMs: 150 ms of
    // processor time over 3000 ms gives 50 ms per second.
    return (ProcessCpuMilliseconds() - cpuStart) / (MillisecondsSince(start) / 1000.0);
}

}  // namespace

TTickRow MeasureTicks(TSideBySide& windows, int runs, int periodMs, std::string name,
                      TBareScene& scene)
{
    TTickRow row;
    row.Name = std::move(name);
    QTimer bareTicker;
    // The same timer type gives both tickers the same precision.
    bareTicker.setTimerType(windows.Form.Timer1->timerType());
    TBareGLWindow& bare = windows.Bare;
    QObject::connect(&bareTicker, &QTimer::timeout, [&bare, &scene] {
        bare.MakeCurrent();
        scene.DrawFrame();
        bare.SwapBuffers();
    });
    std::vector<double> program;
    std::vector<double> bareRuns;
    TSideBySide::InTurns(
        runs,
        [&] {
            windows.ShowProgram();
            program.push_back(CpuPerSecondWhileTicking(*windows.Form.Timer1, periodMs));
        },
        [&] {
            windows.ShowBare();
            windows.SetUpBare(scene);
            bareRuns.push_back(CpuPerSecondWhileTicking(bareTicker, periodMs));
        });
    row.Program = Summarise(program);
    row.Bare = Summarise(bareRuns);
    return row;
}

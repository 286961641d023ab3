#include "bench/FrameBench.h"

#include <algorithm>
#include <vector>

#include <GL/gl.h>
#include <QOpenGLContext>

// Under callgrind (--collect-atstart=no) each batch's instructions are collected alone and
// dumped with the batch's name: counts that the machine's load does not move.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include "app/MainForm.h"
#include "app/SceneWindow.h"
#include "bench/BareScenes.h"
#include "bench/BenchSupport.h"
#include "bench/CallgrindDumps.h"
#include "bench/SideBySide.h"

namespace {

// A batch of frames should take about this long; slow frames get fewer per batch.
constexpr double BatchBudgetMs = 400.0;
constexpr int LeastFramesPerBatch = 5;
constexpr int WarmUpFrames = 3;

}  // namespace

TFrameBench::TFrameBench(TSideBySide& windows, int runs, int mostFramesPerBatch)
    : Windows(windows)
    , Runs(runs)
    , MostFramesPerBatch(mostFramesPerBatch)
{
}

TFrameRow TFrameBench::Measure(std::string name, bool withProgram, TBareScene& scene,
                               bool hasTarget)
{
    TFrameRow row;
    row.Name = std::move(name);
    row.HasTarget = hasTarget;

    // Untimed first frames build what the driver caches for this state; a second batch,
    // free of that, sizes the timed ones.
    double slowest = 0.0;
    if (withProgram) {
        Windows.ShowProgram();
        ProgramBatch(WarmUpFrames);
        slowest = std::max(slowest, ProgramBatch(WarmUpFrames).WallMs);
    }
    Windows.ShowBare();
    Windows.SetUpBare(scene);
    BareBatch(scene, WarmUpFrames);
    slowest = std::max(slowest, BareBatch(scene, WarmUpFrames).WallMs);
    const int fitting = static_cast<int>(BatchBudgetMs / std::max(slowest, 0.01));
    row.FramesPerRun = std::clamp(fitting, std::min(LeastFramesPerBatch, MostFramesPerBatch),
                                  MostFramesPerBatch);

    std::vector<TBatchTime> program;
    std::vector<TBatchTime> bare;
    TimedRow = row.Name;
    TimedRowHasTarget = hasTarget;
    TSideBySide::InTurns(
        Runs,
        [&] {
            if (!withProgram)
                return;
            Windows.ShowProgram();
            program.push_back(ProgramBatch(row.FramesPerRun));
        },
        [&] {
            Windows.ShowBare();
            Windows.SetUpBare(scene);
            bare.push_back(BareBatch(scene, row.FramesPerRun));
        });
    TimedRow.clear();
    const auto summarise = [](const std::vector<TBatchTime>& batches, double TBatchTime::*figure) {
        std::vector<double> values;
        values.reserve(batches.size());
        for (const TBatchTime& batch : batches)
            values.push_back(batch.*figure);
        return Summarise(values);
    };
    if (withProgram) {
        row.Program = summarise(program, &TBatchTime::WallMs);
        row.ProgramCpu = summarise(program, &TBatchTime::CpuMs);
    }
    row.Bare = summarise(bare, &TBatchTime::WallMs);
    row.BareCpu = summarise(bare, &TBatchTime::CpuMs);
    return row;
}

void TFrameBench::RunProgramFrames(int frames)
{
    Windows.ShowProgram();
    ProgramBatch(frames);
}

// Under callgrind, dumps the batch's instructions for the instruction table, named by the
// side, the row and the frames of a timed batch; the untimed ones are only named so.
void TFrameBench::DumpBatchInstructions(const char* side, int frames) const
{
    const std::string name = TimedRow.empty()
                                 ? std::string("untimed batch")
                                 : BatchDumpName({side, TimedRow, frames, TimedRowHasTarget});
    // The request keeps the pointer beyond the statement that takes it: no temporary here.
    CALLGRIND_DUMP_STATS_AT(name.c_str());
}

TFrameBench::TBatchTime TFrameBench::ProgramBatch(int frames)
{
    TForm1& form = Windows.Form;
    form.RenderContext->makeCurrent(form.WindowDC);
    // Work queued by frames drawn while events were processed belongs to no batch.
    glFinish();
    const double cpuStart = ProcessCpuMilliseconds();
    const auto start = TBenchClock::now();
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < frames; ++i)
        form.FormPaint();
    glFinish();
    CALLGRIND_TOGGLE_COLLECT;
    const TBatchTime time{MillisecondsSince(start) / frames,
                          (ProcessCpuMilliseconds() - cpuStart) / frames};
    DumpBatchInstructions("program", frames);
    return time;
}

TFrameBench::TBatchTime TFrameBench::BareBatch(TBareScene& scene, int frames)
{
    TBareGLWindow& bare = Windows.Bare;
    bare.MakeCurrent();
    glFinish();
    const double cpuStart = ProcessCpuMilliseconds();
    const auto start = TBenchClock::now();
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < frames; ++i) {
        scene.DrawFrame();
        bare.SwapBuffers();
    }
    glFinish();
    CALLGRIND_TOGGLE_COLLECT;
    const TBatchTime time{MillisecondsSince(start) / frames,
                          (ProcessCpuMilliseconds() - cpuStart) / frames};
    DumpBatchInstructions("bare", frames);
    return time;
}

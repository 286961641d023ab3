#pragma once

#include <string>

#include "bench/BenchReport.h"

class TBareScene;
class TSideBySide;

// Frames: batches of the program's frames against batches of the bare scene, timed by the wall
// clock and the process's processor time, and under callgrind each dumped with its
// instructions.
class TFrameBench {
public:
    TFrameBench(TSideBySide& windows, int runs, int mostFramesPerBatch);

    TFrameRow Measure(std::string name, bool withProgram, TBareScene& scene, bool hasTarget);

    // Frames of the program that are not measured: they move its simulation on.
    void RunProgramFrames(int frames);

private:
    struct TBatchTime {
        double WallMs;
        double CpuMs;
    };

    void DumpBatchInstructions(const char* side, int frames) const;
    TBatchTime ProgramBatch(int frames);
    TBatchTime BareBatch(TBareScene& scene, int frames);

    TSideBySide& Windows;
    int Runs;
    int MostFramesPerBatch;
    // The row whose timed batches are being run, and whether it has a target; empty between
    // them.
    std::string TimedRow;
    bool TimedRowHasTarget = false;
};

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"

struct TBatchDump;

// The program's figures against the bare ones, and what the tables print of them. Every
// median, spread, ratio and verdict the benchmark reports is taken here.

// A ratio of the program's frame to its bare counterpart above this is worth a look.
inline constexpr double RatioTarget = 1.10;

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

struct TSimulationRow {
    std::string Name;
    TRunSummary NanosecondsPerParticle;
};

// "ok" or "ABOVE" for a row that has a target, "-" for one that has none.
const char* Verdict(double ratio, bool hasTarget);

void PrintFrameTable(int runs, const std::vector<TFrameRow>& rows,
                     const std::optional<TFrameRow>& empty);
void PrintTickTable(const std::vector<TTickRow>& rows);
void PrintSimulationTable(int runs, const std::vector<TSimulationRow>& rows);

// Instructions per frame, program against bare, row by row in the order the batches ran; a
// row with bare batches alone has no ratio.
void PrintInstructionTable(const std::vector<TBatchDump>& batches);

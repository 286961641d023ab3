#pragma once

#include <string>
#include <variant>

#include <QString>
#include <QStringList>

// What funkenreigen_bench is asked to measure or to print.
struct TBenchOptions {
    int Runs = 7;
    int Frames = 50;
    int SimulationRuns = 7;
    // Alternating periods of the running program and the bare drawing at the 10 Hz tick;
    // 0 leaves them out.
    int TickRuns = 3;
    // Each period is long enough for a few dozen ticks, so that one late tick moves the figure
    // little; a run that only checks the benchmark goes through needs no such length.
    int TickPeriodMs = 3000;
    // One section alone, for profiling it; empty for all of them.
    std::string Only;
    // Run under callgrind by scripts/bench.sh --instructions: short batches whose instructions
    // are dumped one by one, and no figures of time, which mean nothing under callgrind.
    bool CountInstructions = false;
    // Not a measurement: the table of the dumps that such a run left in this folder.
    QString InstructionDumps;

    bool Wants(const char* section) const { return Only.empty() || Only == section; }
};

// Frames a batch when instructions are counted: instructions do not vary from batch to batch as
// time does, so a few frames suffice.
inline constexpr int InstructionFramesPerBatch = 5;
inline constexpr int InstructionRuns = 3;

struct TBenchHelpRequest {};

struct TBenchUsageError {
    QString Message;
};

// Reads the arguments after the program's name; needs no application object.
std::variant<TBenchOptions, TBenchHelpRequest, TBenchUsageError>
ParseBenchArguments(const QStringList& arguments);

QString BenchUsage();

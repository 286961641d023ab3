/*
 * Prints the benchmark's results to standard output as tables of fixed column widths, setting the
 * program's figures beside those of the bare drawing. The timing tables receive finished summaries
 * and only divide and format them, whereas the instruction table first gathers single batches into
 * rows and summarises them itself. Ratios are program over bare, so a value above 1 means that the
 * program costs more.
 */
#include "bench/BenchReport.h"

#include <algorithm>
#include <cstdio>

#include "bench/CallgrindDumps.h"

// The limit itself still passes. The unrounded ratio is compared, so a row can read ABOVE although
// its printed ratio looks equal to the target. A ratio that is not a number also gives ABOVE, as
// the comparison is then false.
const char* Verdict(double ratio, bool hasTarget)
{
    if (!hasTarget)
        return "-";
    return ratio <= RatioTarget ? "ok" : "ABOVE";
}

// Every entry of rows must hold both Program and ProgramCpu; a frame measured on the bare side
// alone belongs in empty.
void PrintFrameTable(int runs, const std::vector<TFrameRow>& rows,
                     const std::optional<TFrameRow>& empty)
{
    std::printf("frames: median of %d batches, each ended by glFinish, program and bare batches "
                "alternating; target: ratio <= %.2f\n"
                "  ratio  median program frame over median bare frame (wall clock)\n"
                "  min    fastest program batch over fastest bare batch: the least disturbed by "
                "other load\n"
                "  cpu    the same as ratio in processor time of the whole process (the driver's "
                "threads included)\n\n",
                runs, RatioTarget);
    std::printf("%-33s %6s %10s %8s %6s %6s %6s %6s  %s\n", "frame", "frames", "program ms",
                "bare ms", "ratio", "target", "min", "cpu", "spread program / bare");
    for (const TFrameRow& row : rows) {
        // A program median of 1.2 ms against a bare 1.0 ms gives 1.2.
        const double ratio = row.Program->Median / row.Bare.Median;
        std::printf("%-33s %6d %10.3f %8.3f %6.3f %6s %6.3f %6.3f  %5.1f%% / %5.1f%%\n",
                    row.Name.c_str(), row.FramesPerRun, row.Program->Median, row.Bare.Median, ratio,
                    Verdict(ratio, row.HasTarget), row.Program->Min / row.Bare.Min,
                    row.ProgramCpu->Median / row.BareCpu.Median, SpreadPercent(*row.Program),
                    SpreadPercent(row.Bare));
    }
    // The dashes are printed as strings in the same widths as the numbers above, so a column
    // changed in one format has to change in the heading and the other format too.
    if (empty)
        std::printf("%-33s %6d %10s %8.3f %6s %6s %6s %6s  %6s   / %5.1f%%\n", empty->Name.c_str(),
                    empty->FramesPerRun, "-", empty->Bare.Median, "-", "-", "-", "-", "",
                    SpreadPercent(empty->Bare));
}

// These ratios are for information only: no target applies, so Verdict is not asked.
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

void PrintSimulationTable(int runs, const std::vector<TSimulationRow>& rows)
{
    std::printf("\nsimulation alone, built-in generator seeded; median of %d runs\n", runs);
    std::printf("%-44s %15s %12s\n", "simulation", "ns per particle", "spread");
    for (const TSimulationRow& row : rows)
        std::printf("%-44s %15.2f %11.1f%%\n", row.Name.c_str(), row.NanosecondsPerParticle.Median,
                    SpreadPercent(row.NanosecondsPerParticle));
}

// Batches may come in any order, since each finds its row by name.
void PrintInstructionTable(const std::vector<TBatchDump>& batches)
{
    struct TInstructionRow {
        std::string Name;
        bool HasTarget = false;
        std::vector<double> Program;  // instructions per frame, one a batch
        std::vector<double> Bare;
    };
    std::vector<TInstructionRow> rows;
    for (const TBatchDump& batch : batches) {
        // A linear search keeps the rows in the order in which their names first appear.
        auto row = std::find_if(rows.begin(), rows.end(),
                                [&batch](const TInstructionRow& r) { return r.Name == batch.Row; });
        // The first batch of a name decides HasTarget for the whole row. The iterator from insert
        // is used because the vector may have moved its elements.
        if (row == rows.end())
            row = rows.insert(rows.end(), TInstructionRow{batch.Row, batch.HasTarget, {}, {}});
        // Dividing by the frames makes batches of different lengths comparable: 10,000,000
        // instructions over 5 frames are 2,000,000 a frame. Any side other than program counts as
        // bare.
        const double perFrame = static_cast<double>(batch.Instructions) / batch.Frames;
        (batch.Side == "program" ? row->Program : row->Bare).push_back(perFrame);
    }
    // The largest number of batches on either side of any row, for the heading; a row with fewer
    // is still printed below it.
    std::size_t runs = 0;
    for (const TInstructionRow& row : rows)
        runs = std::max({runs, row.Program.size(), row.Bare.size()});

    std::printf("instructions per frame (millions), median of %zu batches per side under "
                "callgrind; target: ratio <= %.2f\n",
                runs, RatioTarget);
    std::printf("%-33s %9s %9s %6s %6s  %s\n", "frame", "program", "bare", "ratio", "target",
                "spread program / bare");
    for (const TInstructionRow& row : rows) {
        // Without a bare side there is nothing to compare with, so the row is left out and
        // Summarise never gets an empty list.
        if (row.Bare.empty())
            continue;
        const TRunSummary bare = Summarise(row.Bare);
        // A row with bare batches alone shows its cost but has no ratio and no verdict.
        if (row.Program.empty()) {
            std::printf("%-33s %9s %9.3f %6s %6s  %6s   / %5.1f%%\n", row.Name.c_str(), "-",
                        bare.Median / 1e6, "-", "-", "", SpreadPercent(bare));
            continue;
        }
        const TRunSummary program = Summarise(row.Program);
        const double ratio = program.Median / bare.Median;
        std::printf("%-33s %9.3f %9.3f %6.3f %6s  %5.1f%% / %5.1f%%\n", row.Name.c_str(),
                    program.Median / 1e6, bare.Median / 1e6, ratio, Verdict(ratio, row.HasTarget),
                    SpreadPercent(program), SpreadPercent(bare));
    }
}

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One timed batch of frames as callgrind dumped it: which side drew it, for which row of the
// frame table, how many frames, and the instructions they took.
struct TBatchDump {
    std::string Side;  // "program" or "bare"
    std::string Row;
    int Frames = 0;
    bool HasTarget = false;
    std::uint64_t Instructions = 0;
};

// The name a batch's dump is given, from which ReadBatchDumps reads the batch back.
std::string BatchDumpName(const TBatchDump& batch);

// The timed batches among the dumps in folder, in the order they ran. Callgrind names the dumps
// of one run PREFIX.PID.N, numbering them in order; other dumps (the untimed batches, the one
// at exit) are left out. Empty when the folder cannot be read.
std::optional<std::vector<TBatchDump>> ReadBatchDumps(const std::string& folder);

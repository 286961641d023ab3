/*
 * Turns callgrind's dump files back into the batches that were timed. A batch travels as text:
 * BatchDumpName joins its side, row, frame count and target mark into one name, callgrind writes
 * that name into the dump, and ReadBatchDumps splits it again. Files are first chosen and ordered
 * by the number ending their name, then opened one by one; a file that does not fit is passed over
 * without an error. Writer and reader share the separator and the marks, so both directions must
 * change together.
 */
#include "bench/CallgrindDumps.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

namespace {

constexpr const char* Separator = " | ";
constexpr const char* TargetMark = "target";
constexpr const char* NoTargetMark = "no target";

// Empty parts are kept, and text without a separator comes back whole: "program | fire | 40 |
// target" gives four parts, "untimed batch" gives one.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(Separator, from)) != std::string::npos;
         from = at + std::char_traits<char>::length(Separator))
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

// The N of PREFIX.PID.N, or nothing for another name.
std::optional<long> DumpNumber(const std::string& fileName)
{
    const std::size_t last = fileName.rfind('.');
    if (last == std::string::npos || last + 1 == fileName.size())
        return std::nullopt;
    // callgrind.out.4242.3 gives pid 4242 and number 3; callgrind.out.4242 is refused, because
    // "out" is not made of digits.
    const std::size_t previous = fileName.rfind('.', last - 1);
    if (previous == std::string::npos || previous + 1 == last)
        return std::nullopt;
    const auto digits = [](const std::string& part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string pid = fileName.substr(previous + 1, last - previous - 1);
    const std::string number = fileName.substr(last + 1);
    // At most nine digits, so that stol cannot run out of range.
    if (!digits(pid) || !digits(number) || number.size() > 9)
        return std::nullopt;
    return std::stol(number);
}

// The batch a dump holds, when it is a timed one.
std::optional<TBatchDump> ReadDump(const std::filesystem::path& path)
{
    static const std::string DescriptionStart = "desc: Trigger: Client Request: ";
    static const std::string TotalsStart = "totals: ";
    std::ifstream in(path);
    std::string line, name, totals;
    while (std::getline(in, line)) {
        if (line.rfind(DescriptionStart, 0) == 0)
            name = line.substr(DescriptionStart.size());
        else if (line.rfind(TotalsStart, 0) == 0)
            totals = line.substr(TotalsStart.size());
    }
    // A dump without a description leaves the name empty, which splits into one part and fails the
    // count of four, as an untimed batch does.
    const std::vector<std::string> parts = Split(name);
    if (parts.size() != 4 || totals.empty() ||
        totals.find_first_not_of("0123456789") != std::string::npos || parts[2].empty() ||
        parts[2].find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    TBatchDump batch;
    batch.Side = parts[0];
    batch.Row = parts[1];
    batch.Frames = std::stoi(parts[2]);
    batch.HasTarget = parts[3] == TargetMark;
    batch.Instructions = std::stoull(totals);
    if (batch.Frames <= 0)
        return std::nullopt;
    return batch;
}

}  // namespace

// The row must not contain the separator: its dump would read back as more than four parts and be
// left out.
std::string BatchDumpName(const TBatchDump& batch)
{
    return batch.Side + Separator + batch.Row + Separator + std::to_string(batch.Frames) +
           Separator + (batch.HasTarget ? TargetMark : NoTargetMark);
}

std::optional<std::vector<TBatchDump>> ReadBatchDumps(const std::string& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return std::nullopt;
    std::vector<std::pair<long, std::filesystem::path>> numbered;
    for (const auto& entry : entries)
        if (const auto number = DumpNumber(entry.path().filename().string()))
            numbered.emplace_back(*number, entry.path());
    // A directory is listed in no particular order. Sorting by number puts dump 10 after dump 9,
    // which sorting by name would not.
    std::sort(numbered.begin(), numbered.end());
    std::vector<TBatchDump> batches;
    for (const auto& [number, path] : numbered)
        if (auto batch = ReadDump(path))
            batches.push_back(std::move(*batch));
    return batches;
}

#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Everything the guide quotes is written with a fixed number of decimals, so that the same
// simulation gives byte-identical files and a changed one shows in a plain diff.
std::string Fixed(double value, int decimals);

// A tab-separated table: a header line, then one line a row.
class TTsvFile {
public:
    TTsvFile(std::initializer_list<const char*> columns);
    void Row(const std::vector<std::string>& cells);
    void Save(const std::filesystem::path& path) const;

private:
    std::size_t ColumnCount;
    std::string Text;
};

// A Markdown table for a page's generated block.
class TMarkdownTable {
public:
    TMarkdownTable(std::initializer_list<const char*> columns);
    void Row(const std::vector<std::string>& cells);
    std::string Text() const { return Lines; }

private:
    std::size_t ColumnCount;
    std::string Lines;
};

// Writes text as a file, failing loudly (std::runtime_error) when it cannot.
void SaveText(const std::filesystem::path& path, const std::string& text);

// Runs of the simulation for the guide, each writing its files into the folder given.
void WriteFrameData(const std::filesystem::path& folder);
void WriteFountainData(const std::filesystem::path& folder);
void WriteFireData(const std::filesystem::path& folder);
void WriteFireworksData(const std::filesystem::path& folder);
// One particle of each example followed through its ticks, as the follow panel shows it.
void WriteLifeData(const std::filesystem::path& folder);
// The view's numbers, and the calls of the frames recorded into the calls folder.
void WriteOpenGLData(const std::filesystem::path& folder, const std::filesystem::path& calls);

// The program's random source from a fixed seed, for as long as this lives.
class TSeededSource {
public:
    explicit TSeededSource(unsigned long long seed);
    ~TSeededSource();
    TSeededSource(const TSeededSource&) = delete;
    TSeededSource& operator=(const TSeededSource&) = delete;

private:
    // On the heap: the source the program calls holds its address.
    std::unique_ptr<std::mt19937_64> Generator;
};

/*
 * Turns numbers and rows of cells into the guide's text files and supplies the random numbers its
 * runs use. Both table classes build their whole text in memory, header first, and check each
 * row's width; the TSV table then writes itself through SaveText, while the Markdown table hands
 * its text back to the caller.
 */
#include "tools/guide/GuideOutput.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "math/FireUtils.h"

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string result = text;
    // -0.000 and 0.000 are the same number; which one printf gives depends on rounding noise.
    if (result.find_first_not_of("-0.") == std::string::npos && result.front() == '-')
        result.erase(0, 1);
    return result;
}

namespace {

std::string Joined(const std::vector<std::string>& cells, const char* separator)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += separator;
        line += cells[i];
    }
    return line;
}

// A wrong count is a mistake in the calling code, hence logic_error.
void CheckWidth(std::size_t expected, std::size_t given)
{
    if (expected != given)
        throw std::logic_error("a row of a guide table has the wrong number of cells");
}

}  // namespace

TTsvFile::TTsvFile(std::initializer_list<const char*> columns)
    : ColumnCount(columns.size())
    , Text(Joined(std::vector<std::string>(columns.begin(), columns.end()), "\t") + "\n")
{
}

void TTsvFile::Row(const std::vector<std::string>& cells)
{
    CheckWidth(ColumnCount, cells.size());
    Text += Joined(cells, "\t") + "\n";
}

void TTsvFile::Save(const std::filesystem::path& path) const { SaveText(path, Text); }

TMarkdownTable::TMarkdownTable(std::initializer_list<const char*> columns)
    : ColumnCount(columns.size())
    , Lines("| " + Joined(std::vector<std::string>(columns.begin(), columns.end()), " | ") +
            " |\n|")
{
    for (std::size_t i = 0; i < ColumnCount; ++i)
        Lines += "---|";
    Lines += "\n";
}

void TMarkdownTable::Row(const std::vector<std::string>& cells)
{
    CheckWidth(ColumnCount, cells.size());
    Lines += "| " + Joined(cells, " | ") + " |\n";
}

void SaveText(const std::filesystem::path& path, const std::string& text)
{
    // Binary mode keeps each line end a single \n on every platform.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closed before the test, since a failed write may show only when the buffer is flushed.
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

TSeededSource::TSeededSource(unsigned long long seed)
    : Generator(std::make_unique<std::mt19937_64>(seed))
{
    // The top 53 bits scaled, as the picture tool does, so a value is never 1.
    SetRandomSource([generator = Generator.get()] {
        return static_cast<double>((*generator)() >> 11) * 0x1p-53;
    });
}

// Takes the source back before Generator is freed, as the function set there holds its address.
TSeededSource::~TSeededSource() { SetRandomSource({}); }

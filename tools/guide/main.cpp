// funkenreigen-guide-data FOLDER CALLS: writes the data files and the small Markdown tables that
// the guide's plots and pages are made from, by running the program's own simulation, and counts
// the OpenGL calls of the frames recorded in CALLS.

#include <cstdio>
#include <exception>
#include <filesystem>

#include "tools/guide/GuideOutput.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: funkenreigen-guide-data FOLDER CALLS\n"
                   "Writes the guide's data (*.tsv) and generated tables (*.md) into FOLDER,\n"
                   "the tables of calls from the recorded frames' counts in CALLS.\n",
                   stderr);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        WriteFrameData(folder);
        WriteFountainData(folder);
        WriteFireData(folder);
        WriteFireworksData(folder);
        WriteLifeData(folder);
        WriteOpenGLData(folder, argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "funkenreigen-guide-data: %s\n", error.what());
        return 1;
    }
    return 0;
}

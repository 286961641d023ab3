// Start-up and memory of the program against the least Qt Widgets program of its kind
// (funkenreigen_minimal), each started as a user starts it, alternating, on the same display.
// A preloaded probe notes the time from exec to the first buffer swap and the peak resident
// memory after a number of swaps; nothing inside either program is touched.
//
//   funkenreigen_startup_bench [--runs N] [--frames N]

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"

// POSIX leaves the declaration of environ to the program that uses it.
extern char** environ;

namespace {

// The highest ratios of the program's median to the minimal program's that PrintRow still marks
// "ok".
constexpr double StartupTarget = 1.2;
constexpr double MemoryTarget = 1.1;
// A program that has not swapped its frames by then has failed to run.
constexpr auto RunTimeout = std::chrono::seconds(60);

// What the probe reported for one start. PeakMegabytes holds the probe's own figure until
// StartOnce has divided it by 1024.
struct TStart {
    double FirstSwapMs = 0.0;
    double PeakMegabytes = 0.0;
};

// The monotonic clock is common to all processes of the machine, so a value taken here can be
// compared with one taken in the started program; setting the time of day does not make it jump.
long long MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "funkenreigen_startup_bench: %s\n", what.c_str());
    std::exit(1);
}

// The probe library is built beside this benchmark.
std::string SwapProbePath()
{
    std::error_code error;
    // The link leads to the running executable itself, so the probe is found whatever the working
    // directory is.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        Fail("cannot find the benchmark's own folder: " + error.message());
    return (self.parent_path() / "libfunkenreigen_swapprobe.so").string();
}

// Starts the program once with the probe preloaded and waits for the probe's two figures, which
// come back through a file named in the environment. The program is then ended and reaped before
// the function returns, so that starts do not overlap. A start that yields no figures ends the
// whole benchmark through Fail.
TStart StartOnce(const char* program, const char* swapProbe, int frames)
{
    const std::string out = "/tmp/funkenreigen-startup-" + std::to_string(getpid()) + ".txt";
    // The name is the same for each start of this benchmark, so a file left over would be taken
    // for the result of the new start.
    std::remove(out.c_str());

    std::vector<std::string> variables;
    // An inherited LD_PRELOAD is dropped, so that the list holds one such entry and it names the
    // probe.
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "LD_PRELOAD=", 11) != 0)
            variables.emplace_back(*entry);
    variables.push_back(std::string("LD_PRELOAD=") + swapProbe);
    variables.push_back("FUNKENREIGEN_PROBE_FRAMES=" + std::to_string(frames));
    variables.push_back("FUNKENREIGEN_PROBE_OUT=" + out);
    // Taken last, just before the exec, so that only the program's own start is timed.
    variables.push_back("FUNKENREIGEN_PROBE_START=" + std::to_string(MonotonicNanoseconds()));
    std::vector<char*> environment;
    environment.reserve(variables.size() + 1);
    // These pointers lead into the strings of variables, which must therefore stay unchanged until
    // the spawn; the null pointer after them marks the end of the list.
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);

    char* arguments[] = {const_cast<char*>(program), nullptr};
    pid_t child = 0;
    // posix_spawn returns the error number itself, not -1, and does not search PATH, so program
    // has to be a path.
    if (posix_spawn(&child, program, nullptr, nullptr, arguments, environment.data()) != 0)
        Fail(std::string("cannot start ") + program);

    const auto deadline = std::chrono::steady_clock::now() + RunTimeout;
    TStart start;
    for (;;) {
        std::ifstream result(out);
        // Both numbers must be read. A file that is missing, or does not yet hold the second one,
        // fails here and is opened afresh in the next round.
        if (result >> start.FirstSwapMs >> start.PeakMegabytes)
            break;
        int status = 0;
        // WNOHANG makes waitpid return 0 while the child still runs; its pid means that it has
        // ended, and been reaped, without delivering a result.
        if (waitpid(child, &status, WNOHANG) == child)
            Fail(std::string(program) + " ended before its frames were drawn");
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            Fail(std::string(program) + " drew no " + std::to_string(frames) + " frames in time");
        }
        // The pause sets how soon the result is noticed, not the figures, which the probe has
        // taken inside the child.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Waiting after the signal keeps this program from sharing the machine and the display with
    // the next start, and leaves no zombie behind.
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    std::remove(out.c_str());
    // From kilobytes, the unit of VmHWM: 51200 becomes 50.0.
    start.PeakMegabytes /= 1024.0;
    return start;
}

// The ratio is taken between medians. 230 ms against 200 ms gives 1.150, "ok" for the start-up
// target of 1.2; the same ratio of memory would be "ABOVE" its 1.1.
void PrintRow(const char* what, const TRunSummary& program, const TRunSummary& minimal,
              double target, const char* unit)
{
    const double ratio = program.Median / minimal.Median;
    std::printf("%-24s %9.1f %9.1f %4s %6.3f %6.2f %6s  %5.1f%% / %5.1f%%\n", what, program.Median,
                minimal.Median, unit, ratio, target, ratio <= target ? "ok" : "ABOVE",
                SpreadPercent(program), SpreadPercent(minimal));
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 7;
    int frames = 50;
    for (int i = 1; i < argc; ++i) {
        const bool known = (std::strcmp(argv[i], "--runs") == 0 ||
                            std::strcmp(argv[i], "--frames") == 0);
        // An unknown option, a missing value and a value that is no number all become 0, which the
        // range check below turns into the usage message.
        const long value = known && i + 1 < argc ? std::strtol(argv[i + 1], nullptr, 10) : 0;
        if (value < 1 || value > 1000) {
            std::fputs("usage: funkenreigen_startup_bench [--runs N (7)] [--frames N (50)]\n",
                       stderr);
            return 2;
        }
        (std::strcmp(argv[i], "--runs") == 0 ? runs : frames) = static_cast<int>(value);
        // Steps over the value just read; the loop's own increment steps over the option.
        ++i;
    }
    if (!std::getenv("DISPLAY"))
        Fail("no X display (run it through scripts/bench.sh)");

    const std::string swapProbe = SwapProbePath();
    std::vector<double> programMs, minimalMs, programMb, minimalMb;
    for (int run = 0; run < runs; ++run) {
        // Alternating which goes first spreads any drift of the machine over both.
        for (int side = 0; side < 2; ++side) {
            // Even runs start the program first, odd runs the minimal one: for two runs the order
            // is program, minimal, minimal, program.
            const bool program = (side == 0) == (run % 2 == 0);
            const TStart start = StartOnce(program ? FUNKENREIGEN_PROGRAM : FUNKENREIGEN_MINIMAL,
                                           swapProbe.c_str(), frames);
            (program ? programMs : minimalMs).push_back(start.FirstSwapMs);
            (program ? programMb : minimalMb).push_back(start.PeakMegabytes);
        }
    }

    std::printf("Funkenreigen start-up: the program against a minimal Qt Widgets program with a "
                "menu bar and a native OpenGL window\n"
                "median of %d alternating starts; time from exec to the first buffer swap, peak "
                "resident memory (VmHWM) after %d swaps\n\n",
                runs, frames);
    std::printf("%-24s %9s %9s %4s %6s %6s %6s  %s\n", "", "program", "minimal", "", "ratio",
                "target", "", "spread program / minimal");
    PrintRow("start-up to first frame", Summarise(programMs), Summarise(minimalMs), StartupTarget,
             "ms");
    PrintRow("peak memory", Summarise(programMb), Summarise(minimalMb), MemoryTarget, "MB");
    return 0;
}

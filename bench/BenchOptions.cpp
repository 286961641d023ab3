/*
 * Turns the benchmark's command line into a filled TBenchOptions, a help request or a usage error,
 * and builds the help text. One option table drives all of it: the parser is declared from it, the
 * help lists it, and after parsing each given option's own reader checks the value and stores it.
 * Rules that span several options are applied only after that loop, once all values are in. Errors
 * travel back as text, and the first one found ends the reading.
 */
#include "bench/BenchOptions.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

// Upper limit shared by all count options, the period in milliseconds included.
constexpr int MostRuns = 100000;

// Both the check of --only and its help text come from this list. TBenchOptions::Wants compares
// against the same spelling.
const QStringList SectionNames = {QStringLiteral("title"), QStringLiteral("fountain"),
                                  QStringLiteral("fire"),  QStringLiteral("fireworks"),
                                  QStringLiteral("empty"), QStringLiteral("simulation")};

// Reads one option's value into the options, or says what is wrong with it. A flag is read
// once, with an empty value, when it is given.
using TOptionReader = std::function<std::optional<QString>(const QString& value, TBenchOptions&)>;

// The last of Names is the key for lookups in the parser and for messages, so a short form has to
// stand before the long one.
struct TOptionEntry {
    QStringList Names;
    QString ValueName;  // empty for a flag
    QString Description;
    // Left empty for help, which the parse handles before any reader runs.
    TOptionReader Read;
    // Timing options that a count of instructions fixes itself.
    bool TimingOnly = false;
};

// The reader keeps a pointer to the member it fills, so one function serves every int option. All
// counts but "runs" are marked TimingOnly, because a count of instructions still lets the number
// of batches be chosen.
TOptionEntry CountOption(const QString& name, const QString& description, int least,
                         int TBenchOptions::*field)
{
    return {{name},
            QStringLiteral("N"),
            description,
            [name, least, field](const QString& value,
                                 TBenchOptions& options) -> std::optional<QString> {
                // Six digits at most keep toInt from overflowing. A sign, an empty value or seven
                // digits fail the match and become -1, which is below every least value in the
                // table.
                static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
                const int number = digits.match(value).hasMatch() ? value.toInt() : -1;
                // The pattern alone would let 100001 through; the upper limit refuses it here.
                // With a least of 0, "0" is accepted for tick-runs but not for runs.
                if (number < least || number > MostRuns)
                    return QStringLiteral("--%1 '%2' is not a whole number from %3 to %4")
                        .arg(name, value)
                        .arg(least)
                        .arg(MostRuns);
                options.*field = number;
                return std::nullopt;
            },
            name != QLatin1String("runs")};
}

// Every option in the order --help lists them.
const std::vector<TOptionEntry>& OptionTable()
{
    // Built on the first call and kept, so the returned reference stays valid. Readers run in this
    // order too: with two bad values, the one listed first here is reported, whatever their order
    // on the command line.
    static const std::vector<TOptionEntry> entries = {
        CountOption(QStringLiteral("runs"),
                    QStringLiteral("Timed batches per frame figure, the median is reported (7; "
                                   "%1 with --instructions).")
                        .arg(InstructionRuns),
                    1, &TBenchOptions::Runs),
        CountOption(QStringLiteral("frames"),
                    QStringLiteral("Most frames per batch; slow frames get fewer (50)."), 1,
                    &TBenchOptions::Frames),
        CountOption(QStringLiteral("sim-runs"),
                    QStringLiteral("Timed runs per simulation figure (7)."), 1,
                    &TBenchOptions::SimulationRuns),
        CountOption(QStringLiteral("tick-runs"),
                    QStringLiteral("Periods of a few seconds at the 10 Hz tick per processor-time "
                                   "figure, 0 for none (3)."),
                    0, &TBenchOptions::TickRuns),
        CountOption(QStringLiteral("tick-period"),
                    QStringLiteral("Milliseconds of each such period (3000)."), 100,
                    &TBenchOptions::TickPeriodMs),
        {{QStringLiteral("only")},
         QStringLiteral("SECTION"),
         QStringLiteral("Measure one section alone, to profile it: %1.")
             .arg(SectionNames.join(QStringLiteral(", "))),
         [](const QString& value, TBenchOptions& options) -> std::optional<QString> {
             // The match is exact and case-sensitive. An empty value is refused as well, since an
             // empty Only means all sections.
             if (!SectionNames.contains(value))
                 return QStringLiteral("--only '%1' is not one of %2")
                     .arg(value, SectionNames.join(QStringLiteral(", ")));
             options.Only = value.toStdString();
             return std::nullopt;
         }},
        {{QStringLiteral("instructions")},
         QString(),
         QStringLiteral("Run under callgrind (--collect-atstart=no): dump the instructions of "
                        "every timed batch of %1 frames, name the renderer and print nothing "
                        "else. Without tick periods and simulation; scripts/bench.sh "
                        "--instructions runs it so.")
             .arg(InstructionFramesPerBatch),
         [](const QString&, TBenchOptions& options) -> std::optional<QString> {
             options.CountInstructions = true;
             return std::nullopt;
         }},
        {{QStringLiteral("instruction-table")},
         QStringLiteral("DIR"),
         QStringLiteral("Measure nothing: print the instructions per frame, program against "
                        "bare, from the callgrind dumps a run with --instructions left in DIR."),
         [](const QString& value, TBenchOptions& options) -> std::optional<QString> {
             // An empty folder would look the same as the option not being given.
             if (value.isEmpty())
                 return QStringLiteral("--instruction-table needs a folder");
             options.InstructionDumps = value;
             return std::nullopt;
         }},
        {{QStringLiteral("h"), QStringLiteral("help")},
         QString(),
         QStringLiteral("Show this text."),
         {}},
    };
    return entries;
}

void DeclareOptions(QCommandLineParser& parser)
{
    // An empty ValueName declares a flag, which takes no value.
    for (const TOptionEntry& option : OptionTable())
        parser.addOption(QCommandLineOption(option.Names, option.Description, option.ValueName));
}

}  // namespace

QString BenchUsage()
{
    QCommandLineParser parser;
    DeclareOptions(parser);
    // The cut below drops everything through the first line break; without one, indexOf gives -1
    // and the whole text stays.
    QString options = parser.helpText();
    // Qt's usage line names the executable only once an application object exists.
    options = options.mid(options.indexOf(QLatin1Char('\n')) + 1);
    return QStringLiteral(
               "Usage: funkenreigen_bench [options]\n"
               "\n"
               "Draws each example through the program's own window and frame code, and the same\n"
               "primitives with bare OpenGL into a plain window of the same size, alternating\n"
               "between the two, and prints both side by side; then the simulation alone.\n"
               "%1")
        .arg(options);
}

std::variant<TBenchOptions, TBenchHelpRequest, TBenchUsageError>
ParseBenchArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    DeclareOptions(parser);
    // The parser skips the first entry as the program's name, so one is put in front. Unlike
    // process(), parse() reports failure instead of ending the program.
    if (!parser.parse(QStringList{QStringLiteral("funkenreigen_bench")} + arguments)) {
        // Letters after a single dash are read as separate short options, so "-foo" is reported as
        // "-f".
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString name = parser.unknownOptionNames().front();
            return TBenchUsageError{
                QStringLiteral("unknown option '%1%2'")
                    .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name)};
        }
        return TBenchUsageError{parser.errorText()};
    }
    // Help wins over stray arguments and bad values, but not over an unknown option, which has
    // already failed the parse.
    if (parser.isSet(QStringLiteral("help")))
        return TBenchHelpRequest{};
    if (!parser.positionalArguments().isEmpty())
        return TBenchUsageError{
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().front())};

    TBenchOptions options;
    for (const TOptionEntry& option : OptionTable()) {
        if (!option.Read || !parser.isSet(option.Names.back()))
            continue;
        // For an option given twice the parser returns the last value, so "--runs 3 --runs 5"
        // reads 5.
        const QString value = option.ValueName.isEmpty() ? QString()
                                                         : parser.value(option.Names.back());
        if (const auto error = option.Read(value, options))
            return TBenchUsageError{*error};
    }
    // Refusing the timing options first means no value the user gave is silently overwritten
    // below.
    if (options.CountInstructions) {
        for (const TOptionEntry& option : OptionTable())
            if (option.TimingOnly && parser.isSet(option.Names.back()))
                return TBenchUsageError{QStringLiteral("--%1 does not go with --instructions, "
                                                       "which sets its own batches")
                                            .arg(option.Names.back())};
        // An explicit --runs stands; otherwise 3 batches replace the default 7.
        if (!parser.isSet(QStringLiteral("runs")))
            options.Runs = InstructionRuns;
        options.Frames = InstructionFramesPerBatch;
        options.TickRuns = 0;
    }
    // optionNames lists repeats too, so giving --instruction-table twice is also refused.
    if (!options.InstructionDumps.isEmpty() && parser.optionNames().size() > 1)
        return TBenchUsageError{QStringLiteral("--instruction-table goes alone")};
    return options;
}

/*
 * Turns the command line into snapshot options, a request for help or a usage error, and builds
 * the usage text. One table, made on first use from the scene's inputs and the tool's own options,
 * serves the parser's declarations, the help and the reading of values. Parsing goes from syntax
 * to help, repeated options, values, the closing check of the scene's inputs and last the output
 * name, and stops at the first step that settles the result. FramePath then relies on the
 * four-character ending that parsing has insisted on.
 */
#include "tools/SnapshotOptions.h"

#include <functional>

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

// Reads one option's value into the options, or says what is wrong with it. A flag is read
// once, with an empty value, when it is given.
using TOptionReader =
    std::function<std::optional<QString>(const QString& value, TSnapshotOptions&)>;

struct TOptionEntry {
    // The last name is the one looked up and reported, so a long name stands after its short form:
    // h, then help.
    QStringList Names;
    QString ValueName;  // empty for a flag
    QString Description;
    bool Repeatable = false;
    // Empty for help, which is answered before any value is read; the reading loop skips an entry
    // without a reader.
    TOptionReader Read;
};

// One of the scene's inputs, read by the table both the tool and the browser edition read.
TOptionEntry SceneOption(const TSceneInput& input)
{
    // An input with an empty ValueName becomes a flag here, both for the parser and for the loop
    // that reads values.
    const QString name = QString::fromStdString(input.Name);
    return {{name},
            QString::fromStdString(input.ValueName),
            QString::fromStdString(input.Description),
            input.Repeatable,
            [name = input.Name](const QString& value,
                                TSnapshotOptions& options) -> std::optional<QString> {
                // Refusals about the scene's inputs pass through ToolWords, here and in
                // ParseSnapshotArguments; ReadSize and ReadScale word their own.
                if (const auto refusal = ReadSceneInput(name, value.toStdString(), options))
                    return QString::fromStdString(ToolWords(*refusal));
                return std::nullopt;
            }};
}

std::optional<QString> ReadSize(const QString& value, TSnapshotOptions& options)
{
    // 960x540 gives the groups 960 and 540. A sign, a space, a capital X or a missing side fails
    // the match, and then both sides come back empty.
    static const QRegularExpression sizePattern(QStringLiteral("^([0-9]+)x([0-9]+)$"));
    const auto match = sizePattern.match(value);
    const auto side = [&](int group) {
        return match.hasMatch()
                   ? ParseBoundedInt(match.captured(group).toStdString(), MinSide, MaxSide)
                   : std::nullopt;
    };
    // Both sides are read before either is stored, so a refused value leaves the options as they
    // were.
    const auto width = side(1);
    const auto height = side(2);
    if (!width || !height)
        return QStringLiteral("--size '%1' is not WxH with each side from %2 to %3 pixels (for "
                              "example 960x540)")
            .arg(value, QString::number(MinSide), QString::number(MaxSide));
    options.Width = *width;
    options.Height = *height;
    return std::nullopt;
}

std::optional<QString> ReadScale(const QString& value, TSnapshotOptions& options)
{
    // Plain decimals only: no sign, exponent, "inf" or "nan", and a dot whatever the locale.
    static const QRegularExpression scalePattern(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,6})?$"));
    bool ok = false;
    const double scale = scalePattern.match(value).hasMatch() ? value.toDouble(&ok) : 0.0;
    if (!ok || scale < MinScale || scale > MaxScale)
        return QStringLiteral("--scale '%1' is not a number from %2 to %3 (for example 1.5)")
            .arg(value, QString::number(MinScale), QString::number(MaxScale));
    options.Scale = scale;
    return std::nullopt;
}

// Every option in the order --help lists them. --frames is read apart: it gives the ticks of
// the steps that name none, wherever it stands.
const std::vector<TOptionEntry>& OptionTable()
{
    // Built once and not changed afterwards. ParseSnapshotArguments keeps pointers to the entries,
    // which a later insertion could leave dangling.
    static const std::vector<TOptionEntry> entries = [] {
        // The picture's size and scale are the tool's own; --help names them after --frames.
        const std::vector<TOptionEntry> pictureOptions = {
            {{QStringLiteral("size")},
             QStringLiteral("WxH"),
             QStringLiteral("Scene size in device pixels, each side %1 to %2 (default 960x540).")
                 .arg(MinSide)
                 .arg(MaxSide),
             false,
             ReadSize},
            {{QStringLiteral("scale")},
             QStringLiteral("F"),
             QStringLiteral("Device pixel ratio, %1 to %2: the scene as on a screen scaled by F, "
                            "so --size 1920x1080 --scale 2 is the 960x540 scene enlarged "
                            "(default 1, whatever the desktop's own scale). At a fractional F "
                            "not every size can be had; the tool then says so.")
                 .arg(MinScale)
                 .arg(MaxScale),
             false,
             ReadScale},
        };
        std::vector<TOptionEntry> made;
        for (const TSceneInput& input : SceneInputTable()) {
            made.push_back(SceneOption(input));
            // The place is found by name: if no scene input were called frames, --size and --scale
            // would not be declared at all.
            if (input.Name == "frames")
                made.insert(made.end(), pictureOptions.begin(), pictureOptions.end());
        }
        made.push_back(
            {{QStringLiteral("fire-depth-writes")},
             QString(),
             QStringLiteral("Draws the flame's discs writing depth, as the program never draws "
                            "them: a picture of how they would then hide one another (no user "
                            "can do this)."),
             false,
             [](const QString&, TSnapshotOptions& o) -> std::optional<QString> {
                 o.FireDepthWrites = true;
                 return std::nullopt;
             }});
        made.push_back(
            {{QStringLiteral("overwrite")},
             QString(),
             QStringLiteral("Replace OUT.png if it exists; without it an existing file is refused "
                            "and left as it is."),
             false,
             [](const QString&, TSnapshotOptions& o) -> std::optional<QString> {
                 o.Overwrite = true;
                 return std::nullopt;
             }});
        made.push_back(
            {{QStringLiteral("all-frames")},
             QString(),
             QStringLiteral("Write every frame, numbered: OUT-00001.png, OUT-00002.png, ..."),
             false,
             [](const QString&, TSnapshotOptions& o) -> std::optional<QString> {
                 o.AllFrames = true;
                 return std::nullopt;
             }});
        made.push_back(
            {{QStringLiteral("debug-groups")},
             QString(),
             QStringLiteral("Name each frame's stages, texts and particles with GL_KHR_debug "
                            "debug groups (glPushDebugGroup, glPopDebugGroup), which a tracer's "
                            "viewer such as qapitrace shows as a tree. The picture is the same."),
             false,
             [](const QString&, TSnapshotOptions& o) -> std::optional<QString> {
                 o.DebugGroups = true;
                 return std::nullopt;
             }});
        made.push_back({{QStringLiteral("h"), QStringLiteral("help")},
                        QString(),
                        QStringLiteral("Show this text."),
                        false,
                        {}});
        return made;
    }();
    return entries;
}

void DeclareOptions(QCommandLineParser& parser)
{
    // Qt takes an option with an empty value name as one without a value, so ValueName alone
    // decides whether an argument is expected after it.
    for (const TOptionEntry& option : OptionTable())
        parser.addOption(QCommandLineOption(option.Names, option.Description, option.ValueName));
    parser.addPositionalArgument(QStringLiteral("OUT.png"),
                                 QStringLiteral("The picture to write."));
}

}  // namespace

QString SnapshotUsage()
{
    QCommandLineParser parser;
    DeclareOptions(parser);
    // The first line is cut off below, and the usage written out here takes its place; Qt's lists
    // of options and arguments go in at %1. Were there no newline, indexOf would give -1 and
    // mid(0) would keep the whole text.
    QString options = parser.helpText();
    // Qt's usage line names the executable only once an application object exists.
    options = options.mid(options.indexOf(QLatin1Char('\n')) + 1);
    return QStringLiteral(
               "Usage: funkenreigen-snapshot --example NAME[:TICKS] [--example NAME[:TICKS]...]\n"
               "                             [options] OUT.png\n"
               "\n"
               "Runs Funkenreigen's window for the given timer ticks, in a scene of exactly\n"
               "W x H device pixels at the device pixel ratio F, with the program's random\n"
               "source seeded by S, and writes the last frame to OUT.png. The panels' inputs\n"
               "are set before the first menu command, as a user sets them; each example is\n"
               "then chosen from the menu in turn. On one machine the same arguments give the\n"
               "same picture.\n"
               "%1"
               "\n"
               "Example: the fireworks for 5 ticks, then the fountain for 20, with big sparks:\n"
               "  funkenreigen-snapshot --example fireworks:5 --example fountain:20 \\\n"
               "                        --spark-size 6 --press 200,100 out.png\n"
               "\n"
               "Needs an X display; without one run it under xvfb-run, for example\n"
               "  xvfb-run -a -s \"-screen 0 1920x1080x24\" funkenreigen-snapshot ...\n"
               "Exit status: 0 written, 1 rendering or writing failed, 2 bad arguments.\n")
        .arg(options);
}

std::variant<TSnapshotOptions, THelpRequest, TUsageError>
ParseSnapshotArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    DeclareOptions(parser);
    // parse, unlike process, neither prints nor exits, so the caller decides what to do with a
    // mistake. It takes the first item for the program's name, which is why one is put in front;
    // the arguments passed in must not carry their own.
    if (!parser.parse(QStringList{QStringLiteral("funkenreigen-snapshot")} + arguments)) {
        // An unknown option gets the wording used for scene inputs; other syntax errors, such as a
        // missing value, keep Qt's text.
        if (!parser.unknownOptionNames().isEmpty())
            return TUsageError{QString::fromStdString(
                ToolWords(UnknownInputRefusal(parser.unknownOptionNames().front().toStdString())))};
        return TUsageError{parser.errorText()};
    }
    // Tested before repeats, values and the output name, so --help is answered even when those are
    // wrong, but not when the syntax itself failed above.
    if (parser.isSet(QStringLiteral("help")))
        return THelpRequest{};

    // A later value would silently win; two values are more likely a mistake than a wish.
    const QStringList given = parser.optionNames();
    // optionNames lists a name once for each time it was given, so --size 960x540 --size 800x600
    // counts 2 and is refused. Counting the last name alone is enough: only help has a second one,
    // and it has been answered by now.
    for (const TOptionEntry& option : OptionTable()) {
        if (!option.Repeatable && given.count(option.Names.back()) > 1)
            return TUsageError{QString::fromStdString(
                ToolWords(GivenTwiceRefusal(option.Names.back().toStdString())))};
    }

    // --frames is read first, wherever it stands: its refusal comes before the others'.
    std::vector<const TOptionEntry*> readingOrder;
    // The others keep the table's order, not the command line's. Of several bad values, the one
    // whose option comes first in the table is therefore reported.
    for (const TOptionEntry& option : OptionTable()) {
        if (option.Names.back() == QLatin1String("frames"))
            readingOrder.insert(readingOrder.begin(), &option);
        else
            readingOrder.push_back(&option);
    }
    TSnapshotOptions options;
    for (const TOptionEntry* option : readingOrder) {
        if (!option->Read || !parser.isSet(option->Names.back()))
            continue;
        // The parser holds no values for a flag, and with an empty list the loop below would never
        // call its reader. A repeatable option's values come in the order they were given.
        const QStringList values = option->ValueName.isEmpty()
                                       ? QStringList{QString()}
                                       : parser.values(option->Names.back());
        for (const QString& value : values) {
            if (const auto error = option->Read(value, options))
                return TUsageError{*error};
        }
    }
    // Has to follow the loop, because it is passed the size that --size may have changed. It
    // precedes the output name, so its refusal is reported ahead of a missing OUT.png.
    if (const auto error = FinishSceneInputs(options, true,
                                             TSceneSize{options.Width, options.Height}))
        return TUsageError{QString::fromStdString(ToolWords(*error))};

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return TUsageError{QStringLiteral("the output file (OUT.png) is missing")};
    if (positional.size() > 1)
        return TUsageError{QStringLiteral("only one output file may be given, not %1: %2")
                               .arg(positional.size())
                               .arg(positional.join(QLatin1Char(' ')))};
    options.OutputPath = positional.front();
    // An empty argument, as from quotes around an unset shell variable, still counts as one
    // positional and passes the two checks above.
    if (options.OutputPath.isEmpty())
        return TUsageError{QStringLiteral("the output file name is empty")};
    // The picture is always PNG; another suffix would give a file whose name lies about it.
    if (!options.OutputPath.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return TUsageError{
            QStringLiteral("the output file '%1' must end in .png").arg(options.OutputPath)};
    return options;
}

QString FramePath(const QString& outputPath, int frame)
{
    // The width given to arg below is a minimum, not a limit: frame 100000 would get six digits
    // and no longer sort by name among the others.
    static_assert(MaxFrames <= 99999, "frame numbers have five digits");
    // sizeof counts the terminating zero, hence the 1 taken off. For out.png, 7 characters less 4
    // gives 3, and frame 7 becomes out-00007.png. The ending is copied from the path, so Out.PNG
    // keeps its capitals; a path without a four-character ending would be split in the wrong
    // place.
    const qsizetype suffix = outputPath.size() - qsizetype(sizeof(".png") - 1);
    return QStringLiteral("%1-%2%3")
        .arg(outputPath.left(suffix))
        .arg(frame, 5, 10, QLatin1Char('0'))
        .arg(outputPath.mid(suffix));
}

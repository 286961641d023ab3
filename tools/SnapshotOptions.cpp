#include "tools/SnapshotOptions.h"

#include <functional>
#include <limits>

#include <QCommandLineParser>
#include <QRegularExpression>

#include "scene/ColourSchemes.h"
#include "scene/Fire.h"

namespace {

constexpr int MaxDecimalDigitsForInt = 9;  // below 2^31 whatever the digits

// Reads one option's value into the options, or says what is wrong with it. A flag is read
// once, with an empty value, when it is given.
using TOptionReader =
    std::function<std::optional<QString>(const QString& value, TSnapshotOptions&)>;

struct TOptionEntry {
    QStringList Names;
    QString ValueName;  // empty for a flag
    QString Description;
    bool Repeatable = false;
    TOptionReader Read;
};

std::optional<int> ParseBoundedInt(const QString& text, int least, int most)
{
    static const QRegularExpression digits(
        QStringLiteral("^[0-9]{1,%1}$").arg(MaxDecimalDigitsForInt));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value < least || value > most)
        return std::nullopt;
    return value;
}

// Any value a spin edit holds, written as a user types it.
std::optional<std::int32_t> ParseInt32(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,10}$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

const QStringList ExampleNames = {QStringLiteral("none"), QStringLiteral("fountain"),
                                  QStringLiteral("fire"), QStringLiteral("fireworks")};
const QStringList MotionAxisNames = {QStringLiteral("none"), QStringLiteral("x"),
                                     QStringLiteral("y"), QStringLiteral("z"),
                                     QStringLiteral("all")};
const QStringList ProjectionNames = {QStringLiteral("perspective"), QStringLiteral("parallel")};
const QStringList ViewpointNames = {QStringLiteral("front"), QStringLiteral("front-right"),
                                    QStringLiteral("front-top"), QStringLiteral("front-right-top")};
const QStringList SwitchNames = {QStringLiteral("off"), QStringLiteral("on")};

// The schemes' names and the panel's captions for them, both in the panel's order, so that a
// scheme's index is its button's row.
QStringList ColourSchemeColumn(const char* TColourSchemeChoice::*column)
{
    QStringList texts;
    for (const TColourSchemeChoice& choice : ColourSchemeChoices)
        texts.append(QString::fromUtf8(choice.*column));
    return texts;
}

// An option whose value is one of a few words, stored as the word's index.
TOptionEntry ChoiceOption(const QString& name, const QString& valueName, const QStringList& choices,
                          const QString& description,
                          const std::function<void(TSnapshotOptions&, int)>& store)
{
    return {{name},
            valueName,
            QStringLiteral("%1 One of: %2.").arg(description, choices.join(QStringLiteral(", "))),
            false,
            [name, choices, store](const QString& value,
                                   TSnapshotOptions& options) -> std::optional<QString> {
                const int index = static_cast<int>(choices.indexOf(value));
                if (index < 0)
                    return QStringLiteral("--%1 '%2' is not one of %3")
                        .arg(name, value, choices.join(QStringLiteral(", ")));
                store(options, index);
                return std::nullopt;
            }};
}

TOptionEntry SwitchOption(const QString& name, const QString& description,
                          std::optional<bool> TSnapshotInputs::*field)
{
    return ChoiceOption(
        name, QStringLiteral("on|off"), SwitchNames, description,
        [field](TSnapshotOptions& options, int index) { options.Inputs.*field = index == 1; });
}

// A spin edit's value.
TOptionEntry NumberOption(const QString& name, const QString& description,
                          std::optional<std::int32_t> TSnapshotInputs::*field)
{
    return {
        {name},
        QStringLiteral("N"),
        description,
        false,
        [name, field](const QString& value, TSnapshotOptions& options) -> std::optional<QString> {
            const auto number = ParseInt32(value);
            if (!number)
                return QStringLiteral("--%1 '%2' is not a whole number from %3 to %4")
                    .arg(name, value)
                    .arg(std::numeric_limits<std::int32_t>::min())
                    .arg(std::numeric_limits<std::int32_t>::max());
            options.Inputs.*field = *number;
            return std::nullopt;
        }};
}

std::optional<QString> ReadStep(const QString& value, TSnapshotOptions& options)
{
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    const QString name = colon < 0 ? value : value.left(colon);
    const int index = static_cast<int>(ExampleNames.indexOf(name));
    if (index < 0)
        return QStringLiteral("unknown example '%1': choose %2")
            .arg(name, ExampleNames.join(QStringLiteral(", ")));
    TSnapshotStep step{static_cast<TSnapshotExample>(index), 0};
    if (colon >= 0) {
        const auto ticks = ParseBoundedInt(value.mid(colon + 1), 1, MaxFrames);
        if (!ticks)
            return QStringLiteral("--example '%1': the ticks are not a whole number from 1 to %2")
                .arg(value)
                .arg(MaxFrames);
        step.Ticks = *ticks;
    }
    // The menu has no command that goes back to the bare scene.
    if (step.Example == TSnapshotExample::None && !options.Steps.empty())
        return QStringLiteral(
            "--example none can only come first: no menu command leads back to it");
    options.Steps.push_back(step);
    return std::nullopt;
}

std::optional<QString> ReadPress(const QString& value, TSnapshotOptions& options)
{
    static const QRegularExpression pressPattern(
        QStringLiteral("^([0-9]{1,9}),([0-9]{1,9})(?:@([0-9]{1,9}))?$"));
    const auto match = pressPattern.match(value);
    if (!match.hasMatch())
        return QStringLiteral("--press '%1' is not X,Y or X,Y@TICKS (for example 120,80@5)")
            .arg(value);
    options.Presses.push_back({match.captured(1).toInt(), match.captured(2).toInt(),
                               match.hasCaptured(3) ? match.captured(3).toInt() : 0});
    return std::nullopt;
}

std::optional<QString> ReadSize(const QString& value, TSnapshotOptions& options)
{
    static const QRegularExpression sizePattern(QStringLiteral("^([0-9]+)x([0-9]+)$"));
    const auto match = sizePattern.match(value);
    const auto width = match.hasMatch() ? ParseBoundedInt(match.captured(1), MinSide, MaxSide)
                                        : std::nullopt;
    const auto height = match.hasMatch() ? ParseBoundedInt(match.captured(2), MinSide, MaxSide)
                                         : std::nullopt;
    if (!width || !height)
        return QStringLiteral("--size '%1' is not WxH with each side from %2 to %3 pixels (for "
                              "example 960x540)")
            .arg(value)
            .arg(MinSide)
            .arg(MaxSide);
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
            .arg(value)
            .arg(MinScale)
            .arg(MaxScale);
    options.Scale = scale;
    return std::nullopt;
}

std::optional<QString> ReadFireDiscs(const QString& value, TSnapshotOptions& options)
{
    const auto discs = ParseBoundedInt(value, 1, FireParticleCount);
    if (!discs)
        return QStringLiteral("--fire-discs '%1' is not a whole number from 1 to %2")
            .arg(value)
            .arg(FireParticleCount);
    options.FireDiscs = discs;
    return std::nullopt;
}

std::optional<QString> ReadSeed(const QString& value, TSnapshotOptions& options)
{
    static const QRegularExpression seedPattern(QStringLiteral("^[0-9]{1,20}$"));
    bool ok = false;
    const qulonglong seed = seedPattern.match(value).hasMatch() ? value.toULongLong(&ok) : 0;
    if (!ok)
        return QStringLiteral("--seed '%1' is not a whole number from 0 to %2")
            .arg(value)
            .arg(std::numeric_limits<std::uint64_t>::max());
    options.Seed = seed;
    return std::nullopt;
}

// Every option in the order --help lists them. --frames is read apart: it gives the ticks of
// the steps that name none, wherever it stands.
const std::vector<TOptionEntry>& OptionTable()
{
    static const std::vector<TOptionEntry> entries = {
        {{QStringLiteral("example")},
         QStringLiteral("NAME[:TICKS]"),
         QStringLiteral("Chooses an example from the menu (%1) and runs it for TICKS timer "
                        "ticks (default: --frames). Given again, the menu switches to the next "
                        "example, as a user switches; none, the scene before any menu command, "
                        "can only come first. Required.")
             .arg(ExampleNames.join(QStringLiteral(", "))),
         true,
         ReadStep},
        {{QStringLiteral("frames")},
         QStringLiteral("N"),
         QStringLiteral("Ticks of an example given without TICKS, 1 to %1 (default %2).")
             .arg(MaxFrames)
             .arg(DefaultFrames),
         false,
         {}},
        {{QStringLiteral("size")},
         QStringLiteral("WxH"),
         QStringLiteral("Scene size in device pixels, each side %1 to %2 (default 960x540).")
             .arg(MinSide)
             .arg(MaxSide),
         false,
         ReadSize},
        {{QStringLiteral("scale")},
         QStringLiteral("F"),
         QStringLiteral("Device pixel ratio, %1 to %2: the scene as on a screen scaled by F, so "
                        "--size 1920x1080 --scale 2 is the 960x540 scene enlarged (default 1, "
                        "whatever the desktop's own scale). At a fractional F not every size can "
                        "be had; the tool then says so.")
             .arg(MinScale)
             .arg(MaxScale),
         false,
         ReadScale},
        {{QStringLiteral("seed")},
         QStringLiteral("S"),
         QStringLiteral("Unsigned 64-bit seed of the program's random source (default 1)."),
         false,
         ReadSeed},
        ChoiceOption(QStringLiteral("projection"), QStringLiteral("KIND"), ProjectionNames,
                     QStringLiteral("Projektionsart (default perspective)."),
                     [](TSnapshotOptions& o, int i) { o.Inputs.Projection = i; }),
        ChoiceOption(QStringLiteral("viewpoint"), QStringLiteral("VIEW"), ViewpointNames,
                     QStringLiteral("Blickpunkt: from the front, front right, front above, front "
                                    "right above (default front)."),
                     [](TSnapshotOptions& o, int i) { o.Inputs.Viewpoint = i; }),
        SwitchOption(QStringLiteral("axes"), QStringLiteral("Koordinatenachsen (default off)."),
                     &TSnapshotInputs::Axes),
        SwitchOption(QStringLiteral("motion"), QStringLiteral("Bewegung aus / ein (default on)."),
                     &TSnapshotInputs::Motion),
        ChoiceOption(QStringLiteral("motion-axis"), QStringLiteral("AXIS"), MotionAxisNames,
                     QStringLiteral("Bewegungen: the axis the scene turns about (default none)."),
                     [](TSnapshotOptions& o, int i) { o.Inputs.MotionAxis = i; }),
        NumberOption(QStringLiteral("speed"),
                     QStringLiteral("Geschwindigkeit, degrees a tick (default 1)."),
                     &TSnapshotInputs::Speed),
        NumberOption(QStringLiteral("value1"),
                     QStringLiteral(
                         "Value1, typed in after each menu command, which clears it (default 0)."),
                     &TSnapshotInputs::Value1),
        NumberOption(QStringLiteral("value2"),
                     QStringLiteral(
                         "Value2, typed in after each menu command, which clears it (default 0)."),
                     &TSnapshotInputs::Value2),
        NumberOption(QStringLiteral("spark-count"), QStringLiteral("Partikelzahl (default 100)."),
                     &TSnapshotInputs::SparkCount),
        NumberOption(QStringLiteral("spark-size"), QStringLiteral("Partikelgröße (default 3)."),
                     &TSnapshotInputs::SparkSize),
        NumberOption(QStringLiteral("flight-range"), QStringLiteral("Flugbereich (default 40)."),
                     &TSnapshotInputs::FlightRange),
        NumberOption(QStringLiteral("flight-speed"),
                     QStringLiteral("Fluggeschwindigkeit (default 15)."),
                     &TSnapshotInputs::FlightSpeed),
        ChoiceOption(
            QStringLiteral("colours"), QStringLiteral("SCHEME"),
            ColourSchemeColumn(&TColourSchemeChoice::OptionName),
            QStringLiteral("Farbwahl: %1 (default fire).")
                .arg(ColourSchemeColumn(&TColourSchemeChoice::Caption).join(QStringLiteral(", "))),
            [](TSnapshotOptions& o, int i) { o.Inputs.ColourScheme = i; }),
        {{QStringLiteral("press")},
         QStringLiteral("X,Y[@TICKS]"),
         QStringLiteral("A left mouse press on scene pixel X,Y (from the top left) once TICKS "
                        "ticks have run in all (default 0: before the first), after the menu "
                        "command due then. May be given again."),
         true,
         ReadPress},
        {{QStringLiteral("fire-discs")},
         QStringLiteral("N"),
         QStringLiteral("Keeps only the first N of the flame's %1 discs, 1 to %1 (a picture of "
                        "how their light adds up; no user can do this).")
             .arg(FireParticleCount),
         false,
         ReadFireDiscs},
        {{QStringLiteral("overwrite")},
         QString(),
         QStringLiteral("Replace OUT.png if it exists; without it an existing file is refused and "
                        "left as it is."),
         false,
         [](const QString&, TSnapshotOptions& o) -> std::optional<QString> {
             o.Overwrite = true;
             return std::nullopt;
         }},
        {{QStringLiteral("all-frames")},
         QString(),
         QStringLiteral("Write every frame, numbered: OUT-00001.png, OUT-00002.png, ..."),
         false,
         [](const QString&, TSnapshotOptions& o) -> std::optional<QString> {
             o.AllFrames = true;
             return std::nullopt;
         }},
        {{QStringLiteral("h"), QStringLiteral("help")},
         QString(),
         QStringLiteral("Show this text."),
         false,
         {}},
    };
    return entries;
}

void DeclareOptions(QCommandLineParser& parser)
{
    for (const TOptionEntry& option : OptionTable())
        parser.addOption(QCommandLineOption(option.Names, option.Description, option.ValueName));
    parser.addPositionalArgument(QStringLiteral("OUT.png"),
                                 QStringLiteral("The picture to write."));
}

QString Dashed(const QString& name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Checks that need every option read: the presses against the scene and the ticks.
std::optional<QString> CheckPresses(const TSnapshotOptions& options)
{
    const int total = options.TotalTicks();
    for (const TSnapshotPress& press : options.Presses) {
        if (press.X >= options.Width || press.Y >= options.Height)
            return QStringLiteral("--press %1,%2 lies outside the %3x%4 scene")
                .arg(press.X)
                .arg(press.Y)
                .arg(options.Width)
                .arg(options.Height);
        if (press.AfterTicks >= total)
            return QStringLiteral("--press %1,%2@%3 comes after the last tick (%4 in all); "
                                  "it would not be seen")
                .arg(press.X)
                .arg(press.Y)
                .arg(press.AfterTicks)
                .arg(total);
    }
    return std::nullopt;
}

}  // namespace

int TSnapshotOptions::TotalTicks() const
{
    int total = 0;
    for (const TSnapshotStep& step : Steps)
        total += step.Ticks;
    return total;
}

QString SnapshotUsage()
{
    QCommandLineParser parser;
    DeclareOptions(parser);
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
    if (!parser.parse(QStringList{QStringLiteral("funkenreigen-snapshot")} + arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
            return TUsageError{QStringLiteral("unknown option '%1'")
                                   .arg(Dashed(parser.unknownOptionNames().front()))};
        return TUsageError{parser.errorText()};
    }
    if (parser.isSet(QStringLiteral("help")))
        return THelpRequest{};

    // A later value would silently win; two values are more likely a mistake than a wish.
    const QStringList given = parser.optionNames();
    for (const TOptionEntry& option : OptionTable()) {
        if (!option.Repeatable && given.count(option.Names.back()) > 1)
            return TUsageError{
                QStringLiteral("--%1 is given more than once").arg(option.Names.back())};
    }

    TSnapshotOptions options;
    int defaultTicks = DefaultFrames;
    if (parser.isSet(QStringLiteral("frames"))) {
        const QString value = parser.value(QStringLiteral("frames"));
        const auto frames = ParseBoundedInt(value, 1, MaxFrames);
        if (!frames)
            return TUsageError{QStringLiteral("--frames '%1' is not a whole number from 1 to %2")
                                   .arg(value)
                                   .arg(MaxFrames)};
        defaultTicks = *frames;
    }
    for (const TOptionEntry& option : OptionTable()) {
        if (!option.Read || !parser.isSet(option.Names.back()))
            continue;
        const QStringList values = option.ValueName.isEmpty() ? QStringList{QString()}
                                                              : parser.values(option.Names.back());
        for (const QString& value : values) {
            if (const auto error = option.Read(value, options))
                return TUsageError{*error};
        }
    }
    if (options.Steps.empty())
        return TUsageError{QStringLiteral("--example is missing: choose %1")
                               .arg(ExampleNames.join(QStringLiteral(", ")))};
    for (TSnapshotStep& step : options.Steps) {
        if (step.Ticks == 0)
            step.Ticks = defaultTicks;
    }
    if (options.TotalTicks() > MaxFrames)
        return TUsageError{QStringLiteral("%1 ticks in all; at most %2 are run")
                               .arg(options.TotalTicks())
                               .arg(MaxFrames)};
    if (const auto error = CheckPresses(options))
        return TUsageError{*error};

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return TUsageError{QStringLiteral("the output file (OUT.png) is missing")};
    if (positional.size() > 1)
        return TUsageError{QStringLiteral("only one output file may be given, not %1: %2")
                               .arg(positional.size())
                               .arg(positional.join(QLatin1Char(' ')))};
    options.OutputPath = positional.front();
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
    static_assert(MaxFrames <= 99999, "frame numbers have five digits");
    const qsizetype suffix = outputPath.size() - qsizetype(sizeof(".png") - 1);
    return QStringLiteral("%1-%2%3")
        .arg(outputPath.left(suffix))
        .arg(frame, 5, 10, QLatin1Char('0'))
        .arg(outputPath.mid(suffix));
}

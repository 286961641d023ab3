#include "tools/SnapshotOptions.h"

#include <limits>
#include <map>
#include <optional>
#include <set>

#include <QRegularExpression>

namespace {

constexpr int MaxDecimalDigitsForInt = 9;  // below 2^31 whatever the digits

std::optional<int> ParseBoundedInt(const QString& text, int least, int most)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,%1}$").arg(MaxDecimalDigitsForInt));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value < least || value > most)
        return std::nullopt;
    return value;
}

std::optional<TSnapshotExample> ParseExample(const QString& text)
{
    if (text == QLatin1String("fountain"))
        return TSnapshotExample::Fountain;
    if (text == QLatin1String("fire"))
        return TSnapshotExample::Fire;
    if (text == QLatin1String("fireworks"))
        return TSnapshotExample::Fireworks;
    return std::nullopt;
}

} // namespace

QString SnapshotUsage()
{
    return QStringLiteral(
               "Usage: funkenreigen-snapshot --example fountain|fire|fireworks [--frames N]\n"
               "                             [--size WxH] [--seed S] [--overwrite] [--all-frames]\n"
               "                             OUT.png\n"
               "\n"
               "Runs one of Funkenreigen's examples for N timer ticks in a window whose scene is\n"
               "exactly W x H pixels, with the program's random source seeded by S, and writes the\n"
               "last frame to OUT.png. On one machine the same arguments give the same picture.\n"
               "\n"
               "  --example NAME  fountain, fire or fireworks (required)\n"
               "  --frames N      ticks to run, 1 to %1 (default 60)\n"
               "  --size WxH      scene size in pixels, each side %2 to %3 (default 960x540)\n"
               "  --seed S        unsigned 64-bit seed (default 1)\n"
               "  --overwrite     replace OUT.png if it exists; without it an existing file is\n"
               "                  refused and left as it is\n"
               "  --all-frames    write every frame, numbered: OUT-00001.png, OUT-00002.png, ...\n"
               "  -h, --help      show this text\n"
               "\n"
               "Needs an X display; without one run it under xvfb-run, for example\n"
               "  xvfb-run -a -s \"-screen 0 1920x1080x24\" funkenreigen-snapshot ...\n"
               "Exit status: 0 written, 1 rendering or writing failed, 2 bad arguments.\n")
        .arg(MaxFrames)
        .arg(MinSide)
        .arg(MaxSide);
}

std::variant<TSnapshotOptions, THelpRequest, TUsageError> ParseSnapshotArguments(
    const QStringList& arguments)
{
    const auto error = [](const QString& message) { return TUsageError{message}; };

    TSnapshotOptions options;
    bool exampleGiven = false;
    std::set<QString> seen;
    QStringList positional;
    bool optionsEnded = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            positional.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help"))
            return THelpRequest{};

        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        std::optional<QString> attached;
        if (equals >= 0)
            attached = argument.mid(equals + 1);

        static const std::map<QString, bool TSnapshotOptions::*> switches = {
            {QStringLiteral("--overwrite"), &TSnapshotOptions::Overwrite},
            {QStringLiteral("--all-frames"), &TSnapshotOptions::AllFrames}};
        if (const auto found = switches.find(name); found != switches.end()) {
            if (attached)
                return error(QStringLiteral("%1 takes no value").arg(name));
            if (!seen.insert(name).second)
                return error(QStringLiteral("%1 is given more than once").arg(name));
            options.*(found->second) = true;
            continue;
        }

        static const std::set<QString> valued = {
            QStringLiteral("--example"), QStringLiteral("--frames"), QStringLiteral("--size"),
            QStringLiteral("--seed")};
        if (!valued.contains(name))
            return error(QStringLiteral("unknown option '%1'").arg(name));
        // A later value would silently win; two values are more likely a mistake than a wish.
        if (!seen.insert(name).second)
            return error(QStringLiteral("%1 is given more than once").arg(name));
        QString value;
        if (attached) {
            value = *attached;
        } else {
            if (i + 1 >= arguments.size())
                return error(QStringLiteral("%1 needs a value").arg(name));
            value = arguments[++i];
        }

        if (name == QLatin1String("--example")) {
            const auto example = ParseExample(value);
            if (!example)
                return error(QStringLiteral("unknown example '%1': choose fountain, fire or fireworks")
                                 .arg(value));
            options.Example = *example;
            exampleGiven = true;
        } else if (name == QLatin1String("--frames")) {
            const auto frames = ParseBoundedInt(value, 1, MaxFrames);
            if (!frames)
                return error(QStringLiteral("--frames '%1' is not a whole number from 1 to %2")
                                 .arg(value)
                                 .arg(MaxFrames));
            options.Frames = *frames;
        } else if (name == QLatin1String("--size")) {
            static const QRegularExpression sizePattern(QStringLiteral("^([0-9]+)x([0-9]+)$"));
            const auto match = sizePattern.match(value);
            const auto width = match.hasMatch() ? ParseBoundedInt(match.captured(1), MinSide, MaxSide)
                                                : std::nullopt;
            const auto height = match.hasMatch() ? ParseBoundedInt(match.captured(2), MinSide, MaxSide)
                                                 : std::nullopt;
            if (!width || !height)
                return error(QStringLiteral("--size '%1' is not WxH with each side from %2 to %3 "
                                            "pixels (for example 960x540)")
                                 .arg(value)
                                 .arg(MinSide)
                                 .arg(MaxSide));
            options.Width = *width;
            options.Height = *height;
        } else {
            static const QRegularExpression seedPattern(QStringLiteral("^[0-9]{1,20}$"));
            bool ok = false;
            const qulonglong seed = seedPattern.match(value).hasMatch() ? value.toULongLong(&ok) : 0;
            if (!ok)
                return error(QStringLiteral("--seed '%1' is not a whole number from 0 to %2")
                                 .arg(value)
                                 .arg(std::numeric_limits<std::uint64_t>::max()));
            options.Seed = seed;
        }
    }

    if (!exampleGiven)
        return error(QStringLiteral("--example is missing: choose fountain, fire or fireworks"));
    if (positional.isEmpty())
        return error(QStringLiteral("the output file (OUT.png) is missing"));
    if (positional.size() > 1)
        return error(QStringLiteral("only one output file may be given, not %1: %2")
                         .arg(positional.size())
                         .arg(positional.join(QLatin1Char(' '))));
    options.OutputPath = positional.front();
    if (options.OutputPath.isEmpty())
        return error(QStringLiteral("the output file name is empty"));
    // The picture is always PNG; another suffix would give a file whose name lies about it.
    if (!options.OutputPath.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return error(QStringLiteral("the output file '%1' must end in .png").arg(options.OutputPath));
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

// The scene's inputs read from the picture tool's arguments and from the page's address: one
// table, so the same text is taken alike or refused in the same words.
#include <variant>

#include <QRegularExpression>
#include <QUrl>
#include <QTest>

#include "tools/SnapshotOptions.h"
#include "web/Address.h"

namespace {

// The outcome of one reading of the tool's arguments. An empty Refusal doubles as the sign that
// they were taken, so a test looks at it first and at the inputs only after that.
struct TToolRead {
    QString Refusal;  // empty when the arguments are taken
    // Typed as the scene's inputs, not as the tool's whole options, so that it can be compared
    // with == to what the address gave. It stays default-made beside a refusal.
    TSceneInputs Inputs;
};

// Turns the parser's variant into one flat result: an error gives its message, options give the
// scene's inputs, and what remains is reported as "(help)". That text equals none of the refusals
// written in the tables, so a row that ended there by accident fails its comparison and shows why.
TToolRead ReadTool(const QStringList& arguments)
{
    // The picture's path is appended here, after the arguments under test, so that a row needs to
    // hold only the inputs themselves.
    const auto parsed = ParseSnapshotArguments(arguments + QStringList{QStringLiteral("out.png")});
    // get_if gives a null pointer when the variant holds another alternative, so the outcomes can
    // be tried one after the other without an exception.
    if (const auto* error = std::get_if<TUsageError>(&parsed))
        return {error->Message, {}};
    // Initialising the TSceneInputs member from the options keeps the scene's part alone; what
    // belongs to the tool, such as the picture's path, has no place in the comparison.
    if (const auto* options = std::get_if<TSnapshotOptions>(&parsed))
        return {QString(), *options};
    return {QStringLiteral("(help)"), {}};
}

// The address's counterpart of TToolRead. Beside a refusal the inputs are whatever the reader left
// in them, so they count only when Refusal is empty.
struct TAddressRead {
    QString Refusal;
    TSceneInputs Inputs;
};

// Reads a query and puts a refusal into the tool's wording. The reader returns the fault as a
// value and ToolWords makes the sentence from it, which is what lets a test compare both readers'
// refusals letter for letter. The page's wording of the same value comes from PageWords.
TAddressRead ReadAddress(const QString& query)
{
    // Fresh inputs for each call, so that nothing read from an earlier query can make two results
    // equal.
    TAddressRead read;
    if (const auto refusal = ReadAddressInputs(query.toStdString(), read.Inputs))
        read.Refusal = QString::fromStdString(ToolWords(*refusal));
    return read;
}

}  // namespace

// Qt Test runs each test slot once for every row its _data slot adds. Four of the tests send the
// same inputs through ReadTool and ReadAddress and compare the two; answersTheAddress and
// pageWordsAreGerman look at the address's side alone, at the JSON and at the German words. A new
// input should get rows in both groups.
class TestSceneInputs : public QObject {
    Q_OBJECT

private slots:
    // Each row is one input given as the tool's option --NAME VALUE and as the address's
    // NAME=VALUE, beside the fire (example=fire) unless it is the example itself.
    void readsAsTheToolReads_data()
    {
        // QFETCH finds a column by its name and type, so these must agree with the test's own
        // fetches, and each row must stream its values in this order.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");  // empty: taken

        // The end shared by the refusals of whole numbers. A row puts the option and the quoted
        // value before it, so "x" given to speed is expected as --speed 'x' is not a whole number
        // from -2147483648 to 2147483647.
        const QString int32 = QStringLiteral(
            "is not a whole number from -2147483648 to 2147483647");
        QTest::newRow("speed in words") << "speed"
                                        << "x"
                                        << "--speed 'x' " + int32;
        // A plus sign is refused even before digits. On the address's side it travels as %2B; a
        // bare plus would arrive as a space and test something else.
        QTest::newRow("value1 with a plus") << "value1"
                                            << "+5"
                                            << "--value1 '+5' " + int32;
        // 2147483648 is 2 to the power 31, the first number above the int32 range.
        QTest::newRow("value2 beyond int32") << "value2"
                                             << "2147483648"
                                             << "--value2 '2147483648' " + int32;
        // An empty value is a fault of its own, quoted as '', and is not taken as an input left
        // out.
        QTest::newRow("spark size empty") << "spark-size"
                                          << ""
                                          << "--spark-size '' " + int32;
        QTest::newRow("flight range with a space") << "flight-range"
                                                   << "5 "
                                                   << "--flight-range '5 ' " + int32;
        QTest::newRow("flight speed a sign alone") << "flight-speed"
                                                   << "-"
                                                   << "--flight-speed '-' " + int32;
        QTest::newRow("spark count eleven digits") << "spark-count"
                                                   << "12345678901"
                                                   << "--spark-count '12345678901' " + int32;
        // The value looks like a placeholder of QString::arg. A message that filled it in would no
        // longer quote what was given. In the query it becomes %253, which decodes back to %3.
        QTest::newRow("value echoed as given") << "speed"
                                               << "%3"
                                               << "--speed '%3' " + int32;
        // The limits belong to the range: -2147483648 is taken, although its positive counterpart
        // in the row for value2 is not.
        QTest::newRow("speed at the lower limit") << "speed"
                                                  << "-2147483648"
                                                  << "";
        // Leading zeros do not matter to either reader. The test compares the two readers' inputs
        // with each other; the number itself is not written in the table.
        QTest::newRow("value1 with leading zeros") << "value1"
                                                   << "0030"
                                                   << "";
        // One line end after the digits is let through; the next row shows that a second one is
        // not. The pair marks the border, so a change to the number's pattern has to keep both.
        QTest::newRow("value2 with a line end") << "value2"
                                                << "7\n"
                                                << "";
        QTest::newRow("value2 with two line ends") << "value2"
                                                   << "7\n\n"
                                                   << "--value2 '7\n\n' " + int32;
        QTest::newRow("frames too many")
            << "frames"
            << "10001"
            << "--frames '10001' is not a whole number from 1 to 10000";
        QTest::newRow("frames") << "frames"
                                << "5"
                                << "";
        // 18446744073709551616 is 2 to the power 64, one more than an unsigned 64-bit number
        // holds. The row after it gives the largest seed that fits.
        QTest::newRow("seed beyond 64 bits")
            << "seed"
            << "18446744073709551616"
            << "--seed '18446744073709551616' is not a whole number from 0 to 18446744073709551615";
        QTest::newRow("seed at the limit") << "seed"
                                           << "18446744073709551615"
                                           << "";
        QTest::newRow("viewpoint") << "viewpoint"
                                   << "front-right-top"
                                   << "";
        QTest::newRow("unknown viewpoint")
            << "viewpoint"
            << "top"
            << "--viewpoint 'top' is not one of front, front-right, front-top, front-right-top";
        QTest::newRow("axes as a number") << "axes"
                                          << "1"
                                          << "--axes '1' is not one of off, on";
        QTest::newRow("motion off") << "motion"
                                    << "off"
                                    << "";
        QTest::newRow("two motion axes") << "motion-axis"
                                         << "xy"
                                         << "--motion-axis 'xy' is not one of none, x, y, z, all";
        // The captions of the control panel are not accepted as values; the refusal lists the
        // table's own words in the table's order.
        QTest::newRow("colours by caption")
            << "colours"
            << "Feuer-Effekt"
            << "--colours 'Feuer-Effekt' is not one of fire, light-smoke, heavy-smoke, smoke, "
               "white, blue";
        QTest::newRow("colours") << "colours"
                                 << "smoke"
                                 << "";
        // The name before the colon is judged before the ticks, and the refusal quotes only that
        // name: "volcano", not "volcano:5". In the next rows the name is known, so the whole value
        // is quoted with the fault in its ticks.
        QTest::newRow("unknown example with ticks")
            << "example"
            << "volcano:5"
            << "unknown example 'volcano': choose none, fountain, fire, fireworks";
        QTest::newRow("example ticks too many")
            << "example"
            << "fire:10001"
            << "--example 'fire:10001': the ticks are not a whole number from 1 to 10000";
        // A colon promises ticks. With nothing after it the value is refused, where "fire" alone
        // would take the default count.
        QTest::newRow("example colon without ticks")
            << "example"
            << "fire:"
            << "--example 'fire:': the ticks are not a whole number from 1 to 10000";
        QTest::newRow("example with ticks") << "example"
                                            << "fireworks:10000"
                                            << "";
        QTest::newRow("none first") << "example"
                                    << "none:3"
                                    << "";
        QTest::newRow("press without ticks after the at")
            << "press"
            << "1,2@"
            << "--press '1,2@' is not X,Y or X,Y@TICKS (for example 120,80@5)";
        QTest::newRow("press with three numbers")
            << "press"
            << "1,2,3"
            << "--press '1,2,3' is not X,Y or X,Y@TICKS (for example 120,80@5)";
        QTest::newRow("press with the at first")
            << "press"
            << "1@2,3"
            << "--press '1@2,3' is not X,Y or X,Y@TICKS (for example 120,80@5)";
        QTest::newRow("press with a line end inside")
            << "press"
            << "1\n,2"
            << "--press '1\n,2' is not X,Y or X,Y@TICKS (for example 120,80@5)";
        // The fire added to this row brings its default of 60 ticks, numbered 0 to 59. A press at
        // 60 would fall after the last of them, and the next row's press at 59 is the latest that
        // still shows.
        QTest::newRow("press after the last tick")
            << "press"
            << "1,1@60"
            << "--press 1,1@60 comes after the last tick (60 in all); it would not be seen";
        QTest::newRow("press on the last tick") << "press"
                                                << "0,0@59"
                                                << "";
        // Here 500 is the largest count that may be asked for; below, the same 500 discs make 499
        // the last slot that can be followed.
        QTest::newRow("fire discs beyond the flame's")
            << "fire-discs"
            << "501"
            << "--fire-discs '501' is not a whole number from 1 to 500";
        QTest::newRow("fire discs") << "fire-discs"
                                    << "1"
                                    << "";
        QTest::newRow("follow") << "follow"
                                << "499"
                                << "";
        // 500 passes the option's own range of 0 to 9998 and fails only against the flame's disc
        // count, hence the different sentence. The two rows that follow fail the range itself and
        // never reach the count.
        QTest::newRow("follow beyond the flame's discs")
            << "follow"
            << "500"
            << "--follow 500: the flame has 500 discs, slots 0 to 499";
        QTest::newRow("follow below the first slot")
            << "follow"
            << "-1"
            << "--follow '-1' is not a whole number from 0 to 9998";
        QTest::newRow("follow beyond any example's slots")
            << "follow"
            << "9999"
            << "--follow '9999' is not a whole number from 0 to 9998";
        // The value holds an equals sign of its own. The test encodes it as %3D, so the only bare
        // one in the pair is the one that ends the name.
        QTest::newRow("registry") << "registry"
                                  << "PLife=2.5"
                                  << "";
        // A space after a comma is allowed in a vector, and the second comma shows that it is not
        // needed.
        QTest::newRow("registry vector") << "registry"
                                         << "Origin=0, 1,0"
                                         << "";
        // The part after the colon is German because it is the flame's own refusal, passed on as
        // it is; only the words around it belong to the tool.
        QTest::newRow("registry in words") << "registry"
                                           << "PLife=x"
                                           << "--registry 'PLife=x': Kein Zahlenwert";
        // The ß checks that the flame's words come through both readers as UTF-8 and are not
        // garbled on the way to a QString.
        QTest::newRow("registry out of range, in UTF-8")
            << "registry"
            << "PLife=0"
            << "--registry 'PLife=0': Außerhalb des Bereichs 0.05 bis 1000";
        QTest::newRow("registry vector short")
            << "registry"
            << "MinSpeeds=1,2"
            << "--registry 'MinSpeeds=1,2': Drei Zahlenwerte erwartet";
        QTest::newRow("registry two numbers for one")
            << "registry"
            << "FlameRadius=1 2"
            << "--registry 'FlameRadius=1 2': Ein einzelner Zahlenwert erwartet";
        QTest::newRow("registry whole with a fraction")
            << "registry"
            << "ParticleRes=3.5"
            << "--registry 'ParticleRes=3.5': Keine ganze Zahl";
        QTest::newRow("registry unknown name")
            << "registry"
            << "Colour=1"
            << "--registry 'Colour=1': Kein Parameter der Flamme";
        // Without a name or without an equals sign the pair is refused for its shape, in the
        // tool's English, before there is a parameter to ask the flame about.
        QTest::newRow("registry without a value")
            << "registry"
            << "PLife"
            << "--registry 'PLife' is not NAME=VALUE (for example PLife=2)";
        QTest::newRow("registry without a name")
            << "registry"
            << "=2"
            << "--registry '=2' is not NAME=VALUE (for example PLife=2)";
        QTest::newRow("pace") << "pace"
                              << "10"
                              << "";
        QTest::newRow("pace not offered") << "pace"
                                          << "3"
                                          << "--pace '3' is not one of 1, 2, 4, 10";
        QTest::newRow("pace as a fraction") << "pace"
                                            << "1/4"
                                            << "--pace '1/4' is not one of 1, 2, 4, 10";
        // This switch takes yes and no, unlike axes, which takes off and on; the next row makes
        // sure the two vocabularies are not mixed.
        QTest::newRow("paused") << "paused"
                                << "yes"
                                << "";
        QTest::newRow("paused as a switch") << "paused"
                                            << "on"
                                            << "--paused 'on' is not one of yes, no";
        QTest::newRow("calls") << "calls"
                               << "4571"
                               << "";
        // Zero is a valid count of calls, the state before the first one, so the range starts at 0
        // where that of frames starts at 1.
        QTest::newRow("calls before the first") << "calls"
                                                << "0"
                                                << "";
        QTest::newRow("calls counted back")
            << "calls"
            << "-1"
            << "--calls '-1' is not a whole number from 0 to 999999999";
        QTest::newRow("pixel") << "pixel"
                               << "120,80"
                               << "";
        QTest::newRow("pixel without y") << "pixel"
                                         << "120"
                                         << "--pixel '120' is not X,Y (for example 120,80)";
        // Coordinates of a pixel have no sign. The refusal is the one for a wrong shape, not one
        // about a range.
        QTest::newRow("pixel left of the scene")
            << "pixel"
            << "-1,80"
            << "--pixel '-1,80' is not X,Y (for example 120,80)";
        QTest::newRow("pixel with a press's ticks")
            << "pixel"
            << "120,80@5"
            << "--pixel '120,80@5' is not X,Y (for example 120,80)";
        QTest::newRow("unknown") << "colour"
                                 << "fire"
                                 << "unknown option '--colour'";
        // The test passes this name as --x, yet the tool's refusal writes it with a single dash.
        // The address, which has no dashes at all, must arrive at the same spelling.
        QTest::newRow("unknown with one letter") << "x"
                                                 << "1"
                                                 << "unknown option '-x'";
    }

    // Builds the arguments and the query from one name and one value, reads both and holds each
    // refusal against the expected text. Comparing each with the text, and not just with the
    // other, keeps two readers that are wrong in the same way from passing.
    void readsAsTheToolReads()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        // Other inputs may need an example to be judged against: a followed slot needs particles,
        // a late press needs a last tick. The example's own rows must go without the added fire,
        // or it would be given twice.
        const bool isExample = name == QLatin1String("example");
        QStringList arguments{QStringLiteral("--") + name, value};
        // Percent-encoding lets values with spaces, line ends, plus or equals signs survive the
        // query's syntax. Its result is plain ASCII, so fromLatin1 loses nothing.
        QString query = name + QLatin1Char('=') +
                        QString::fromLatin1(QUrl::toPercentEncoding(value));
        if (!isExample) {
            arguments << QStringLiteral("--example") << QStringLiteral("fire");
            query += QStringLiteral("&example=fire");
        }

        const TToolRead tool = ReadTool(arguments);
        const TAddressRead address = ReadAddress(query);

        // The tool is compared first: if it fails here, the row's expected text or the tool has
        // changed, and the address is not yet in question. QCOMPARE leaves the function on a
        // mismatch.
        QCOMPARE(tool.Refusal, refusal);
        QCOMPARE(address.Refusal, refusal);
        // Taken, both hold the same inputs.
        if (refusal.isEmpty())
            QVERIFY(address.Inputs == tool.Inputs);
    }

    // The page's answer: the inputs given by their names, or the refusal; the address decoded
    // as a browser decodes a form.
    void answersTheAddress_data()
    {
        // The answer column holds the complete JSON text, compared as a string. The order of the
        // keys and the absence of spaces are therefore part of what a row fixes.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("answer");

        QTest::newRow("nothing") << ""
                                 << R"({"inputs":{}})";
        // The example was given without ticks and is answered with 60, the default, together with
        // its number in the menu.
        QTest::newRow("the issue's example")
            << "example=fountain&value1=30&value2=0"
            << R"({"inputs":{"example":{"name":"fountain","menu":1,"ticks":60},"value1":30,"value2":0}})";
        // Frames does not appear under its own name in the answer; it becomes the ticks of the
        // example, here 5 in place of 60, although it stands after the example.
        QTest::newRow("frames give the ticks wherever they stand")
            << "example=fireworks&frames=5"
            << R"({"inputs":{"example":{"name":"fireworks","menu":3,"ticks":5}}})";
        QTest::newRow("the scene before the menu")
            << "example=none:3"
            << R"({"inputs":{"example":{"name":"none","menu":0,"ticks":3}}})";
        // Words are answered as their position in the table's list, counted from 0: front-top is
        // the third viewpoint, so 2, and blue the sixth colour scheme, so 5. The answer keeps the
        // table's order: colours comes first in the address and almost last here.
        QTest::newRow("every panel input")
            << "colours=blue&projection=parallel&viewpoint=front-top&axes=on&motion=off&motion-"
               "axis=all&speed=-7&spark-count=2147483647&spark-size=6&flight-range=25&flight-"
               "speed=-2147483648&fire-discs=12"
            << R"({"inputs":{"projection":1,"viewpoint":2,"axes":true,"motion":false,"motion-axis":4,)"
               R"("speed":-7,"spark-count":2147483647,"spark-size":6,"flight-range":25,)"
               R"("flight-speed":-2147483648,"colours":5,"fire-discs":12}})";
        // Written as a JSON string because a JavaScript number is a double, exact for whole
        // numbers only up to 2 to the power 53; this seed would be rounded.
        QTest::newRow("seed as a string") << "seed=18446744073709551615"
                                          << R"({"inputs":{"seed":"18446744073709551615"}})";
        // Presses stay in the order of the address and are not sorted by tick: the one at 9 comes
        // before the one without a tick, which gets 0.
        QTest::newRow("presses in their order")
            << "press=3,4@9&example=fire:10&press=1,2"
            << R"({"inputs":{"example":{"name":"fire","menu":2,"ticks":10},)"
               R"("press":[{"x":3,"y":4,"ticks":9},{"x":1,"y":2,"ticks":0}]}})";
        // Without an example the page runs on: no last tick, and the scene's size is the page's.
        QTest::newRow("press without an example")
            << "press=5000,5000@100"
            << R"({"inputs":{"press":[{"x":5000,"y":5000,"ticks":100}]}})";
        // %3A is the colon and %2d or %2D the minus, so hex digits are read in either case.
        // Decoding comes before the value is judged, as the ticks of 7 and the value of -5 show.
        QTest::newRow("percent-encoded")
            << "example=fire%3A7&colours=light%2dsmoke&value1=%2D5"
            << R"({"inputs":{"example":{"name":"fire","menu":2,"ticks":7},"value1":-5,"colours":1}})";
        QTest::newRow("empty pairs") << "&&value1=1&"
                                     << R"({"inputs":{"value1":1}})";
        QTest::newRow("plus is a space")
            << "speed=1+2"
            << R"({"refusal":"„speed“ mit „1 2“: Erwartet wird eine ganze Zahl von -2147483648 bis 2147483647."})";
        // A name without an equals sign is read as a name with an empty value, so the refusal
        // speaks of the value and not of the name.
        QTest::newRow("name without a value")
            << "value1"
            << R"({"refusal":"„value1“ mit „“: Erwartet wird eine ganze Zahl von -2147483648 bis 2147483647."})";
        // %zz has no hex digits and %4 has only one. Both are left standing as typed, so the
        // refusal can quote them.
        QTest::newRow("a percent sign that encodes nothing")
            << "speed=%zz%4"
            << R"({"refusal":"„speed“ mit „%zz%4“: Erwartet wird eine ganze Zahl von -2147483648 bis 2147483647."})";
        QTest::newRow("UTF-8")
            << "colours=wei%C3%9Fe"
            << R"({"refusal":"„colours“ mit „weiße“: Erwartet wird „fire“, „light-smoke“, „heavy-smoke“, „smoke“, „white“ oder „blue“."})";
        // One replacement character for a cut-off sequence, one for each stray byte.
        QTest::newRow("not UTF-8")
            << "speed=%E2%82x%FF%80"
            << R"({"refusal":"„speed“ mit „�x��“: Erwartet wird eine ganze Zahl von -2147483648 bis 2147483647."})";
        QTest::newRow("quotes, backslashes and line ends escaped")
            << "speed=%22%5C%0A%01"
            << "{\"refusal\":\"„speed“ mit „\\\"\\\\\\u000a\\u0001“: Erwartet wird eine ganze Zahl "
               "von -2147483648 bis 2147483647.\"}";
        QTest::newRow("a refused name decoded")
            << "v%61lue3=1"
            << R"({"refusal":"„value3“ ist keine Angabe, die Funkenreigen kennt."})";
        QTest::newRow("the tool's own options are no input")
            << "size=64x48"
            << R"({"refusal":"„size“ ist keine Angabe, die Funkenreigen kennt."})";
        QTest::newRow("nor is help")
            << "h"
            << R"({"refusal":"„h“ ist keine Angabe, die Funkenreigen kennt."})";
        // Names are checked before values: speed=x stands first in the address, but the unknown
        // name is the one reported.
        QTest::newRow("an unknown name before a bad value")
            << "speed=x&overwrite"
            << R"({"refusal":"„overwrite“ ist keine Angabe, die Funkenreigen kennt."})";
        QTest::newRow("an input twice")
            << "value1=1&value1=2"
            << R"({"refusal":"„value1“ steht mehr als einmal in der Adresse."})";
        // The tool accepts several examples in a row, as the rows of checksTheFollowedSlot show;
        // the address refuses the second.
        QTest::newRow("one example on a page")
            << "example=fire&example=fountain"
            << R"({"refusal":"„example“ steht mehr als einmal in der Adresse."})";
        // The parameter is typed as plife and answered as PLife, the flame's spelling. Registry
        // entries are pairs of texts in a list, so their order and the way their numbers were
        // written are kept.
        QTest::newRow("a followed disc, paused, slowed, with its registry")
            << "example=fire:40&seed=1&follow=17&paused=yes&pace=4&registry=plife%3D2"
               "&registry=Origin%3D0,1,0"
            << R"({"inputs":{"example":{"name":"fire","menu":2,"ticks":40},"seed":"1",)"
               R"("follow":17,"registry":[["PLife","2"],["Origin","0,1,0"]],"pace":4,)"
               R"("paused":true}})";
        QTest::newRow("the 17th disc's calls in the fire's 40th frame")
            << "example=fire:40&follow=17&calls=4571"
            << R"({"inputs":{"example":{"name":"fire","menu":2,"ticks":40},"follow":17,)"
               R"("calls":4571}})";
        QTest::newRow("a pixel's story in the fire's 40th frame")
            << "example=fire:40&calls=4571&pixel=640,400"
            << R"({"inputs":{"example":{"name":"fire","menu":2,"ticks":40},"calls":4571,)"
               R"("pixel":{"x":640,"y":400}}})";
        QTest::newRow("a pixel as a range")
            << "example=fire&pixel=640-400"
            << R"({"refusal":"„pixel“ mit „640-400“: Erwartet wird X,Y, zum Beispiel „120,80“."})";
        QTest::newRow("running") << "paused=no"
                                 << R"({"inputs":{"paused":false}})";
        QTest::newRow("a follow without an example")
            << "follow=0"
            << R"({"refusal":"„follow“ mit „0“: Zu verfolgen sind nur Teilchen eines Beispiels: „fountain“, „fire“ oder „fireworks“."})";
        // Two spellings of one parameter count as the same name, so the second is refused and not
        // applied over the first.
        QTest::newRow("a registry name twice")
            << "registry=PLife%3D2&registry=PLIFE%3D3"
            << R"({"refusal":"„registry“ nennt „PLife“ mehr als einmal."})";
        // Frames sets the example's ticks to 10000, numbered 0 to 9999, so a press at 10000 is one
        // too late. The check has to run after frames has been taken into account, whatever the
        // order in the address.
        QTest::newRow("ticks in all")
            << "example=fire&frames=10000&press=1,1@10000"
            << R"({"refusal":"„press“ mit „1,1@10000“ kommt nach dem letzten Tick (10000 insgesamt) und wäre nicht zu sehen."})";
        // The address spells the parameter; the page names it so.
        QTest::newRow("a capitalised name refused as spelt")
            << "Value1=99999999999"
            << R"({"refusal":"„Value1“ mit „99999999999“: Erwartet wird eine ganze Zahl von -2147483648 bis 2147483647."})";
        // The comparison ignores case, but the refusal quotes the text as it was typed, not a
        // lowered copy.
        QTest::newRow("a capitalised value quoted as spelt")
            << "example=FOUNTAN"
            << R"({"refusal":"„FOUNTAN“ ist kein Beispiel; es gibt „none“, „fountain“, „fire“ oder „fireworks“."})";
        QTest::newRow("a slot beyond the sparks")
            << "example=fireworks&follow=100"
            << R"({"refusal":"„follow“ mit „100“: Das Feuerwerk hat 100 Funken, Plätze 0 bis 99."})";
    }

    // Passes the query as UTF-8 bytes and compares the whole answer, so inputs and refusals are
    // tested through the single entry the page uses.
    void answersTheAddress()
    {
        QFETCH(QString, query);
        QFETCH(QString, answer);
        QCOMPARE(QString::fromStdString(AddressAnswer(query.toStdString())), answer);
    }

    // An address typed by hand may have capitals where the table has none; nothing else can be
    // meant, so the address takes what the tool takes in lower case. The tool keeps its case;
    // the registry's names are the flame's, taken in any case by both.
    void addressTakesAnyCase_data()
    {
        QTest::addColumn<QString>("query");
        // The same inputs as the tool accepts them. They give the reference that the capitalised
        // address has to equal.
        QTest::addColumn<QStringList>("lowerCaseArguments");

        QTest::newRow("an example")
            << "example=FOUNTAIN:12" << QStringList{"--example", "fountain:12"};
        QTest::newRow("names and words")
            << "Example=Fireworks&PROJECTION=Parallel&Colours=Light-Smoke&Axes=ON&Paused=Yes"
            << QStringList{"--example",   "fireworks", "--projection", "parallel", "--colours",
                           "light-smoke", "--axes",    "on",           "--paused", "yes"};
        QTest::newRow("a registry name")
            << "example=fire&REGISTRY=plife%3D2"
            << QStringList{"--example", "fire", "--registry", "PLife=2"};
    }

    // Works in two halves. First the address with capitals must give the same inputs as the
    // lower-case arguments; then the same capitals are handed to the tool, which must refuse them.
    // The second half is what shows that the tolerance belongs to the address alone.
    void addressTakesAnyCase()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, lowerCaseArguments);
        const TToolRead lowerCase = ReadTool(lowerCaseArguments);
        QCOMPARE(lowerCase.Refusal, QString());
        const TAddressRead address = ReadAddress(query);
        QCOMPARE(address.Refusal, QString());
        QVERIFY(address.Inputs == lowerCase.Inputs);
        QStringList asTyped;
        // Rebuilds arguments from the query, so "Example=Fireworks" becomes --Example and
        // Fireworks. Each pair in the rows needs an equals sign: without one the position would be
        // -1 and the whole pair would be used as the value.
        for (const QString& pair : query.split(QLatin1Char('&'))) {
            const qsizetype equals = pair.indexOf(QLatin1Char('='));
            asTyped << QStringLiteral("--") + pair.left(equals)
                    << QUrl::fromPercentEncoding(pair.mid(equals + 1).toLatin1());
        }
        // Which fault the tool names does not matter here. In the registry row it is the
        // capitalised option that has to be refused, since the parameter's name would pass in any
        // case.
        QVERIFY(!ReadTool(asTyped).Refusal.isEmpty());
    }

    // Both readers name the same fault; the words differ only in their language. The page's
    // carry no English beside the address's own names and values, which they quote.
    void pageWordsAreGerman_data()
    {
        // One column is enough: a row only has to be refused, and the test then examines the
        // words, whatever they say.
        QTest::addColumn<QString>("query");

        QTest::newRow("a number too large") << "value1=99999999999";
        QTest::newRow("an unknown name") << "colour=fire";
        QTest::newRow("a word not known") << "projection=oblique";
        QTest::newRow("an unknown example") << "example=water";
        QTest::newRow("ticks of an example") << "example=fire:0";
        QTest::newRow("none not first") << "example=fire&example=none";
        QTest::newRow("a press") << "press=1;2";
        QTest::newRow("a registry pair") << "registry=PLife";
        QTest::newRow("the flame's own refusal") << "example=fire&registry=PLife%3Dx";
        // Three ticks are numbered 0 to 2, so the press at 5 is too late. The two rows after this
        // one ask for slots past the flame's 500 discs and the fountain's 2000 points, whose last
        // slot is 1999.
        QTest::newRow("a press too late") << "example=fire:3&press=1,1@5";
        QTest::newRow("a flame disc beyond") << "example=fire&follow=600";
        QTest::newRow("the fountain's points") << "example=fountain&follow=2000";
    }

    // Takes the page's sentence, cuts out what it quotes and searches the rest for English words.
    // The list finds only the words it holds, so a new English wording in the tool should add its
    // telling words to it.
    void pageWordsAreGerman()
    {
        QFETCH(QString, query);
        TSceneInputs inputs;
        const auto refusal = ReadAddressInputs(query.toStdString(), inputs);
        QVERIFY(refusal.has_value());
        QString words = QString::fromStdString(PageWords(*refusal));
        // Names and values of the address are quoted and may well be English: without this step
        // „example“ alone would count as a fault. The pattern stops at the first closing quote, so
        // text between two quotations is still searched.
        words.remove(QRegularExpression(QStringLiteral("„[^“]*“")));
        // Words that German shares, such as "in" or "an", must stay out of the list on their own,
        // or correct page words would fail. Being static, the list is built once for all rows.
        static const QStringList English = {
            "is",           "not",    "one",    "of",     "from",     "to",    "unknown",
            "option",       "choose", "the",    "given",  "more",     "than",  "once",
            "ticks in all", "comes",  "after",  "lies",   "outside",  "needs", "has",
            "have",         "slots",  "points", "discs",  "sparks",   "for",   "example",
            "are",          "run",    "whole",  "number", "expected", "--"};
        for (const QString& word : English) {
            // The word must stand between non-word characters or at an end of the text, so "is" is
            // not found in the German "ist". Escaping keeps signs in an entry from being read as
            // part of the pattern.
            const QRegularExpression asWord(QStringLiteral("(^|\\W)") +
                                                QRegularExpression::escape(word) +
                                                QStringLiteral("($|\\W)"),
                                            QRegularExpression::CaseInsensitiveOption);
            QVERIFY2(!asWord.match(words).hasMatch(),
                     qPrintable(QStringLiteral("'%1' in: %2").arg(word, words)));
        }
    }

    // With several faults, the same one is named first.
    void namesTheSameFaultFirst_data()
    {
        // No expected refusal is written in these rows. They hold the same faults in both
        // spellings, and the two readers are compared with each other.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("query");
        QTest::newRow("frames before the example")
            << QStringList{"--example", "bad", "--frames", "0"} << "example=bad&frames=0";
        // The colours stand before the speed in both spellings, and both values are bad; the row
        // is there for an order of checking that does not follow the order of writing.
        QTest::newRow("the table's order, not the address's")
            << QStringList{"--example", "fire", "--colours", "green", "--speed", "x"}
            << "example=fire&colours=green&speed=x";
        QTest::newRow("follow twice")
            << QStringList{"--example", "fire", "--follow", "1", "--follow", "2"}
            << "example=fire&follow=1&follow=2";
        QTest::newRow("pace twice")
            << QStringList{"--example", "fire", "--pace", "1", "--pace", "2"}
            << "example=fire&pace=1&pace=2";
        QTest::newRow("paused twice")
            << QStringList{"--example", "fire", "--paused", "no", "--paused", "no"}
            << "example=fire&paused=no&paused=no";
        // Rotation and rotation are one parameter, so this is a repetition for both readers even
        // though the texts differ.
        QTest::newRow("a registry name twice, in another case")
            << QStringList{"--example",      "fire",       "--registry",
                           "Rotation=0,0,9", "--registry", "rotation=0,0,0"}
            << "example=fire&registry=Rotation%3D0,0,9&registry=rotation%3D0,0,0";
        QTest::newRow("a second value before any bad one")
            << QStringList{"--example", "fire", "--speed", "x", "--value1", "1", "--value1", "2"}
            << "example=fire&speed=x&value1=1&value1=2";
    }

    void namesTheSameFaultFirst()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, query);
        const TToolRead tool = ReadTool(arguments);
        // Two accepted readings would both have an empty refusal and compare as equal, so it is
        // first made certain that there is a fault to name.
        QVERIFY(!tool.Refusal.isEmpty());
        QCOMPARE(ReadAddress(query).Refusal, tool.Refusal);
    }

    // The followed slot is checked against the particles of the example it follows: the last
    // one chosen, with the counts the other inputs give it.
    void checksTheFollowedSlot_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("refusal");  // empty: taken

        QTest::newRow("the fountain's last point")
            << QStringList{"--example", "fountain", "--follow", "1999"} << "";
        QTest::newRow("beyond the fountain's points")
            << QStringList{"--example", "fountain", "--follow", "2000"}
            << "--follow 2000: the fountain has 2000 points, slots 0 to 1999";
        // The count given by fire-discs replaces the flame's 500: with 12 discs the slots are 0 to
        // 11, so 12 is refused here and 11 is taken in a later row.
        QTest::newRow("the flame cut to 12 discs")
            << QStringList{"--example", "fire", "--fire-discs", "12", "--follow", "12"}
            << "--follow 12: the flame has 12 discs, slots 0 to 11";
        QTest::newRow("the last of 12 discs")
            << QStringList{"--example", "fire", "--fire-discs", "12", "--follow", "11"} << "";
        QTest::newRow("beyond the fireworks' start count")
            << QStringList{"--example", "fireworks", "--follow", "100"}
            << "--follow 100: the fireworks have 100 sparks, slots 0 to 99";
        QTest::newRow("the last of more sparks")
            << QStringList{"--example", "fireworks", "--spark-count", "400", "--follow", "399"}
            << "";
        // 9998 is the highest slot the option accepts, and asking for 20000 sparks leaves it
        // valid. The refusal at 100 above shows that without spark-count it would be far out of
        // reach.
        QTest::newRow("more sparks asked than the fireworks hold")
            << QStringList{"--example", "fireworks", "--spark-count", "20000", "--follow", "9998"}
            << "";
        // A negative count is taken as an input and amounts to no sparks at all. The refusal then
        // gives no range of slots, as there is none to give.
        QTest::newRow("no sparks")
            << QStringList{"--example", "fireworks", "--spark-count", "-5", "--follow", "0"}
            << "--follow 0: the fireworks have 0 sparks";
        QTest::newRow("the scene before the menu")
            << QStringList{"--example", "none", "--follow", "0"}
            << "--follow 0 needs an example with particles: fountain, fire or fireworks";
        // The pair with the next row shows that the last example decides: slot 1999 exists in the
        // fountain but not in the flame, so the same number is taken in one order and refused in
        // the other.
        QTest::newRow("the fire first, the fountain last")
            << QStringList{"--example", "fire:5", "--example", "fountain:5", "--follow", "1999"}
            << "";
        QTest::newRow("the fountain first, the fire last")
            << QStringList{"--example", "fountain:5", "--example", "fire:5", "--follow", "1999"}
            << "--follow 1999: the flame has 500 discs, slots 0 to 499";
    }

    // Checks the tool for each row, and the address as well where the row names a single example,
    // since a second one is refused there for being repeated.
    void checksTheFollowedSlot()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, refusal);
        const TToolRead tool = ReadTool(arguments);
        QCOMPARE(tool.Refusal, refusal);
        // Relies on the rows' layout: where the arguments are taken, the value of --follow has to
        // be the last one.
        if (refusal.isEmpty())
            QCOMPARE(tool.Inputs.Follow, arguments.last().toInt());
        // The address names one example; it reads the same where that is all it needs.
        if (arguments.count(QStringLiteral("--example")) == 1) {
            QStringList pairs;
            // The arguments alternate between option and value, so they are walked in twos and the
            // two dashes are cut off: --example fire --follow 11 becomes example=fire&follow=11.
            // Nothing is percent-encoded, so a row must not use values with characters that a
            // query treats specially.
            for (qsizetype i = 0; i + 1 < arguments.size(); i += 2)
                pairs << arguments[i].mid(2) + QLatin1Char('=') + arguments[i + 1];
            QCOMPARE(ReadAddress(pairs.join(QLatin1Char('&'))).Refusal, refusal);
        }
    }
};

// Reading text needs no window and no GL context, so the test runs on a plain QCoreApplication and
// works without a display.
QTEST_GUILESS_MAIN(TestSceneInputs)
#include "test_scene_inputs.moc"

// funkenreigen-snapshot, run as a user runs it: its refusals, its pictures, their
// reproducibility, and the files it must leave alone.
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A run renders a few dozen frames; this only stops a stuck run from hanging the suite.
constexpr int RunLimitMs = 120000;

// ExitCode holds -1 both for a run that had to be killed and for one that crashed. The tests
// expect 0, 1 or 2, so neither case can pass as a success or as a proper refusal.
struct TRun {
    int ExitCode = -1;
    QString Errors;
};

// Starts the tool and blocks until it ends. The default environment is read anew at each call, and
// a caller that passes its own copy changes it for that one run, not for the test process. What
// the tool prints on standard output is not returned.
TRun RunTool(const QStringList& arguments,
             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(SNAPSHOT_TOOL), arguments);
    // False comes back after the time limit and also when the program could not be started. The
    // second wait lets the killed process really end before the QProcess is destroyed.
    if (!tool.waitForFinished(RunLimitMs)) {
        tool.kill();
        tool.waitForFinished();
        return {-1, QStringLiteral("did not finish: ") + tool.errorString()};
    }
    TRun run;
    // An exit code means something only after a normal exit. A crash is mapped to -1 so that
    // whatever number came with it is not compared with an expected code.
    run.ExitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.Errors = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

// The names come back sorted, so lists can be compared directly with one written out in name
// order.
QStringList Entries(const QDir& directory)
{
    // Hidden is needed to notice a leftover temporary file whose name starts with a dot, and
    // System to list a link whose target does not exist. Without System the dangling link of
    // keepsExistingOutput would be missing from the list both before and after the run.
    return directory.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A file that cannot be opened reads as empty, so two missing files compare equal. A test that
// relies on equality should first check that one side is not empty.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pixel classes. The scene's texts are drawn with unsmoothed bitmap fonts, so text pixels are
// exactly the text colour and never count as a glow or a spark.
bool IsBlack(QRgb p) { return qRed(p) < 8 && qGreen(p) < 8 && qBlue(p) < 8; }

// Red through orange to yellow, as a flame or a fire-coloured spark.
bool IsWarm(QRgb p)
{
    // Equal red and green still pass, so pure yellow (255, 255, 0) is warm, while white and the
    // pale ground (255, 255, 230) fail on blue. The last condition matters for darker reds: (150,
    // 60, 60) has little enough blue but a difference of only 90, so it is not warm. A dim red
    // such as (140, 0, 0) is neither warm nor black.
    return qRed(p) >= 150 && qRed(p) >= qGreen(p) && qBlue(p) <= 100 && qRed(p) - qBlue(p) >= 100;
}

// The tolerance applies to each channel by itself and is inclusive: with the default of 3, a
// wanted 204 accepts 201 to 207.
bool IsNear(QRgb p, int r, int g, int b, int tolerance = 3)
{
    return std::abs(qRed(p) - r) <= tolerance && std::abs(qGreen(p) - g) <= tolerance &&
           std::abs(qBlue(p) - b) <= tolerance;
}

// Rows are counted from the top of the picture, so Top is the smaller number. When nothing
// matched, both rows are -1 and the means are 0, which is also a valid column and row: look at
// Count before trusting them.
struct TPixelCount {
    qint64 Count = 0;
    double MeanX = 0.0;
    double MeanY = 0.0;
    int Top = -1;
    int Bottom = -1;
    std::set<QRgb> Colours;
};

// Collects count, centre, vertical extent and distinct colours of the matching pixels in one pass.
// The predicate is any callable that takes a QRgb and returns a bool, so the pixel classes above
// and local lambdas both fit.
template <typename Predicate>
TPixelCount CountPixels(const QImage& image, Predicate predicate)
{
    TPixelCount found;
    double sumX = 0.0;
    double sumY = 0.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (!predicate(p))
                continue;
            // Rows are visited from top to bottom, so the first match fixes Top, while Bottom is
            // overwritten by each match and ends at the last matching row.
            if (found.Count == 0)
                found.Top = y;
            found.Bottom = y;
            ++found.Count;
            sumX += x;
            sumY += y;
            // The mask drops the alpha byte, so two pixels of the same red, green and blue count
            // as one shade whatever their alpha.
            found.Colours.insert(p & RGB_MASK);
        }
    }
    // Without a match the division would be 0 / 0; the means then keep their starting value of 0.
    if (found.Count > 0) {
        found.MeanX = sumX / static_cast<double>(found.Count);
        found.MeanY = sumY / static_cast<double>(found.Count);
    }
    return found;
}

// A fraction from 0 to 1. An image that failed to load has no pixels and gives 0 / 0, a NaN, and
// every "greater than" check on it then fails, as it should.
double Share(const TPixelCount& count, const QImage& image)
{
    return static_cast<double>(count.Count) / (static_cast<double>(image.width()) * image.height());
}

// The fountain: the pale yellow ground (1, 1, 0.9) nearly everywhere, the points pale blue
// (0.8, 0.8, 1), and nothing warm or black but the texts.
void CheckFountain(const QImage& image)
{
    // 0.9 of 255 is 229.5, which may end up as 229 or 230; the tolerance of 1 takes either. The
    // points' 0.8 gives exactly 204.
    const TPixelCount ground = CountPixels(image,
                                           [](QRgb p) { return IsNear(p, 255, 255, 230, 1); });
    const TPixelCount points = CountPixels(image, [](QRgb p) { return IsNear(p, 204, 204, 255); });
    // A failing check returns from this helper, not from the test that called it. The test is
    // still marked as failed, but code after the call would go on running, so the call should stay
    // the last thing the test does. On the 480 x 270 picture the ground has to cover more than
    // 103680 of 129600 pixels.
    QVERIFY2(Share(ground, image) > 0.8, qPrintable(QString::number(Share(ground, image))));
    QVERIFY2(points.Count >= 300, qPrintable(QString::number(points.Count)));
    QCOMPARE(CountPixels(image, IsWarm).Count, 0);
}

// The fire: black, with a glow of many shades of orange in the middle of the picture, tapering
// upwards (which also tells a picture upside down).
void CheckFire(const QImage& image)
{
    const TPixelCount black = CountPixels(image, IsBlack);
    const TPixelCount glow = CountPixels(image, IsWarm);
    QVERIFY2(Share(black, image) > 0.7, qPrintable(QString::number(Share(black, image))));
    // On the 400 x 300 picture this asks for more than 360 warm pixels, and the line before for
    // more than 84000 black ones.
    QVERIFY2(Share(glow, image) > 0.003, qPrintable(QString::number(Share(glow, image))));
    // Blending many discs over each other yields many shades, whereas flat drawing yields a
    // handful. CheckFireworks uses the same count the other way round, with an upper limit of 12.
    QVERIFY2(glow.Colours.size() >= 100, qPrintable(QString::number(glow.Colours.size())));
    // At a width of 400 the mean column has to lie between 160 and 240, and at a height of 300 the
    // mean row between 75 and 225.
    QVERIFY2(std::abs(glow.MeanX - image.width() / 2.0) < image.width() * 0.1,
             qPrintable(QString::number(glow.MeanX)));
    QVERIFY2(glow.MeanY > image.height() * 0.25 && glow.MeanY < image.height() * 0.75,
             qPrintable(QString::number(glow.MeanY)));
    // In a shape that narrows upwards most of the pixels lie low, so the centre is farther from
    // the top row than from the bottom row. With Top 60, mean 160 and Bottom 220 the distances are
    // 100 and 60, which passes; the same glow upside down would give 60 and 100 and fail.
    QVERIFY2(glow.MeanY - glow.Top > glow.Bottom - glow.MeanY,
             qPrintable(QStringLiteral("%1 %2 %3").arg(glow.Top).arg(glow.MeanY).arg(glow.Bottom)));
}

// The fireworks: black, with sparks of a few flat warm colours (the fire-effect scheme chosen at
// start, red to yellow, lit) and nothing else but the white texts. A glow would show far more
// shades.
void CheckFireworks(const QImage& image)
{
    // Everything outside the three allowed classes. Smoothed text would leave grey pixels here,
    // and a spark dimmed below red 150 but not yet black would count too.
    const auto isOther = [](QRgb p) {
        return !IsBlack(p) && !IsWarm(p) && !IsNear(p, 255, 255, 255, 1);
    };
    const TPixelCount black = CountPixels(image, IsBlack);
    const TPixelCount sparks = CountPixels(image, IsWarm);
    QVERIFY2(Share(black, image) > 0.9, qPrintable(QString::number(Share(black, image))));
    QVERIFY2(sparks.Count >= 20, qPrintable(QString::number(sparks.Count)));
    // At least two colours shows that the scheme's colours vary from spark to spark; the upper
    // limit rules out blending. The bounds count distinct shades, not sparks.
    QVERIFY2(sparks.Colours.size() >= 2 && sparks.Colours.size() <= 12,
             qPrintable(QString::number(sparks.Colours.size())));
    QCOMPARE(CountPixels(image, isOther).Count, 0);
}

// The box of the black text pixels in the upper or the lower half of a picture.
QRect InkBox(const QImage& image, bool upper)
{
    // Whole-number halving gives the middle row of an odd height to the lower half: at 405 rows
    // the upper half is 0 to 201 and the lower 202 to 404.
    const int half = image.height() / 2;
    // Starts as a null rectangle, and uniting a null rectangle with a pixel gives just that pixel,
    // so the box does not stretch to the origin. With no black pixel it stays empty, which the
    // caller has to check.
    QRect box;
    for (int y = upper ? 0 : half; y < (upper ? half : image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsBlack(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A function whose name ends in
// _data is called first to fill the table for its namesake, which then runs once per row, with
// init() before and cleanup() after each row. Rows therefore never see each other's files.
class TestSnapshotTool : public QObject {
    Q_OBJECT

private:
    // A fresh directory for every test, so anything found there was made by that test.
    std::unique_ptr<QTemporaryDir> Scratch;
    // Builds a path and creates nothing. Scratch exists only between init() and cleanup(), so this
    // must not be called from a _data function.
    QString In(const QString& name) const { return Scratch->filePath(name); }
    QStringList ScratchEntries() const { return Entries(QDir(Scratch->path())); }

private slots:
    // A failure here makes Qt Test skip the test functions, so a tool that was not built gives one
    // clear message instead of a failure in every row.
    void initTestCase() { QVERIFY2(QFile::exists(QStringLiteral(SNAPSHOT_TOOL)), SNAPSHOT_TOOL); }

    void init()
    {
        Scratch = std::make_unique<QTemporaryDir>();
        // If the directory could not be created, the failure in init() keeps the test itself from
        // running with unusable paths.
        QVERIFY(Scratch->isValid());
    }

    // Destroying the QTemporaryDir also deletes the directory with whatever the run left in it.
    void cleanup() { Scratch.reset(); }

    void refusesBadArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        // The table is filled before init() has made a scratch directory, so the real path is not
        // known yet. The '@' is a placeholder that refusesBadArguments replaces.
        const QString out = QStringLiteral("@/out.png");
        // Puts a valid example in front, so that the argument under test is what the tool has to
        // object to.
        const auto with = [&](const QStringList& extra) {
            return QStringList{QStringLiteral("--example"), QStringLiteral("fire")} + extra;
        };
        QTest::newRow("nothing") << QStringList{} << "--example is missing";
        QTest::newRow("no example")
            << QStringList{QStringLiteral("--frames"), QStringLiteral("5"), out}
            << "--example is missing";
        QTest::newRow("unknown example")
            << QStringList{QStringLiteral("--example"), QStringLiteral("volcano"), out}
            << "unknown example 'volcano'";
        QTest::newRow("example without value")
            << QStringList{QStringLiteral("--example")} << "Missing value after '--example'";
        QTest::newRow("no frames")
            << with({QStringLiteral("--frames"), QStringLiteral("0"), out}) << "--frames '0'";
        // The value starts with a dash like an option, yet the message has to quote it as the
        // value of --frames.
        QTest::newRow("negative frames")
            << with({QStringLiteral("--frames"), QStringLiteral("-3"), out}) << "--frames '-3'";
        QTest::newRow("absurd frames")
            << with({QStringLiteral("--frames"), QStringLiteral("10001"), out})
            << "--frames '10001'";
        QTest::newRow("frames beyond int")
            << with({QStringLiteral("--frames=99999999999"), out}) << "--frames '99999999999'";
        QTest::newRow("frames in words")
            << with({QStringLiteral("--frames"), QStringLiteral("ten"), out}) << "--frames 'ten'";
        QTest::newRow("size without height")
            << with({QStringLiteral("--size"), QStringLiteral("960"), out}) << "--size '960'";
        QTest::newRow("size with spaces")
            << with({QStringLiteral("--size"), QStringLiteral("960 x 540"), out})
            << "--size '960 x 540'";
        QTest::newRow("size too wide")
            << with({QStringLiteral("--size"), QStringLiteral("4097x540"), out})
            << "--size '4097x540'";
        QTest::newRow("size too low")
            << with({QStringLiteral("--size"), QStringLiteral("960x15"), out}) << "--size '960x15'";
        QTest::newRow("scale below one")
            << with({QStringLiteral("--scale"), QStringLiteral("0.5"), out}) << "--scale '0.5'";
        QTest::newRow("scale too large")
            << with({QStringLiteral("--scale"), QStringLiteral("4.5"), out}) << "--scale '4.5'";
        // Numerically 2, which would be an acceptable scale: it is the notation that is refused.
        // The 1e3 of the --value1 row is the same case.
        QTest::newRow("scale with exponent")
            << with({QStringLiteral("--scale=2e0"), out}) << "--scale '2e0'";
        QTest::newRow("scale with decimal comma")
            << with({QStringLiteral("--scale"), QStringLiteral("1,5"), out}) << "--scale '1,5'";
        QTest::newRow("scale in words")
            << with({QStringLiteral("--scale"), QStringLiteral("two"), out}) << "--scale 'two'";
        QTest::newRow("negative seed")
            << with({QStringLiteral("--seed"), QStringLiteral("-1"), out}) << "--seed '-1'";
        // This is 2 to the power of 64, one more than an unsigned 64-bit number can hold. A parser
        // that wrapped round would read it as 0 and accept it.
        QTest::newRow("seed beyond 64 bits")
            << with({QStringLiteral("--seed"), QStringLiteral("18446744073709551616"), out})
            << "--seed '18446744073709551616'";
        QTest::newRow("option twice") << with({QStringLiteral("--seed"), QStringLiteral("1"),
                                               QStringLiteral("--seed"), QStringLiteral("2"), out})
                                      << "--seed is given more than once";
        QTest::newRow("unknown option")
            << with({QStringLiteral("--colour"), out}) << "unknown option '--colour'";
        QTest::newRow("overwrite with value") << with({QStringLiteral("--overwrite=no"), out})
                                              << "Unexpected value after '--overwrite'";
        QTest::newRow("example ticks zero")
            << QStringList{QStringLiteral("--example"), QStringLiteral("fire:0"), out}
            << "--example 'fire:0'";
        QTest::newRow("example ticks in words")
            << QStringList{QStringLiteral("--example"), QStringLiteral("fire:many"), out}
            << "--example 'fire:many'";
        QTest::newRow("no example after an example")
            << with({QStringLiteral("--example"), QStringLiteral("none"), out})
            << "--example none can only come first";
        // The message has to name the sum, 6000 + 5000 = 11000, so the counts of the chained
        // examples are added up before they are judged.
        QTest::newRow("too many ticks in all")
            << QStringList{QStringLiteral("--example"), QStringLiteral("fire:6000"),
                           QStringLiteral("--example"), QStringLiteral("fountain:5000"), out}
            << "11000 ticks in all";
        QTest::newRow("unknown projection")
            << with({QStringLiteral("--projection"), QStringLiteral("isometric"), out})
            << "--projection 'isometric'";
        QTest::newRow("unknown viewpoint")
            << with({QStringLiteral("--viewpoint"), QStringLiteral("behind"), out})
            << "--viewpoint 'behind'";
        QTest::newRow("axes neither on nor off")
            << with({QStringLiteral("--axes"), QStringLiteral("yes"), out}) << "--axes 'yes'";
        QTest::newRow("unknown motion axis")
            << with({QStringLiteral("--motion-axis"), QStringLiteral("w"), out})
            << "--motion-axis 'w'";
        QTest::newRow("unknown colours")
            << with({QStringLiteral("--colours"), QStringLiteral("green"), out})
            << "--colours 'green'";
        // One above the largest 32-bit signed number, 2147483647. The spark count row below takes
        // the other end, one below the smallest, -2147483648.
        QTest::newRow("speed beyond int32")
            << with({QStringLiteral("--speed"), QStringLiteral("2147483648"), out})
            << "--speed '2147483648'";
        QTest::newRow("value1 not a number")
            << with({QStringLiteral("--value1"), QStringLiteral("1e3"), out}) << "--value1 '1e3'";
        QTest::newRow("spark count below int32")
            << with({QStringLiteral("--spark-count"), QStringLiteral("-2147483649"), out})
            << "--spark-count '-2147483649'";
        QTest::newRow("no fire discs")
            << with({QStringLiteral("--fire-discs"), QStringLiteral("0"), out})
            << "--fire-discs '0'";
        QTest::newRow("more fire discs than the flame has")
            << with({QStringLiteral("--fire-discs"), QStringLiteral("501"), out})
            << "--fire-discs '501'";
        QTest::newRow("press without y")
            << with({QStringLiteral("--press"), QStringLiteral("10"), out}) << "--press '10'";
        // A 64 x 48 scene has columns 0 to 63 and rows 0 to 47, so x = 64 is the first column
        // outside, and y = 48 in the next row of the table the first row outside.
        QTest::newRow("press outside the scene")
            << with({QStringLiteral("--size"), QStringLiteral("64x48"), QStringLiteral("--press"),
                     QStringLiteral("64,10"), out})
            << "--press 64,10 lies outside the 64x48 scene";
        QTest::newRow("pixel outside the scene")
            << with({QStringLiteral("--size"), QStringLiteral("64x48"), QStringLiteral("--pixel"),
                     QStringLiteral("10,48"), out})
            << "--pixel 10,48 lies outside the 64x48 scene";
        // The run has five frames and the press is asked for at 5: the equal number is already too
        // late.
        QTest::newRow("press after the last tick")
            << with({QStringLiteral("--frames"), QStringLiteral("5"), QStringLiteral("--press"),
                     QStringLiteral("1,1@5"), out})
            << "comes after the last tick";
        QTest::newRow("flag option twice")
            << with({QStringLiteral("--overwrite"), QStringLiteral("--overwrite"), out})
            << "--overwrite is given more than once";
        QTest::newRow("all frames with value") << with({QStringLiteral("--all-frames=yes"), out})
                                               << "Unexpected value after '--all-frames'";
        QTest::newRow("no output") << with({}) << "output file (OUT.png) is missing";
        QTest::newRow("two outputs")
            << with({out, QStringLiteral("@/second.png")}) << "only one output file";
        QTest::newRow("not a png name")
            << with({QStringLiteral("@/out.jpg")}) << "must end in .png";
        QTest::newRow("missing directory")
            << with({QStringLiteral("@/absent/out.png")}) << "does not exist";
        // With --overwrite given, the refusal cannot come from the rule that protects existing
        // files; it has to come from the directory itself.
        QTest::newRow("output is a directory")
            << with({QStringLiteral("--overwrite"), QStringLiteral("@/folder.png")})
            << "is a directory";
    }

    // Each row checks three things: the exit code 2 that stands for a refused command line, the
    // part of the message that names the offending argument, and that nothing was written.
    void refusesBadArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // Made for every row, though one row names it, so the list of entries expected at the end
        // is the same throughout.
        QVERIFY(QDir(Scratch->path()).mkdir(QStringLiteral("folder.png")));
        // A leading '@' stands for the scratch directory; a press's tick count also uses '@'.
        for (QString& argument : arguments) {
            // Replaces the first character alone: "@/out.png" becomes the scratch path followed by
            // "/out.png", while "1,1@5" does not start with '@' and stays as it is.
            if (argument.startsWith(QLatin1Char('@')))
                argument.replace(0, 1, Scratch->path());
        }

        const TRun run = RunTool(arguments);

        QCOMPARE(run.ExitCode, 2);
        QVERIFY2(run.Errors.contains(message), qPrintable(run.Errors));
        QCOMPARE(ScratchEntries(), QStringList{QStringLiteral("folder.png")});
    }

    // Every input a user has is an option, and --help names it.
    void helpNamesEveryInput()
    {
        // RunTool hands back standard error only, and the help is expected on standard output, so
        // this test runs the process itself.
        QProcess tool;
        tool.start(QStringLiteral(SNAPSHOT_TOOL), {QStringLiteral("--help")});
        QVERIFY(tool.waitForFinished(RunLimitMs));
        QCOMPARE(tool.exitCode(), 0);
        const QString help = QString::fromUtf8(tool.readAllStandardOutput());
        const char* const options[] = {
            "--example",      "--frames",   "--size",        "--seed",        "--projection",
            "--viewpoint",    "--axes",     "--motion",      "--motion-axis", "--speed",
            "--value1",       "--value2",   "--spark-count", "--spark-size",  "--flight-range",
            "--flight-speed", "--colours",  "--press",       "--overwrite",   "--fire-discs",
            "--follow",       "--registry", "--pace",        "--paused",      "--calls"};
        // The space after the name keeps a longer option from standing in for a shorter one:
        // "--motion-axis" does not satisfy the search for "--motion ". The help text must
        // therefore put a space after every option listed here.
        for (const char* option : options)
            QVERIFY2(help.contains(QLatin1String(option) + QLatin1Char(' ')), option);
    }

    void explainsMissingDisplay()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Both variables have to go: with QT_QPA_PLATFORM still set, for instance to offscreen, Qt
        // could start without any display and the case would not arise.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));

        const TRun run = RunTool(
            {QStringLiteral("--example"), QStringLiteral("fire"), In(QStringLiteral("out.png"))},
            environment);

        // Exit code 1 tells trouble with the surroundings from a faulty command line, which gives
        // 2.
        QCOMPARE(run.ExitCode, 1);
        QVERIFY2(run.Errors.contains(QLatin1String("xvfb-run")), qPrintable(run.Errors));
        QVERIFY(ScratchEntries().isEmpty());
    }

    void picturesShowTheirExample_data()
    {
        QTest::addColumn<QString>("example");
        QTest::addColumn<QSize>("size");
        // Different shapes, so that a size taken from the screen or the window could not pass.
        // The sparks start at the launch point's default, pixel (500, 350), which must lie in
        // the picture.
        QTest::newRow("fountain") << "fountain" << QSize(480, 270);
        QTest::newRow("fire") << "fire" << QSize(400, 300);
        QTest::newRow("fireworks") << "fireworks" << QSize(640, 480);
    }

    void picturesShowTheirExample()
    {
        QFETCH(QString, example);
        QFETCH(QSize, size);
        const QString out = In(QStringLiteral("picture.png"));

        // The fixed seed and frame count let the thresholds of the Check functions be judged on
        // the same picture in every run. After other values here, those thresholds need checking
        // again.
        const TRun run = RunTool({QStringLiteral("--example"), example, QStringLiteral("--frames"),
                                  QStringLiteral("60"), QStringLiteral("--size"),
                                  QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                                  QStringLiteral("--seed"), QStringLiteral("3"), out});

        QVERIFY2(run.ExitCode == 0, qPrintable(run.Errors));
        // Only the picture: no temporary file is left beside it.
        QCOMPARE(ScratchEntries(), QStringList{QStringLiteral("picture.png")});
        QImage image;
        QVERIFY(image.load(out, "PNG"));
        QCOMPARE(image.size(), size);
        QVERIFY(!image.hasAlphaChannel());
        // Any name other than the first two is checked as fireworks, so a new row for another
        // example needs a branch of its own.
        if (example == QLatin1String("fountain"))
            CheckFountain(image);
        else if (example == QLatin1String("fire"))
            CheckFire(image);
        else
            CheckFireworks(image);
    }

    // A registry value reaches the flame before the first tick: every disc born in the run is
    // born at the new foot, so the glow stands where the value puts it.
    void registryValueShapesTheFlame_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("shift");  // the glow's expected side: -1 left, 1 right
        // The two rows also spell the value's name differently, "Origin" and "origin", so both
        // spellings have to work.
        QTest::newRow("foot moved right") << "Origin=3,0,0" << 1;
        QTest::newRow("foot moved left") << "origin=-3,0,0" << -1;
    }

    void registryValueShapesTheFlame()
    {
        QFETCH(QString, value);
        QFETCH(int, shift);
        // Both runs share example, ticks, size and seed, so the registry value is the one
        // difference that can move the glow.
        const QStringList common = {QStringLiteral("--example"), QStringLiteral("fire:60"),
                                    QStringLiteral("--size"),    QStringLiteral("400x300"),
                                    QStringLiteral("--seed"),    QStringLiteral("3")};
        const TRun plain = RunTool(common + QStringList{In(QStringLiteral("plain.png"))});
        const TRun moved = RunTool(common + QStringList{QStringLiteral("--registry"), value,
                                                        In(QStringLiteral("moved.png"))});
        QVERIFY2(plain.ExitCode == 0 && moved.ExitCode == 0,
                 qPrintable(plain.Errors + moved.Errors));

        // The mean column of the warm pixels is the measure. For the row with shift -1, a mean
        // going from 200 to 160 gives (160 - 200) * -1 = 40, which passes; a move to the wrong
        // side gives a negative number and fails.
        const double plainX = CountPixels(QImage(In(QStringLiteral("plain.png"))), IsWarm).MeanX;
        const double movedX = CountPixels(QImage(In(QStringLiteral("moved.png"))), IsWarm).MeanX;
        // Three units at the fire's distance are some 40 pixels here; discs born in the
        // warm-up, before the value, would hold the glow back to a few.
        QVERIFY2((movedX - plainX) * shift > 20,
                 qPrintable(QStringLiteral("%1 -> %2").arg(plainX).arg(movedX)));
    }

    // The pace and the pause are the page's: a still picture after the same ticks is the same.
    void paceAndPauseLeaveTheStillPicture()
    {
        // No seed is given, so the comparison also needs the tool's default run to be repeatable.
        const QStringList common = {QStringLiteral("--example"), QStringLiteral("fountain:12"),
                                    QStringLiteral("--size"), QStringLiteral("320x200")};
        const TRun plain = RunTool(common + QStringList{In(QStringLiteral("plain.png"))});
        const TRun slowed = RunTool(common +
                                    QStringList{QStringLiteral("--pace"), QStringLiteral("10"),
                                                QStringLiteral("--paused"), QStringLiteral("yes"),
                                                In(QStringLiteral("slowed.png"))});
        QVERIFY2(plain.ExitCode == 0 && slowed.ExitCode == 0,
                 qPrintable(plain.Errors + slowed.Errors));
        // Without this check two missing or unreadable files would both read as empty and compare
        // equal.
        QVERIFY(!Contents(In(QStringLiteral("plain.png"))).isEmpty());
        QCOMPARE(Contents(In(QStringLiteral("slowed.png"))),
                 Contents(In(QStringLiteral("plain.png"))));
    }

    void sameSeedGivesSameFile_data()
    {
        QTest::addColumn<QString>("example");
        QTest::newRow("fountain") << "fountain";
        QTest::newRow("fire") << "fire";
        QTest::newRow("fireworks") << "fireworks";
    }

    void sameSeedGivesSameFile()
    {
        QFETCH(QString, example);
        // Two runs with one seed and a third with another. Each writes to a name of its own, since
        // the tool refuses to replace an existing file without --overwrite.
        const std::pair<const char*, const char*> runs[] = {
            {"42", "first.png"}, {"42", "again.png"}, {"43", "other.png"}};
        for (const auto& [seed, name] : runs) {
            const TRun run = RunTool(
                {QStringLiteral("--example"), example, QStringLiteral("--frames"),
                 QStringLiteral("25"), QStringLiteral("--size"), QStringLiteral("640x480"),
                 QStringLiteral("--seed"), QLatin1String(seed), In(QLatin1String(name))});
            QVERIFY2(run.ExitCode == 0, qPrintable(run.Errors));
        }
        const QByteArray first = Contents(In(QStringLiteral("first.png")));
        const QByteArray again = Contents(In(QStringLiteral("again.png")));
        const QByteArray other = Contents(In(QStringLiteral("other.png")));

        QVERIFY(!first.isEmpty());
        QVERIFY(first == again);
        // The seed must reach the examples, not merely be accepted.
        QVERIFY(first != other);
    }

    // The frames of a moving picture: each numbered file is the picture a run of that many
    // frames would give, and nothing else is written.
    void allFramesWritesEveryFrame()
    {
        // Large enough to hold the default launch point, so that the sparks are in the picture.
        const QStringList common = {QStringLiteral("--example"), QStringLiteral("fireworks"),
                                    QStringLiteral("--size"),    QStringLiteral("640x400"),
                                    QStringLiteral("--seed"),    QStringLiteral("5")};
        const TRun all = RunTool(
            common + QStringList{QStringLiteral("--frames"), QStringLiteral("3"),
                                 QStringLiteral("--all-frames"), In(QStringLiteral("run.png"))});
        QVERIFY2(all.ExitCode == 0, qPrintable(all.Errors));
        // The extra parentheses keep the commas inside the braces from being read as separators of
        // the macro's arguments. The plain name run.png must not appear, as the numbered files
        // take its place.
        QCOMPARE(ScratchEntries(),
                 (QStringList{QStringLiteral("run-00001.png"), QStringLiteral("run-00002.png"),
                              QStringLiteral("run-00003.png")}));

        const TRun two = RunTool(common + QStringList{QStringLiteral("--frames"),
                                                      QStringLiteral("2"),
                                                      In(QStringLiteral("two.png"))});
        QVERIFY2(two.ExitCode == 0, qPrintable(two.Errors));
        // The decoded pictures are compared here, not the bytes of the files.
        QCOMPARE(QImage(In(QStringLiteral("run-00002.png")), "PNG"),
                 QImage(In(QStringLiteral("two.png")), "PNG"));
        // The sparks fly: the frames differ.
        QVERIFY(Contents(In(QStringLiteral("run-00001.png"))) !=
                Contents(In(QStringLiteral("run-00002.png"))));
    }

    void keepsExistingOutput_data()
    {
        QTest::addColumn<bool>("asLink");
        QTest::newRow("file") << false;
        // Looks absent to a check that follows links, yet a rename would replace it.
        QTest::newRow("dangling link") << true;
    }

    void keepsExistingOutput()
    {
        QFETCH(bool, asLink);
        const QString out = In(QStringLiteral("kept.png"));
        if (asLink) {
            // The link's target is never created, so the link itself is the only entry in the
            // directory.
            QVERIFY(QFile::link(In(QStringLiteral("nowhere")), out));
        } else {
            // The file object ends with this block, which closes it and writes out its buffer
            // before the tool is started.
            QFile file(out);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("precious") == 8);
        }
        const QStringList before = ScratchEntries();

        const TRun run = RunTool({QStringLiteral("--example"), QStringLiteral("fire"),
                                  QStringLiteral("--frames"), QStringLiteral("1"), out});

        QCOMPARE(run.ExitCode, 2);
        QVERIFY2(run.Errors.contains(QLatin1String("--overwrite")), qPrintable(run.Errors));
        // Shows that the entry is still there and that nothing was added; the checks after it show
        // that it is still the same link or the same content.
        QCOMPARE(ScratchEntries(), before);
        // Reading through the dangling link would give an empty array whether or not it was left
        // alone, so its target is compared instead.
        if (asLink)
            QCOMPARE(QFileInfo(out).symLinkTarget(), In(QStringLiteral("nowhere")));
        else
            QCOMPARE(Contents(out), QByteArray("precious"));
    }

    void scaleIsTheScenesRatio_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QSize>("size");
        // A scale the desktop asks for, which the picture must not take on.
        QTest::addColumn<QString>("desktopVariable");
        QTest::addColumn<QString>("desktopValue");
        QTest::newRow("1 on a desktop scaled by 2") << "1" << QSize(480, 270) << "QT_SCALE_FACTOR"
                                                    << "2";
        QTest::newRow("1 on a screen scaled by 1.5")
            << "1" << QSize(480, 270) << "QT_SCREEN_SCALE_FACTORS"
            << "1.5";
        // The size grows with the scale: 480 * 1.5 = 720 and 270 * 1.5 = 405. A tool that also
        // took on the desktop's factor of 2 would draw the texts too large for the boxes to match.
        QTest::newRow("1.5 on a desktop scaled by 2")
            << "1.5" << QSize(720, 405) << "QT_SCALE_FACTOR"
            << "2";
        // An empty variable name means that the run keeps the environment as it is.
        QTest::newRow("2") << "2" << QSize(960, 540) << ""
                           << "";
    }

    // A picture at scale F and F times the size is the picture at scale 1 enlarged: the inked
    // boxes of the title (upper half) and the captions (lower half) F times as large and at F
    // times their place, within F + 1 pixels (a pixel of the unscaled picture's placement,
    // enlarged, and one of the glyphs rasterised at the larger size); at scale 1 it is the very
    // same file.
    void scaleIsTheScenesRatio()
    {
        QFETCH(QString, scale);
        QFETCH(QSize, size);
        QFETCH(QString, desktopVariable);
        QFETCH(QString, desktopValue);
        const QStringList common = {QStringLiteral("--example"), QStringLiteral("fountain"),
                                    QStringLiteral("--frames"), QStringLiteral("5")};
        const QString plainPath = In(QStringLiteral("plain.png"));
        const QString scaledPath = In(QStringLiteral("scaled.png"));
        const TRun plain = RunTool(
            common + QStringList{QStringLiteral("--size"), QStringLiteral("480x270"), plainPath});
        QVERIFY2(plain.ExitCode == 0, qPrintable(plain.Errors));
        // Only the second run gets the desktop's scale; the plain picture it is compared with is
        // made in the unchanged environment.
        QProcessEnvironment desktop = QProcessEnvironment::systemEnvironment();
        if (!desktopVariable.isEmpty())
            desktop.insert(desktopVariable, desktopValue);
        const TRun scaled = RunTool(
            common + QStringList{QStringLiteral("--scale"), scale, QStringLiteral("--size"),
                                 QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                                 scaledPath},
            desktop);
        QVERIFY2(scaled.ExitCode == 0, qPrintable(scaled.Errors));

        // At scale 1 the stricter comparison of whole files applies, and the boxes need no look.
        if (scale == QLatin1String("1")) {
            QVERIFY(Contents(scaledPath) == Contents(plainPath));
            return;
        }
        const QImage small(plainPath, "PNG");
        const QImage large(scaledPath, "PNG");
        QCOMPARE(large.size(), size);
        const double factor = scale.toDouble();
        for (const bool upper : {true, false}) {
            // Each picture is halved at its own height, row 135 of 270 against row 202 of 405 or
            // 270 of 540, so the same texts fall into the same half.
            const QRect a = InkBox(small, upper);
            const QRect b = InkBox(large, upper);
            const QString boxes = QStringLiteral("%1,%2 %3x%4 against %5,%6 %7x%8")
                                      .arg(a.x())
                                      .arg(a.y())
                                      .arg(a.width())
                                      .arg(a.height())
                                      .arg(b.x())
                                      .arg(b.y())
                                      .arg(b.width())
                                      .arg(b.height());
            // A half without any black pixels would give an empty box on both sides, and the
            // comparison below could then pass without having seen any text.
            QVERIFY2(!a.isEmpty(), qPrintable(boxes));
            // At a factor of 2 a value of 100 may become 197 to 203, since 2 + 1 = 3 pixels are
            // allowed; at 1.5 the limit is 2.5, so 148 to 152 pass. Widths and heights are held to
            // the same limit as positions.
            const auto near = [&](int scaledValue, int value) {
                return std::abs(scaledValue - factor * value) <= factor + 1;
            };
            QVERIFY2(near(b.x(), a.x()) && near(b.y(), a.y()) && near(b.width(), a.width()) &&
                         near(b.height(), a.height()),
                     qPrintable(boxes));
        }
    }

    void overwritesWhenAsked()
    {
        const QString out = In(QStringLiteral("replaced.png"));
        QFile file(out);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("old") == 3);
        // The file object lives until the end of the test, so it has to be closed here for the old
        // content to be on disk when the tool starts.
        file.close();

        const TRun run = RunTool({QStringLiteral("--example"), QStringLiteral("fountain"),
                                  QStringLiteral("--frames"), QStringLiteral("1"),
                                  QStringLiteral("--size"), QStringLiteral("64x48"),
                                  QStringLiteral("--overwrite"), out});

        QVERIFY2(run.ExitCode == 0, qPrintable(run.Errors));
        // The old content was three letters and no picture, so loading an image of the requested
        // size proves that the file was replaced.
        QCOMPARE(QImage(out, "PNG").size(), QSize(64, 48));
        // Neither a backup of the old file nor a temporary one may remain beside the new picture.
        QCOMPARE(ScratchEntries(), QStringList{QStringLiteral("replaced.png")});
    }
};

// The test process itself opens no window, so it makes do with a QCoreApplication; the display is
// needed by the tool it starts.
QTEST_GUILESS_MAIN(TestSnapshotTool)
#include "test_snapshot_tool.moc"

// The guide's numbers are the program's: funkenreigen-guide-data runs the simulation again and
// its data files, the tables the pages quote and (where matplotlib is installed) the plots
// drawn from the data must equal what is committed. A change in behaviour fails here until the
// guide is made again with scripts/guide.sh and its pages are read again.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The limit holds for each started program by itself, in milliseconds: 120000 is two minutes.
constexpr int RunLimitMs = 120000;
// GUIDE_DIR has to reach the compiler as a quoted literal, because QStringLiteral works on
// literals only.
const QString GuideDirectory = QStringLiteral(GUIDE_DIR);
const QString Python = QStringLiteral("/usr/bin/python3");
const char* const Remedy =
    "Run scripts/guide.sh and look at the pages again: what they say may no longer hold.";

// A file that cannot be opened gives a null array and no error. pagesQuoteTheTablesAsMadeNow tells
// a missing table by that null.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives bare names without the folder, sorted by name. Subfolders are not entered, and a folder
// that does not exist gives an empty list.
QStringList FilesIn(const QString& directory, const QStringList& patterns)
{
    return QDir(directory).entryList(patterns, QDir::Files, QDir::Name);
}

// The first line that differs, both versions, for the message.
QString FirstDifference(const QByteArray& expected, const QByteArray& actual)
{
    // Splitting at the newline alone keeps a carriage return as part of its line, so a change of
    // line endings shows up as a difference.
    const QList<QByteArray> was = expected.split('\n');
    const QList<QByteArray> now = actual.split('\n');
    for (qsizetype i = 0; i < std::max(was.size(), now.size()); ++i) {
        const QByteArray before = i < was.size() ? was[i] : QByteArray("(nothing)");
        const QByteArray after = i < now.size() ? now[i] : QByteArray("(nothing)");
        if (before != after)
            return QStringLiteral("line %1: committed \"%2\", now \"%3\"")
                .arg(i + 1)
                .arg(QString::fromUtf8(before.left(200)), QString::fromUtf8(after.left(200)));
    }
    return QStringLiteral("the same lines, other bytes");
}

// Compares every file of the patterns in both folders; returns what differs, one line each.
QStringList CompareFolders(const QString& committed, const QString& fresh,
                           const QStringList& patterns)
{
    QStringList problems;
    const QStringList old = FilesIn(committed, patterns);
    const QStringList made = FilesIn(fresh, patterns);
    // This pass looks only for names without a committed partner. Files present on both sides are
    // compared in the second pass, so no file is reported twice.
    for (const QString& name : made) {
        if (!old.contains(name))
            problems.append(QStringLiteral("%1: made now, not committed").arg(name));
    }
    for (const QString& name : old) {
        if (!made.contains(name)) {
            problems.append(QStringLiteral("%1: committed, no longer made").arg(name));
            // Going on would read the absent file as empty and report the same name again.
            continue;
        }
        const QByteArray before = ReadAll(committed + QLatin1Char('/') + name);
        const QByteArray after = ReadAll(fresh + QLatin1Char('/') + name);
        if (before != after)
            problems.append(QStringLiteral("%1: %2").arg(name, FirstDifference(before, after)));
    }
    return problems;
}

// All three texts go in with one arg call, so a percent sign and digit inside a problem are not
// taken for a place marker.
QString Failure(const QString& what, const QStringList& problems)
{
    return QStringLiteral("%1\n  %2\n%3")
        .arg(what, problems.join(QStringLiteral("\n  ")), QLatin1String(Remedy));
}

// Returns true only for a program that ended by itself with exit code 0. The errors text is
// written in either case, so callers can print it without asking why the run failed.
bool Run(const QString& program, const QStringList& arguments, QString* errors)
{
    QProcess process;
    process.start(program, arguments);
    // This is also the way out for a program that could not be started. After a timeout the
    // QProcess destructor kills the program that is still running.
    if (!process.waitForFinished(RunLimitMs)) {
        *errors = QStringLiteral("%1 did not finish").arg(program);
        return false;
    }
    *errors = QString::fromUtf8(process.readAllStandardError());
    // The exit code means something only after a normal exit, so a crash has to be ruled out
    // first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

// The tests share one fresh run of the data tool, made by initTestCase, and only read its result.
// If that run fails, QtTest does not go on to the tests.
class TestGuideData : public QObject {
    Q_OBJECT

private:
    // As a member the folder lasts as long as the test object; its destructor removes it with
    // everything in it.
    QTemporaryDir Fresh;

    QString FreshData() const { return Fresh.filePath(QStringLiteral("data")); }

private slots:
    void initTestCase()
    {
        QVERIFY(Fresh.isValid());
        QString errors;
        QVERIFY2(Run(QStringLiteral(GUIDE_DATA_TOOL),
                     {FreshData(), GuideDirectory + QStringLiteral("/calls")}, &errors),
                 qPrintable(errors));
    }

    void dataMatchesTheSimulation()
    {
        const QStringList problems = CompareFolders(
            GuideDirectory + QStringLiteral("/data"), FreshData(),
            {QStringLiteral("*.tsv"), QStringLiteral("*.md")});
        QVERIFY2(problems.isEmpty(),
                 qPrintable(Failure(
                     QStringLiteral("The guide's data differ from what the program does now:"),
                     problems)));
    }

    // Every block a page quotes holds the table as made now, and every table is quoted
    // somewhere: a figure in a page is never typed, and never left out.
    void pagesQuoteTheTablesAsMadeNow()
    {
        // The lazy group ends at the first end marker; a greedy one would swallow everything
        // between two blocks of a page. The captured text keeps its last newline, as the table
        // file does: a block named "abc" holding one row gives "abc" and that row with its
        // newline.
        static const QRegularExpression block(
            QStringLiteral("<!-- generated: ([a-z0-9-]+) -->\n(.*?)<!-- end generated -->"),
            QRegularExpression::DotMatchesEverythingOption);
        QStringList problems;
        QStringList quoted;
        const QStringList pages = FilesIn(GuideDirectory, {QStringLiteral("*.md")});
        QVERIFY2(!pages.isEmpty(), "the guide has no pages");
        for (const QString& page : pages) {
            const QString text = QString::fromUtf8(
                ReadAll(GuideDirectory + QLatin1Char('/') + page));
            // The loop header has no step because next() moves the iterator on.
            for (auto match = block.globalMatch(text); match.hasNext();) {
                const auto found = match.next();
                const QString name = found.captured(1);
                quoted.append(name);
                const QByteArray table = ReadAll(FreshData() + QLatin1Char('/') + name +
                                                 QStringLiteral(".md"));
                // The null check comes first: compared as text, a missing table would only look
                // like an empty one.
                if (table.isNull())
                    problems.append(
                        QStringLiteral("%1 quotes '%2', which is no longer made").arg(page, name));
                else if (found.captured(2).toUtf8() != table)
                    problems.append(
                        QStringLiteral("%1, block '%2': %3")
                            .arg(page, name, FirstDifference(found.captured(2).toUtf8(), table)));
            }
        }
        for (const QString& table : FilesIn(FreshData(), {QStringLiteral("*.md")})) {
            // Cuts off ".md", so "sizes.md" is looked up as "sizes", the form in which the pages
            // name it.
            const QString name = table.chopped(3);
            if (!quoted.contains(name))
                problems.append(QStringLiteral("no page quotes the table '%1'").arg(name));
        }
        QVERIFY2(problems.isEmpty(),
                 qPrintable(Failure(
                     QStringLiteral("The pages' generated tables are not the tables as made now:"),
                     problems)));
    }

    // The plots are drawn from the committed data; drawn again they must be the committed SVG
    // files, or a plot shows data that are no longer there.
    void plotsAreDrawnFromTheData()
    {
        if (QStringLiteral(PLOT_SCRIPT).isEmpty())
            QSKIP("matplotlib drawing the committed data runs none of the program's C++: the "
                  "sanitizer build leaves the plots to the normal build");
        QString errors;
        // The import is tried in a process of its own. Any failure of it, a missing interpreter
        // included, skips the test and does not fail it.
        if (!Run(Python, {QStringLiteral("-c"), QStringLiteral("import matplotlib")}, &errors))
            QSKIP(
                "Debian's python3-matplotlib is not installed (scripts/guide.sh installs it); the "
                "plots' data are checked above");
        const QString plots = Fresh.filePath(QStringLiteral("plots"));
        // The input is the committed data, not FreshData(), so a change in the simulation alone is
        // reported by dataMatchesTheSimulation and not a second time here.
        QVERIFY2(Run(Python,
                     {QStringLiteral(PLOT_SCRIPT), GuideDirectory + QStringLiteral("/data"), plots},
                     &errors),
                 qPrintable(errors));
        // The SVG files are compared byte for byte, so the script has to write identical output on
        // each run.
        const QStringList problems = CompareFolders(GuideDirectory + QStringLiteral("/plots"),
                                                    plots, {QStringLiteral("*.svg")});
        QVERIFY2(
            problems.isEmpty(),
            qPrintable(Failure(QStringLiteral("The guide's plots differ from plots of its data:"),
                               problems)));
    }
};

// Provides a QCoreApplication without any GUI, so the test runs where there is no display.
QTEST_GUILESS_MAIN(TestGuideData)
#include "test_guide_data.moc"

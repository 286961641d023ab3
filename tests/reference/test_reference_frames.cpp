// What users see, pinned pixel for pixel: every case of cases.txt is rendered by
// funkenreigen-snapshot (the program's own window and frame code) and compared exactly with the
// committed picture of the same name. The pictures are only valid for the OpenGL renderer
// recorded in renderer.txt; on another one the comparison is skipped, saying so.
#include <cstdio>
#include <cstring>
#include <memory>

#include <GL/gl.h>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTest>

#include "tests/support/GLTestContext.h"

namespace {

// A run renders a few frames; this only stops a stuck run from hanging the suite.
constexpr int RunLimitMs = 300000;

const QString ReferenceDirectory = QStringLiteral(REFERENCE_DIR);
const QString DifferenceDirectory = QStringLiteral(DIFFERENCE_DIR);
// The same comparison serves other committed pictures (the guide's): they name the renderer
// file that holds for them and what to do about a difference.
#ifndef RENDERER_FILE
#define RENDERER_FILE REFERENCE_DIR "/renderer.txt"
#endif
#ifndef WHEN_DIFFERENT
#define WHEN_DIFFERENT "What users see has changed: find out why before anything else."
#endif

// What identifies the rasteriser: llvmpipe's pixels follow its version and the vector width it
// was built for, both named in these strings.
QString CurrentRenderer()
{
    const TGLTestContext context(64, 64);
    const auto text = [](GLenum name) {
        return QString::fromLatin1(reinterpret_cast<const char*>(glGetString(name)));
    };
    return QStringLiteral("GL_RENDERER: %1\nGL_VERSION: %2\n")
        .arg(text(GL_RENDERER), text(GL_VERSION));
}

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                            : QString();
}

struct TCase {
    QString Name;
    QStringList Arguments;
};

// cases.txt: one case a line, "name | arguments"; '#' starts a comment line.
QList<TCase> ReadCases()
{
    QList<TCase> cases;
    const QStringList lines = ReadText(ReferenceDirectory + QStringLiteral("/cases.txt"))
                                  .split(QLatin1Char('\n'));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype bar = trimmed.indexOf(QLatin1Char('|'));
        cases.append({trimmed.left(bar).trimmed(),
                      trimmed.mid(bar + 1).trimmed().split(spaces, Qt::SkipEmptyParts)});
    }
    return cases;
}

struct TDifference {
    qint64 Count = 0;
    QPoint First{-1, -1};
    QImage Picture;  // the reference dimmed, each differing pixel magenta
};

TDifference Compare(const QImage& actual, const QImage& reference)
{
    TDifference difference;
    difference.Picture = QImage(reference.size(), QImage::Format_RGB32);
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            const QRgb expected = reference.pixel(x, y);
            if (actual.pixel(x, y) == expected) {
                difference.Picture.setPixel(
                    x, y, qRgb(qRed(expected) / 4, qGreen(expected) / 4, qBlue(expected) / 4));
                continue;
            }
            if (difference.Count++ == 0)
                difference.First = QPoint(x, y);
            difference.Picture.setPixel(x, y, qRgb(255, 0, 255));
        }
    }
    return difference;
}

QString Colour(QRgb pixel)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

}  // namespace

class TestReferenceFrames : public QObject {
    Q_OBJECT

private:
    QList<TCase> Cases;
    std::unique_ptr<QTemporaryDir> Scratch;

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(QStringLiteral(SNAPSHOT_TOOL)), SNAPSHOT_TOOL);
        Cases = ReadCases();
        QVERIFY2(!Cases.isEmpty(), "no cases in cases.txt");
        const QString recorded = ReadText(QStringLiteral(RENDERER_FILE));
        QVERIFY2(!recorded.isEmpty(), "renderer.txt is missing: the references name no renderer");
        const QString current = CurrentRenderer();
        if (recorded != current)
            QSKIP(qPrintable(
                QStringLiteral("the reference frames were drawn by\n%1and this machine has\n%2"
                               "Pixels differ between renderers, so nothing is compared.")
                    .arg(recorded, current)));
        Scratch = std::make_unique<QTemporaryDir>();
        QVERIFY(Scratch->isValid());
    }

    // A reference without its case would never be checked again; a renamed case would leave
    // its old picture behind.
    void everyReferenceHasItsCase()
    {
        QStringList named;
        for (const TCase& reference : Cases)
            named.append(reference.Name + QStringLiteral(".png"));
        named.sort();
        QStringList stored = QDir(ReferenceDirectory)
                                 .entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        QCOMPARE(stored, named);
    }

    void frameMatchesReference_data()
    {
        QTest::addColumn<QStringList>("arguments");
        for (const TCase& reference : Cases)
            QTest::newRow(qPrintable(reference.Name)) << reference.Arguments;
    }

    void frameMatchesReference()
    {
        QFETCH(QStringList, arguments);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        const QString actualPath = Scratch->filePath(name + QStringLiteral(".png"));

        QProcess tool;
        tool.start(QStringLiteral(SNAPSHOT_TOOL),
                   arguments + QStringList{QStringLiteral("--overwrite"), actualPath});
        QVERIFY2(tool.waitForFinished(RunLimitMs), "the picture tool did not finish");
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
                 qPrintable(QString::fromUtf8(tool.readAllStandardError())));

        const QImage actual(actualPath, "PNG");
        const QImage reference(
            ReferenceDirectory + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG");
        QVERIFY2(!actual.isNull(), "the picture tool wrote no readable picture");
        QVERIFY2(
            !reference.isNull(),
            qPrintable(
                QStringLiteral("no reference picture %1.png in %2").arg(name, ReferenceDirectory)));
        QCOMPARE(actual.size(), reference.size());

        const TDifference difference = Compare(actual, reference);
        if (difference.Count == 0)
            return;
        QDir().mkpath(DifferenceDirectory);
        const QString kept = DifferenceDirectory + QLatin1Char('/') + name;
        actual.save(kept + QStringLiteral(".actual.png"), "PNG");
        difference.Picture.save(kept + QStringLiteral(".difference.png"), "PNG");
        const QPoint at = difference.First;
        QFAIL(qPrintable(
            QStringLiteral(
                "case '%1': %2 of %3 pixels differ; the first at (%4, %5) is %6, "
                "the reference has %7. Actual and difference pictures: %8.*.png. " WHEN_DIFFERENT)
                .arg(name)
                .arg(difference.Count)
                .arg(qint64(reference.width()) * reference.height())
                .arg(at.x())
                .arg(at.y())
                .arg(Colour(actual.pixel(at)), Colour(reference.pixel(at)), kept)));
    }
};

// With --print-renderer the program only prints the renderer's identity in the form
// renderer.txt keeps it (for scripts/update-reference-frames.sh).
int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--print-renderer") == 0) {
        std::fputs(qPrintable(CurrentRenderer()), stdout);
        return 0;
    }
    TestReferenceFrames test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_reference_frames.moc"

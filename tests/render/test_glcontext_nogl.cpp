// Runs with QT_XCB_GL_INTEGRATION=none: the X platform plugin then offers no OpenGL.
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QWindow>
#include <QTest>

#include "render/desktop/GLContext.h"

namespace {
// Kept at namespace scope because a Qt message handler is a plain function pointer and cannot
// carry an object of its own. The texts stay in the order they arrived.
QStringList Received;
void RecordingHandler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    Received.append(message);
}
}  // namespace

class TGLContextNoGLTest : public QObject {
    Q_OBJECT
private slots:
    void reportsWhyNoContextCanBeMade();
};

void TGLContextNoGLTest::reportsWhyNoContextCanBeMade()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("the fault is injected through the X platform plugin");
    QVERIFY(qEnvironmentVariable("QT_XCB_GL_INTEGRATION") == QLatin1String("none"));

    const QtMessageHandler previous = qInstallMessageHandler(RecordingHandler);
    // Stays empty if nothing is thrown, so the checks below fail then instead of passing
    // unnoticed.
    QString message;
    {
        QWindow window;
        try {
            CreateGLContext(window);
        } catch (const EPlatformError& error) {
            message = QString::fromStdString(error.what());
        }
    }
    // Becomes the last entry of Received only if CreateGLContext has left RecordingHandler
    // installed.
    qWarning("after the failure");
    // Put back before the first check, because a failing QVERIFY2 returns from the function at
    // once.
    qInstallMessageHandler(previous);

    QVERIFY2(message.contains(QLatin1String("No OpenGL context could be created")),
             qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("\"xcb\"")), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("OpenGL on this platform: not available")),
             qPrintable(message));
    // The platform's own words, as Qt logged them.
    QVERIFY2(message.contains(QLatin1String("Platform reports: ")), qPrintable(message));
    // Takes what follows the label, up to the end. From "Platform reports: a; b" this gives "a;
    // b", and its first piece "a" must equal one whole recorded message.
    const QString reported = message.section(QLatin1String("Platform reports: "), 1);
    QVERIFY2(Received.contains(reported.section(QLatin1String("; "), 0, 0)),
             qPrintable(Received.join(QLatin1Char('\n'))));

    // The handler installed before is in charge again.
    QCOMPARE(Received.last(), QStringLiteral("after the failure"));
}

QTEST_MAIN(TGLContextNoGLTest)
#include "test_glcontext_nogl.moc"

// The native surface of the scene: paint requests and mouse presses in device pixels. Runs at a
// device pixel ratio of 2, so that logical and device pixels differ.
#include <QExposeEvent>
#include <QSignalSpy>
#include <QTest>

#include "tests/support/EventLimit.h"
#include "AppTestMain.h"
#include "app/SceneWindow.h"

// Exercises the scene's window at a forced ratio of 2, so that a value left in logical pixels
// shows up as half the expected one. Each test gets a new 300 x 200 window from init and shows it
// where exposure matters. Signal spies then record paint requests and mouse presses, which are
// provoked by events sent directly or by simulated input. The ratio is set in main before the
// application exists.
class TSceneWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void isAnOpenGLSurface();
    void sizeInDevicePixels();
    void paintRequestedWhenExposed();
    void paintRequestedOnUpdateRequest();
    void pressReportedInDevicePixels_data();
    void pressReportedInDevicePixels();

private:
    TSceneWindow* Window = nullptr;
};

void TSceneWindowTest::init()
{
    // Checked before the window is created: if it fails, Window stays null and the delete in
    // cleanup does nothing.
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    Window = new TSceneWindow;
    Window->resize(300, 200);
}

void TSceneWindowTest::cleanup()
{
    delete Window;
    Window = nullptr;
}

void TSceneWindowTest::isAnOpenGLSurface()
{
    QCOMPARE(Window->surfaceType(), QSurface::OpenGLSurface);
}

void TSceneWindowTest::sizeInDevicePixels()
{
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window, EventLimitMs));
    QCOMPARE(Window->PixelWidth(), 600);
    QCOMPARE(Window->PixelHeight(), 400);
}

void TSceneWindowTest::paintRequestedWhenExposed()
{
    QSignalSpy paint(Window, &TSceneWindow::PaintRequested);

    // An expose while the window is not on screen asks for nothing.
    QExposeEvent hiddenExpose{QRegion()};
    // sendEvent delivers before it returns, so the count can be read at once without running the
    // event loop.
    QCoreApplication::sendEvent(Window, &hiddenExpose);
    QCOMPARE(paint.count(), 0);

    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window, EventLimitMs));
    // At least one, since the platform decides how many expose events showing a window brings.
    QTRY_VERIFY_WITH_TIMEOUT(paint.count() >= 1, EventLimitMs);

    // Taken as a baseline, so the check below can demand exactly one request for one expose event.
    const auto before = paint.count();
    QExposeEvent expose{QRegion(0, 0, 300, 200)};
    QCoreApplication::sendEvent(Window, &expose);
    QCOMPARE(paint.count(), before + 1);
}

void TSceneWindowTest::paintRequestedOnUpdateRequest()
{
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window, EventLimitMs));
    QSignalSpy paint(Window, &TSceneWindow::PaintRequested);
    Window->requestUpdate();
    // The update request arrives through the event loop, so the spy has to wait; it returns false
    // if no signal comes in time.
    QVERIFY(paint.wait());
}

void TSceneWindowTest::pressReportedInDevicePixels_data()
{
    // Button and modifiers travel as int and are cast back to their Qt types where the press is
    // simulated and compared.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("logical");
    QTest::addColumn<QPoint>("device");

    // (0, 0) would be taken by QTest for the window's centre.
    QTest::newRow("left, near the top left corner")
        << int(Qt::LeftButton) << int(Qt::NoModifier) << QPoint(1, 1) << QPoint(2, 2);
    QTest::newRow("right with shift")
        << int(Qt::RightButton) << int(Qt::ShiftModifier) << QPoint(10, 20) << QPoint(20, 40);
    // The last logical pixel, (299, 199), becomes (598, 398): the position is doubled, not moved
    // to the last device pixel (599, 399).
    QTest::newRow("middle with control and alt")
        << int(Qt::MiddleButton) << int(Qt::ControlModifier | Qt::AltModifier) << QPoint(299, 199)
        << QPoint(598, 398);
}

void TSceneWindowTest::pressReportedInDevicePixels()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(QPoint, logical);
    QFETCH(QPoint, device);

    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window, EventLimitMs));
    QSignalSpy pressed(Window, &TSceneWindow::MousePressed);
    QTest::mousePress(Window, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), logical);
    QTest::mouseRelease(Window, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), logical);

    QCOMPARE(pressed.count(), 1);  // the release reports nothing
    // The signal's arguments come in the order button, modifiers, x, y.
    const QList<QVariant> args = pressed.first();
    QCOMPARE(args.at(0).value<Qt::MouseButton>(), Qt::MouseButton(button));
    QCOMPARE(args.at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QPoint(args.at(2).toInt(), args.at(3).toInt()), device);
}

int main(int argc, char** argv)
{
    // Qt reads this variable while the application object is being constructed, so setting it
    // later would leave the ratio unchanged and fail the check in init.
    qputenv("QT_SCALE_FACTOR", "2");
    MaskFloatingPointExceptions();
    TApplication application(argc, argv);
    TSceneWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_scenewindow.moc"

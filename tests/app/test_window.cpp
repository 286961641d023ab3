// The main window: its properties, menu, timer, paint and mouse wiring, start-up and closing.
#include <cmath>
#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenuBar>
#include <QOpenGLContext>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "tests/support/EventLimit.h"
#include "AppTestMain.h"
#include "FormTestSupport.h"
#include "app/MainForm.h"
#include "app/RadioGroup.h"
#include "app/SceneWindow.h"
#include "app/SpinEdit.h"

namespace {

// Reads the characters shown in the embedded line edit instead of the numeric value, so text that
// is not a number can be compared too. The spin edit must contain a QLineEdit, as the pointer is
// used unchecked.
QString TextOf(const TSpinEdit* spinEdit) { return spinEdit->findChild<QLineEdit*>()->text(); }

// Replaces the field's content through key events, as a user would. Selecting everything first
// lets the single Backspace clear the whole text, whatever its length, so that the new text is not
// joined to the old.
void Type(TSpinEdit* spinEdit, const QString& text)
{
    spinEdit->selectAll();
    QTest::keyClick(spinEdit, Qt::Key_Backspace);
    QTest::keyClicks(spinEdit, text);
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    // The 0 is only_if_exists: the server creates the atom if nobody has used the name yet. The
    // length is passed separately because the protocol sends the name without a terminating zero.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(
        connection, 0, static_cast<std::uint16_t>(qstrlen(name)), name);
    // Waits for the server's answer. XCB hands over a malloc'd reply that the caller must release
    // with free, hence the deleter.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// What a window manager's close button does: ask the window to close through the ICCCM
// WM_DELETE_WINDOW protocol.
bool SendCloseRequest(QWidget& window)
{
    // The interface is null when the application does not run on X11; nothing may be sent then,
    // and the caller gets false.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return false;
    xcb_connection_t* connection = x11->connection();
    // Zeroed first, so that the data words not set below go out as 0.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 says that the payload is 32-bit words, which is why data32 is the member filled
    // in.
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = Atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the X server delivers the event to the client that created the
    // window, which is this process. It then comes back through the ordinary event loop.
    xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    // XCB buffers its requests. Without the flush the event could stay in the buffer while the
    // loop waits for it.
    xcb_flush(connection);
    return true;
}

}  // namespace

// Qt Test calls init and cleanup around each test function, and around each data row, so every
// case gets a newly built form and can change its settings freely. Tests that compare settings
// stop the timer first, so that no tick interferes. What a test expects of events is polled up to
// EventLimitMs, since exposure, layout and painting arrive through the event loop.
class TWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowProperties();
    void menuHasFourDirectCommands();
    void startingState();
    void sceneFillsTheClientArea();
    void timerDrivesTheAnimation();
    void exposeDrawsAFrame();
    void menuChoosesExampleAndResetsValueFields_data();
    void menuChoosesExampleAndResetsValueFields();
    void pressOnSceneMovesLaunchPoint_data();
    void pressOnSceneMovesLaunchPoint();
    void pressOnControlsLeavesLaunchPoint_data();
    void pressOnControlsLeavesLaunchPoint();
    void groupsStayPutOnResize();
    void closingEndsTheEventLoop_data();
    void closingEndsTheEventLoop();

private:
    void ShowForm();

    std::unique_ptr<TForm1> Form;
    // Messages from the exception reporter during the current case. It has to be empty once the
    // form is built and again once it is destroyed.
    QStringList Reports;
};

void TWindowTest::init()
{
    Reports.clear();
    // Installed before the form is built, so that a failure inside the constructor is recorded
    // too.
    SetExceptionReporter([this](const QString& message) { Reports.append(message); });
    Form = std::make_unique<TForm1>();
    QCOMPARE(Reports, QStringList());
}

void TWindowTest::cleanup()
{
    // The form goes while the reporter is still installed, so that anything reported during
    // destruction reaches the check below.
    Form.reset();
    // FormDestroy let the context go, and had nothing to report.
    QCOMPARE(QOpenGLContext::currentContext(), nullptr);
    QCOMPARE(Reports, QStringList());
    // The installed function holds this object's address, so it is taken out again when the case
    // is over.
    SetExceptionReporter({});
}

void TWindowTest::ShowForm()
{
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get(), EventLimitMs));
    // The scene window is waited for by itself: the form being exposed does not show that the
    // scene is.
    QVERIFY(QTest::qWaitForWindowExposed(Form->WindowDC, EventLimitMs));
}

void TWindowTest::windowProperties()
{
    QCOMPARE(Form->windowTitle(), QStringLiteral("Fontäne"));
    QCOMPARE(Form->palette().color(QPalette::Window), Form->palette().color(QPalette::Button));

    QCOMPARE(Form->font().family(), QStringLiteral("Arial"));
    QCOMPARE(Form->font().pixelSize(), 19);
    // The menu bar keeps the application's own menu font and does not take over the form's 19
    // pixel Arial.
    QCOMPARE(Form->menuBar()->font(), QApplication::font("QMenuBar"));

    // The window covers the work area from its creation on.
    QCOMPARE(Form->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    QCOMPARE(Form->centralWidget(), Form->ClientArea);
}

void TWindowTest::menuHasFourDirectCommands()
{
    const QList<QAction*> actions = Form->menuBar()->actions();
    // Compares the pointers in order. This also fixes the count at four, so the index into texts
    // in the loop below stays in range.
    QCOMPARE(actions, (QList<QAction*>{Form->Fontaene, Form->Feuer, Form->Feuerwerk, Form->Ende1}));
    const QStringList texts{QStringLiteral("Beispiel 4.29 (Fontäne)"),
                            QStringLiteral("Beispiel 4.30 (Feuer)"),
                            QStringLiteral("Beispiel 4.31 (Feuerwerk)"), QStringLiteral("Ende")};
    for (int i = 0; i < actions.size(); ++i) {
        QCOMPARE(actions[i]->text(), texts[i]);
        // Without a submenu, a click on the entry triggers the action itself instead of opening a
        // list.
        QCOMPARE(actions[i]->menu(), nullptr);
        QVERIFY(actions[i]->isEnabled());
        QVERIFY(actions[i]->isVisible());
    }
}

void TWindowTest::startingState()
{
    QVERIFY(Form->RenderContext);
    QCOMPARE(QOpenGLContext::currentContext(), Form->RenderContext.get());
    QVERIFY(!Form->Panel5->isEnabled());
    // isHidden is asked because the form is not shown yet: isVisible would be false for every
    // child and prove nothing.
    QVERIFY(Form->Panel5->isHidden());

    const TSceneSettings& settings = Form->Scene.SceneSettings;
    QCOMPARE(settings.LaunchPoint.X, 500);
    QCOMPARE(settings.LaunchPoint.Y, 350);
    QCOMPARE(settings.ActiveExample, TExample::None);
    // The fireworks values come from their spin edits, although the panel is hidden.
    QCOMPARE(settings.SparkCount, 100);
    QCOMPARE(settings.SparkSize, 3);
    QCOMPARE(settings.FlightRange, 40);
    QCOMPARE(settings.FlightSpeed, 15);

    ShowForm();
    // Now that the form is shown, isVisible tells the panels apart, with Panel1 as the counterpart
    // that has to appear.
    QVERIFY(!Form->Panel5->isVisible());
    QVERIFY(Form->Panel1->isVisible());
}

void TWindowTest::sceneFillsTheClientArea()
{
    ShowForm();
    // The scene's size may follow the client area only after further events, so the comparison is
    // retried.
    QTRY_COMPARE_WITH_TIMEOUT(Form->WindowDC->size(), Form->ClientArea->size(), EventLimitMs);
    QCOMPARE(Form->WindowDC->PixelWidth(), Form->ClientWidth());
    // QRect's bottom is top + height - 1: a menu bar at 0 that is 30 high has bottom 29, and a
    // client area starting at 30 passes.
    QVERIFY(Form->ClientArea->geometry().top() >= Form->menuBar()->geometry().bottom());
}

void TWindowTest::timerDrivesTheAnimation()
{
    QCOMPARE(Form->Timer1->interval(), 100);
    QVERIFY(Form->Timer1->isActive());
    QVERIFY(!Form->Timer1->isSingleShot());
    QCOMPARE(Form->Timer1->thread(), QThread::currentThread());

    // Each tick adds the speed, whether or not a frame has refreshed it from its spin edit.
    Form->SpinEdit1->SetValue(5);
    Form->Scene.SceneSettings.MotionAxisChosen = true;
    Form->Scene.SceneSettings.Speed = 5;
    // At 5 a tick, an angle counted up from 0 reaches 10 after two ticks, which shows that the
    // timer repeats. Small multiples of 5 are exact in a float, so the remainder below can be
    // compared with 0 exactly.
    QTRY_VERIFY_WITH_TIMEOUT(Form->Scene.SceneSettings.RotationAngle >= 10.0f, EventLimitMs);
    QCOMPARE(std::fmod(Form->Scene.SceneSettings.RotationAngle, 5.0f), 0.0f);
}

void TWindowTest::exposeDrawsAFrame()
{
    // With the timer stopped, the frame awaited below has to come from the window being exposed
    // and not from a tick.
    Form->Timer1->stop();
    QCOMPARE(Form->Scene.SceneSettings.Speed, 0);
    // Set before the form is shown, so that even the first frame finds the 7.
    Form->SpinEdit1->SetValue(7);
    ShowForm();
    // Only a frame copies the speed from its spin edit.
    QTRY_COMPARE_WITH_TIMEOUT(Form->Scene.SceneSettings.Speed, 7, EventLimitMs);
}

void TWindowTest::menuChoosesExampleAndResetsValueFields_data()
{
    // Enum values travel through the table as int and are cast back to TExample in the test.
    QTest::addColumn<int>("action");  // index in the menu bar
    QTest::addColumn<int>("example");
    QTest::addColumn<int>("activeBefore");

    QTest::newRow("fountain") << 0 << int(TExample::Fountain) << int(TExample::None);
    QTest::newRow("fire") << 1 << int(TExample::Fire) << int(TExample::Fountain);
    QTest::newRow("fireworks") << 2 << int(TExample::Fireworks) << int(TExample::Fire);
    // Choosing the example that is already active changes no setting, but the value fields still
    // have to be reset.
    QTest::newRow("fountain again") << 0 << int(TExample::Fountain) << int(TExample::Fountain);
    QTest::newRow("fireworks again") << 2 << int(TExample::Fireworks) << int(TExample::Fireworks);
}

void TWindowTest::menuChoosesExampleAndResetsValueFields()
{
    QFETCH(int, action);
    QFETCH(int, example);
    QFETCH(int, activeBefore);

    Form->Timer1->stop();
    ShowForm();
    Form->Scene.SceneSettings.ActiveExample = static_cast<TExample>(activeBefore);
    Type(Form->Wert1, QStringLiteral("7"));
    // A plain number, text that is no number and a negative one: the reset has to give "0"
    // whatever was typed.
    Type(Form->Wert2, QStringLiteral("abc"));
    Type(Form->Wert3, QStringLiteral("-3"));
    Type(Form->SpinEdit1, QStringLiteral("4"));
    // Lets pending events run before the copy is taken. A frame drawn only afterwards would bring
    // the typed speed into the settings and show up as a difference.
    QCoreApplication::processEvents();
    const TSceneSettings before = Form->Scene.SceneSettings;
    const bool axesBoxBefore = Form->CheckBox1->isChecked();

    QMenuBar* menuBar = Form->menuBar();
    QAction* chosen = menuBar->actions().at(action);
    // actionGeometry is in the menu bar's own coordinates, as mouseClick expects, so the click
    // takes the same way as a user's.
    QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(chosen).center());

    QCOMPARE(TextOf(Form->Wert1), QStringLiteral("0"));
    QCOMPARE(TextOf(Form->Wert2), QStringLiteral("0"));
    QCOMPARE(TextOf(Form->Wert3), QStringLiteral("0"));
    QCOMPARE(int(Form->Scene.SceneSettings.ActiveExample), example);
    // Nothing else: Value1 and Value2 follow the fields only at the next frame.
    const QStringList changed = SettingsDifferences(before, Form->Scene.SceneSettings);
    // For "fountain" the example goes from None to Fountain, which gives {"ActiveExample"}; for
    // "fountain again" it stays Fountain and the list is empty.
    QCOMPARE(changed, example == activeBefore ? QStringList() : QStringList{"ActiveExample"});
    QCOMPARE(TextOf(Form->SpinEdit1), QStringLiteral("4"));
    QCOMPARE(TextOf(Form->SpinEdit2), QStringLiteral("100"));
    QCOMPARE(Form->CheckBox1->isChecked(), axesBoxBefore);
    QCOMPARE(Form->RadioGroup1->ItemIndex(), 0);
    QVERIFY(Form->isVisible());
}

void TWindowTest::pressOnSceneMovesLaunchPoint_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("example");
    QTest::addColumn<QPoint>("position");

    // The rows vary button, modifier keys and active example together, since none of them may
    // matter. No position equals the starting point 500, 350, so each press makes a visible
    // difference.
    QTest::newRow("left, no example")
        << int(Qt::LeftButton) << int(Qt::NoModifier) << int(TExample::None) << QPoint(123, 45);
    QTest::newRow("right with shift, fountain") << int(Qt::RightButton) << int(Qt::ShiftModifier)
                                                << int(TExample::Fountain) << QPoint(700, 300);
    QTest::newRow("middle with control, fire")
        << int(Qt::MiddleButton) << int(Qt::ControlModifier) << int(TExample::Fire) << QPoint(1, 2);
    QTest::newRow("left with alt, fireworks") << int(Qt::LeftButton) << int(Qt::AltModifier)
                                              << int(TExample::Fireworks) << QPoint(960, 100);
}

void TWindowTest::pressOnSceneMovesLaunchPoint()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(int, example);
    QFETCH(QPoint, position);

    Form->Timer1->stop();
    ShowForm();
    Form->Scene.SceneSettings.ActiveExample = static_cast<TExample>(example);
    const TSceneSettings before = Form->Scene.SceneSettings;

    QTest::mouseClick(Form->WindowDC, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers),
                      position);

    // The press position is taken over unscaled and unflipped: a click at 123, 45 gives X 123 and
    // Y 45, with Y counted from the top.
    QCOMPARE(Form->Scene.SceneSettings.LaunchPoint.X, position.x());
    QCOMPARE(Form->Scene.SceneSettings.LaunchPoint.Y, position.y());
    QCOMPARE(SettingsDifferences(before, Form->Scene.SceneSettings), QStringList{"LaunchPoint"});
}

void TWindowTest::pressOnControlsLeavesLaunchPoint_data()
{
    // Object names, by which the test looks the widgets up in the form.
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("button");

    QTest::newRow("Panel1, left") << "Panel1" << int(Qt::LeftButton);
    QTest::newRow("Panel2, right") << "Panel2" << int(Qt::RightButton);
    QTest::newRow("caption panel") << "Panel" << int(Qt::LeftButton);
    QTest::newRow("label") << "Label1" << int(Qt::LeftButton);
    QTest::newRow("radio group") << "RadioGroup3" << int(Qt::MiddleButton);
    QTest::newRow("check box") << "CheckBox2" << int(Qt::RightButton);
    QTest::newRow("spin edit") << "SpinEdit1" << int(Qt::LeftButton);
}

void TWindowTest::pressOnControlsLeavesLaunchPoint()
{
    QFETCH(QString, control);
    QFETCH(int, button);

    Form->Timer1->stop();
    ShowForm();
    auto* widget = Form->findChild<QWidget*>(control);
    QVERIFY(widget);
    // The point is relative to the control. Qt hands a mouse press that a widget ignores on to its
    // parent, so this also covers presses that travel up from a label or panel.
    QTest::mouseClick(widget, Qt::MouseButton(button), {}, QPoint(3, 3));
    // Still the starting point that startingState checks.
    QCOMPARE(Form->Scene.SceneSettings.LaunchPoint.X, 500);
    QCOMPARE(Form->Scene.SceneSettings.LaunchPoint.Y, 350);
}

void TWindowTest::groupsStayPutOnResize()
{
    ShowForm();
    const QList<QWidget*> groups{Form->Panel1,      Form->Panel2,      Form->Panel5,
                                 Form->RadioGroup1, Form->RadioGroup2, Form->RadioGroup3};
    QList<QRect> placed;
    for (QWidget* group : groups)
        placed.append(group->geometry());

    // Leaves any maximised or full-screen state, so that the size asked for next can take effect.
    Form->showNormal();
    Form->resize(640, 480);
    // Waits until the new size has reached the layout; comparing earlier could find the groups
    // unmoved merely because nothing had happened yet. Only the width is compared, as the menu bar
    // takes part of the height.
    QTRY_COMPARE_WITH_TIMEOUT(Form->ClientArea->width(), 640, EventLimitMs);
    for (int i = 0; i < groups.size(); ++i)
        QCOMPARE(groups[i]->geometry(), placed[i]);
}

void TWindowTest::closingEndsTheEventLoop_data()
{
    QTest::addColumn<bool>("closeButton");
    QTest::newRow("Ende") << false;
    QTest::newRow("close button") << true;
}

void TWindowTest::closingEndsTheEventLoop()
{
    QFETCH(bool, closeButton);
    // Only the close button row depends on X; the "Ende" row runs on every platform.
    if (closeButton && QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("the close request is sent through X");

    ShowForm();
    // exec blocks, so the closing has to be started from inside the loop: a timer of 0 ms fires as
    // soon as the loop runs.
    QTimer close;
    close.setSingleShot(true);
    connect(&close, &QTimer::timeout, this, [&] {
        if (closeButton) {
            QVERIFY(SendCloseRequest(*Form));
        } else {
            QMenuBar* menuBar = Form->menuBar();
            QTest::mouseClick(menuBar, Qt::LeftButton, {},
                              menuBar->actionGeometry(Form->Ende1).center());
        }
    });
    close.start(0);
    // Should closing fail to end the loop, this ends it with a status that fails the test.
    QTimer stuck;
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    stuck.start(30000);

    // Both timers are locals that outlive this call. They are destroyed when the function returns,
    // so the 30 second one cannot fire into a later case.
    const int status = QCoreApplication::exec();

    // A loop ended by closing returns 0, while the fallback timer would make it 99.
    QCOMPARE(status, 0);
    QVERIFY(!Form->isVisible());
    // No confirmation was asked: nothing else is open.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

FUNK_APP_TEST_MAIN(TWindowTest)
#include "test_window.moc"

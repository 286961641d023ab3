// A start-up on a platform without OpenGL: the failure is reported once, the window stays
// usable, and nothing is drawn. The X platform plugin is told to load no GL integration, which
// has to happen before the application object exists, hence an executable of its own.
#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include "tests/support/EventLimit.h"
#include "AppTestMain.h"
#include "app/MainForm.h"
#include "app/SceneWindow.h"
#include "app/SpinEdit.h"

class TWindowNoGLTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void failedStartIsReportedAndTheWindowStaysUsable();
};

void TWindowNoGLTest::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("the fault is injected through the X platform plugin");
}

void TWindowNoGLTest::failedStartIsReportedAndTheWindowStaysUsable()
{
    QStringList reports;
    SetExceptionReporter([&](const QString& message) { reports.append(message); });
    auto form = std::make_unique<TForm1>();

    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().contains(QLatin1String("OpenGL")), qPrintable(reports.first()));
    QVERIFY(!form->RenderContext);
    QVERIFY(form->Timer1->isActive());

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get(), EventLimitMs));

    // Ticks come, frames do not: a frame would have copied the speed from its spin edit.
    QSignalSpy ticks(form->Timer1, &QTimer::timeout);
    QVERIFY(ticks.wait());
    QVERIFY(ticks.wait());
    form->FormPaint();
    QCOMPARE(form->Scene.SceneSettings.Speed, 0);

    // Menu and controls go on working.
    QMenuBar* menuBar = form->menuBar();
    form->Wert1->SetValue(5);
    QTest::mouseClick(menuBar, Qt::LeftButton, {},
                      menuBar->actionGeometry(form->Feuerwerk).center());
    QCOMPARE(form->Scene.SceneSettings.ActiveExample, TExample::Fireworks);
    QCOMPARE(form->Wert1->Value(), 0);
    QTest::mouseClick(form->CheckBox1, Qt::LeftButton, {}, QPoint(6, 8));
    QVERIFY(form->Scene.SceneSettings.ShowAxes);
    QTest::mouseClick(form->WindowDC, Qt::LeftButton, {}, QPoint(40, 30));
    QCOMPARE(form->Scene.SceneSettings.LaunchPoint.X, 40);
    QCOMPARE(form->Scene.SceneSettings.LaunchPoint.Y, 30);

    // With no context there is nothing to delete, and nothing more to report.
    form.reset();
    QCOMPARE(reports.size(), 1);
    SetExceptionReporter({});
}

int main(int argc, char** argv)
{
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    MaskFloatingPointExceptions();
    InjectTestRandomSource();
    TApplication application(argc, argv);
    TWindowNoGLTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_nogl.moc"

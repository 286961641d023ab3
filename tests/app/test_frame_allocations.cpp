// After its first frames the running window draws without asking for heap memory: no
// operator new on the drawing thread in any frame of any example, timer tick and buffer swap
// included. The OpenGL driver's own malloc calls are its business and are not counted (Mesa's
// llvmpipe mallocs for every draw); reading the spin edits, which could allocate through Qt's
// malloc-based strings, is checked at the malloc level by the spin edit's own test.

#include <random>

#include <QOpenGLContext>
#include <QTimer>
#include <QTest>

#include "tests/support/EventLimit.h"
#include "app/MainForm.h"
#include "app/SceneWindow.h"
#include "app/SpinEdit.h"
#include "math/FireUtils.h"
#include "tests/support/AllocationCounter.h"

class TestFrameAllocations : public QObject {
    Q_OBJECT

private slots:
    void ticksAfterTheFirstAllocateNothing_data();
    void ticksAfterTheFirstAllocateNothing();
};

void TestFrameAllocations::ticksAfterTheFirstAllocateNothing_data()
{
    QTest::addColumn<int>("example");
    QTest::addColumn<int>("sparks");
    QTest::newRow("no example") << 0 << 100;
    QTest::newRow("fountain") << 1 << 100;
    QTest::newRow("fire") << 2 << 100;
    QTest::newRow("fireworks, 100 sparks") << 3 << 100;
    QTest::newRow("fireworks, 9999 sparks") << 3 << 9999;
}

void TestFrameAllocations::ticksAfterTheFirstAllocateNothing()
{
    QFETCH(int, example);
    QFETCH(int, sparks);

    std::mt19937_64 generator(99);
    SetRandomSource([&generator] { return static_cast<double>(generator() >> 11) * 0x1p-53; });

    TForm1 form;
    form.Timer1->stop();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(form.WindowDC, EventLimitMs));
    QAction* choices[] = {nullptr, form.Fontaene, form.Feuer, form.Feuerwerk};
    if (choices[example])
        choices[example]->trigger();
    form.SpinEdit2->SetValue(sparks);
    // Motion on, so the rotation and the fountain's rotated drawing are part of every frame.
    form.SpinEdit1->SetValue(3);
    form.Scene.SceneSettings.MotionAxisChosen = true;
    form.Scene.SceneSettings.RotationAxis = {1.0f, 1.0f, 1.0f};

    // The first frames may show the fireworks panel and settle what Qt caches.
    for (int tick = 0; tick < 5; ++tick)
        form.Timer1Timer();

    const long allocations = AllocationsDuring([&] {
        for (int tick = 0; tick < 40; ++tick)
            form.Timer1Timer();
    });
    QCOMPARE(allocations, 0L);
    // The ticks really ran and drew: frames are skipped only without a context or exposure.
    QVERIFY(form.Scene.SceneSettings.RotationAngle > 15.0f);
    QVERIFY(form.RenderContext && form.WindowDC->isExposed());
    SetRandomSource({});
}

QTEST_MAIN(TestFrameAllocations)
#include "test_frame_allocations.moc"

// Where the page's fireworks start before the first press, for the scene's size and ratio.
#include <QTest>

#include "scene/SceneControls.h"

class TLaunchPointTest : public QObject {
    Q_OBJECT
private slots:
    void startsWhereTheSceneHoldsIt_data();
    void startsWhereTheSceneHoldsIt();
};

void TLaunchPointTest::startsWhereTheSceneHoldsIt_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    // The desktop's point wherever a scene holds it: its own window, the reference frames'
    // scenes at each scale, a full HD work area.
    QTest::newRow("a 1000 x 700 window") << 1000 << 700 << 1.0 << 500 << 350;
    QTest::newRow("640 x 400") << 640 << 400 << 1.0 << 500 << 350;
    QTest::newRow("640 x 400 at 1.5") << 960 << 600 << 1.5 << 750 << 525;
    QTest::newRow("640 x 400 at 2") << 1280 << 800 << 2.0 << 1000 << 700;
    QTest::newRow("full HD") << 1920 << 1021 << 1.0 << 500 << 350;
    QTest::newRow("one pixel to spare") << 501 << 351 << 1.0 << 500 << 350;
    // The middle where the point would lie on the scene's edge or beyond it: a phone held
    // upright (too narrow), turned (too low), a scene the point's own size.
    QTest::newRow("phone upright at 2") << 780 << 974 << 2.0 << 390 << 487;
    QTest::newRow("phone turned at 2") << 920 << 708 << 2.0 << 460 << 354;
    QTest::newRow("point on the right edge") << 500 << 700 << 1.0 << 250 << 350;
    QTest::newRow("point on the bottom edge") << 1000 << 350 << 1.0 << 500 << 175;
    QTest::newRow("odd size") << 391 << 245 << 1.0 << 195 << 122;
    QTest::newRow("empty scene") << 0 << 0 << 1.0 << 0 << 0;
}

void TLaunchPointTest::startsWhereTheSceneHoldsIt()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, ratio);
    QFETCH(int, x);
    QFETCH(int, y);
    const TPixelPoint point = StartLaunchPointIn(width, height, ratio);
    QCOMPARE(point.X, x);
    QCOMPARE(point.Y, y);
}

QTEST_APPLESS_MAIN(TLaunchPointTest)
#include "test_launch_point.moc"

// The scene's sizes are logical pixels. A running window moved between a screen at ratio 1 and
// one scaled by 1.5 or 2 shows the same scene enlarged or reduced: its texts rasterised at the
// new size and where the ratio times their unscaled place puts them, its points and axes the
// ratio times as wide, whole pixels with halves rounded up. The change rebuilds the fonts once;
// the frames after it allocate nothing.
//
// Run by two_screens.sh, which gives the process a screen LEFT at ratio 1 and a screen RIGHT at
// the ratio under test, one of them primary: the window starts there and is moved to the other.

#include <algorithm>
#include <functional>
#include <random>

#include <QOpenGLContext>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QTest>

#include "scene/Fountain.h"
#include "app/MainForm.h"
#include "app/SceneWindow.h"
#include "app/SpinEdit.h"
#include "math/FireUtils.h"
#include "tests/support/AllocationCounter.h"

namespace {

enum class TProbe { Texts, Sparks, FountainPoints, Axes };

constexpr QSize WindowSize(640, 420);  // logical pixels; fits either screen at ratio 2
// Device pixels a point may lie off the ratio times its unscaled place: half a pixel of the
// unscaled rounding, enlarged, and one of the scaled.
constexpr int PointTolerance = 2;
constexpr int FramesAfterChange = 10;

using TInk = std::function<bool(QRgb)>;

bool IsBlack(QRgb pixel) { return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100; }
bool IsWhite(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200; }
// The fire scheme's reds, oranges and yellows, lit or not; never the white texts.
bool IsFiery(QRgb pixel) { return qRed(pixel) > 150 && qBlue(pixel) < 100; }
// The fountain's (0.8, 0.8, 1); the ground is (1, 1, 0.9).
bool IsPaleBlue(QRgb pixel)
{
    return qBlue(pixel) > 245 && qRed(pixel) > 180 && qRed(pixel) < 230 && qGreen(pixel) < 230;
}
bool IsRed(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80; }
bool IsGreen(QRgb pixel) { return qGreen(pixel) > 200 && qRed(pixel) < 80 && qBlue(pixel) < 80; }

// The bounding box of the inked pixels within area; empty when there are none.
QRect InkBox(const QImage& image, const QRect& area, const TInk& ink)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (ink(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The last frame, read back from the back buffer after its swap, as the picture tool reads it.
QImage LastFrame(TForm1& form)
{
    form.RenderContext->makeCurrent(form.WindowDC);
    QImage pixels(form.ClientWidth(), form.ClientHeight(), QImage::Format_RGBA8888);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, pixels.width(), pixels.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.bits());
    return pixels.mirrored().convertToFormat(QImage::Format_RGB32);
}

QScreen* ScreenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// What a probe measures in one frame: the ink boxes of the title (upper half) and the captions
// (lower half); the box of the sparks or the fountain's points, all drawn on one spot; or the
// axes' widths as a box as wide as the y axis and as high as the x axis.
QList<QRect> Measure(TProbe probe, bool fireworks, const QImage& frame)
{
    const QRect upper(0, 0, frame.width(), frame.height() / 2);
    const QRect lower(0, frame.height() / 2, frame.width(), frame.height() - frame.height() / 2);
    switch (probe) {
    case TProbe::Texts: {
        const TInk ink = fireworks ? TInk(IsWhite) : TInk(IsBlack);
        return {InkBox(frame, upper, ink), InkBox(frame, lower, ink)};
    }
    case TProbe::Sparks: return {InkBox(frame, frame.rect(), IsFiery)};
    case TProbe::FountainPoints: return {InkBox(frame, frame.rect(), IsPaleBlue)};
    case TProbe::Axes:
        return {QRect(0, 0, InkBox(frame, frame.rect(), IsGreen).width(),
                      InkBox(frame, frame.rect(), IsRed).height())};
    }
    return {};
}

// The window has its logical size on its screen, and the scene fills its client area.
bool Settled(const TForm1& form)
{
    return form.WindowDC->isExposed() && form.size() == WindowSize &&
           form.WindowDC->size() == form.centralWidget()->size();
}

// Every particle on one spot, standing still for the next frame's step.
void GatherFountain()
{
    std::fill(std::begin(FountainPositions), std::end(FountainPositions),
              TVector4{0.0f, 0.5f, 0.0f, 1.0f});
    std::fill(std::begin(FountainVelocities), std::end(FountainVelocities),
              TVector4{0.0f, 0.0f, 0.0f, 1.0f});
}

}  // namespace

Q_DECLARE_METATYPE(TProbe)

class TestScreenScale : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sceneFollowsTheScreensRatio_data();
    void sceneFollowsTheScreensRatio();

private:
    QScreen* StartScreen = nullptr;
    QScreen* OtherScreen = nullptr;
    qreal ScaledRatio = 0;
};

void TestScreenScale::initTestCase()
{
    QScreen* left = ScreenNamed(QStringLiteral("LEFT"));
    QScreen* right = ScreenNamed(QStringLiteral("RIGHT"));
    if (!left || !right)
        QFAIL("needs the screens LEFT and RIGHT of two_screens.sh");
    QCOMPARE(left->devicePixelRatio(), 1.0);
    ScaledRatio = right->devicePixelRatio();
    QVERIFY2(ScaledRatio == 1.5 || ScaledRatio == 2.0, qPrintable(QString::number(ScaledRatio)));
    StartScreen = QGuiApplication::primaryScreen();
    QVERIFY(StartScreen == left || StartScreen == right);
    OtherScreen = StartScreen == left ? right : left;
}

void TestScreenScale::sceneFollowsTheScreensRatio_data()
{
    QTest::addColumn<int>("example");
    QTest::addColumn<TProbe>("probe");
    QTest::addColumn<int>("sparkSize");
    // Device pixels across at ratio 1, 1.5 and 2; none for the texts, which are compared.
    QTest::addColumn<int>("at1");
    QTest::addColumn<int>("at15");
    QTest::addColumn<int>("at2");

    QTest::newRow("title and captions, fountain") << 1 << TProbe::Texts << 3 << 0 << 0 << 0;
    QTest::newRow("title and caption, fireworks") << 3 << TProbe::Texts << 3 << 0 << 0 << 0;
    QTest::newRow("spark size 1") << 3 << TProbe::Sparks << 1 << 1 << 2 << 2;
    QTest::newRow("spark size 3") << 3 << TProbe::Sparks << 3 << 3 << 5 << 6;
    QTest::newRow("spark size 4") << 3 << TProbe::Sparks << 4 << 4 << 6 << 8;
    QTest::newRow("fountain points") << 1 << TProbe::FountainPoints << 3 << 3 << 5 << 6;
    QTest::newRow("axes") << 0 << TProbe::Axes << 3 << 2 << 3 << 4;
}

void TestScreenScale::sceneFollowsTheScreensRatio()
{
    QFETCH(int, example);
    QFETCH(TProbe, probe);
    QFETCH(int, sparkSize);
    QFETCH(int, at1);
    QFETCH(int, at15);
    QFETCH(int, at2);

    std::mt19937_64 generator(5);
    SetRandomSource([&generator] { return static_cast<double>(generator() >> 11) * 0x1p-53; });
    // The sparks outlive a window: every row starts with all of them waiting for a launch.
    std::fill(std::begin(Sparks), std::end(Sparks), TSpark{});

    TForm1 form;
    form.Timer1->stop();
    form.setGeometry(QRect(StartScreen->geometry().topLeft() + QPoint(40, 40), WindowSize));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(form.WindowDC));
    QTRY_VERIFY(Settled(form));
    QCOMPARE(form.WindowDC->devicePixelRatio(), StartScreen->devicePixelRatio());

    QAction* choices[] = {nullptr, form.Fontaene, form.Feuer, form.Feuerwerk};
    if (choices[example])
        choices[example]->trigger();
    form.Scene.SceneSettings.ShowAxes = probe == TProbe::Axes;
    form.SpinEdit2->SetValue(probe == TProbe::Sparks ? 20 : 0);
    form.SpinEdit3->SetValue(sparkSize);
    form.SpinEdit4->SetValue(0);  // no flight range: every spark stays on its launch point
    form.RadioButton1->setChecked(true);

    const auto drawFrame = [&] {
        if (probe == TProbe::FountainPoints)
            GatherFountain();
        form.FormPaint();
    };
    // The first frames show the fireworks panel and settle what Qt caches.
    for (int frame = 0; frame < 3; ++frame)
        drawFrame();
    const QImage before = LastFrame(form);

    form.move(OtherScreen->geometry().topLeft() + QPoint(40, 40));
    QTRY_COMPARE(form.WindowDC->devicePixelRatio(), OtherScreen->devicePixelRatio());
    // Right after the change the window keeps its old size in device pixels, which Qt reports as
    // another logical size, until the X server has resized it.
    QTRY_VERIFY(Settled(form));
    const qreal ratio = form.WindowDC->devicePixelRatio() / StartScreen->devicePixelRatio();
    QCOMPARE(form.ClientWidth(),
             qRound(form.WindowDC->width() * form.WindowDC->devicePixelRatio()));

    // The first frames at new point sizes and line widths may make llvmpipe compile drawing code
    // for them (LLVM allocates with operator new on the drawing thread); the driver's business.
    for (int frame = 0; frame < 3; ++frame)
        drawFrame();
    // The fonts are rebuilt for the new ratio once, not in every frame.
    const long allocations = AllocationsDuring([&] {
        for (int frame = 0; frame < FramesAfterChange; ++frame)
            drawFrame();
    });
    QCOMPARE(allocations, 0L);
    const QImage after = LastFrame(form);

    const bool fireworks = example == 3;
    const QList<QRect> unscaled = Measure(probe, fireworks, ratio > 1 ? before : after);
    const QList<QRect> scaled = Measure(probe, fireworks, ratio > 1 ? after : before);
    const qreal factor = std::max(ratio, 1 / ratio);
    QCOMPARE(scaled.size(), unscaled.size());
    for (qsizetype i = 0; i < scaled.size(); ++i) {
        const QRect& small = unscaled[i];
        const QRect& large = scaled[i];
        const QString boxes = QStringLiteral("at 1: %1,%2 %3x%4; at %5: %6,%7 %8x%9")
                                  .arg(small.x())
                                  .arg(small.y())
                                  .arg(small.width())
                                  .arg(small.height())
                                  .arg(factor)
                                  .arg(large.x())
                                  .arg(large.y())
                                  .arg(large.width())
                                  .arg(large.height());
        QVERIFY2(!small.isEmpty() && !large.isEmpty(), qPrintable(boxes));
        if (probe == TProbe::Texts) {
            // A pixel of the unscaled text's placement, enlarged, and one of the glyphs
            // rasterised at the larger size.
            const auto near = [&](int largeValue, int smallValue) {
                return std::abs(largeValue - factor * smallValue) <= factor + 1;
            };
            QVERIFY2(near(large.width(), small.width()) && near(large.height(), small.height()),
                     qPrintable(boxes));
            QVERIFY2(near(large.x(), small.x()) && near(large.y(), small.y()), qPrintable(boxes));
        } else {
            const int expected = factor == 2.0 ? at2 : at15;
            QVERIFY2(small.size() == QSize(at1, at1) && large.size() == QSize(expected, expected),
                     qPrintable(boxes));
            // The ratio times the centre, not the corner, is where the larger box lies.
            const QPointF offset = QRectF(large).center() - QRectF(small).center() * factor;
            QVERIFY2(offset.manhattanLength() <= PointTolerance, qPrintable(boxes));
        }
    }
    SetRandomSource({});
}

QTEST_MAIN(TestScreenScale)
#include "test_screen_scale.moc"

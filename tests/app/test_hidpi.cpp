// On a screen scaled by two the scene must still fill the whole client area and the sparks
// must start under the mouse pointer.

#include <QLineEdit>
#include <QOpenGLContext>
#include <QRadioButton>
#include <random>
#include <QScreen>
#include <QTimer>
#include <QTest>

#include <GL/glu.h>

#include "tests/support/EventLimit.h"
#include "app/MainForm.h"
#include "app/SceneWindow.h"
#include "app/SpinEdit.h"
#include "math/FireUtils.h"
#include "render/GLTools.h"

namespace {

// The inked box of the title printed with a font at a whole pixel of a pixel-aligned view,
// read back from the frame.
QRect TitleInk(TForm1& form, GLuint font)
{
    const int width = form.ClientWidth(), height = form.ClientHeight();
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(0, 0, 0);
    // On a whole pixel row, the middle one or the one below it.
    const int middleRow = height / 2;
    PrintText(font, "Projekt FUNKENREIGEN", 40, middleRow);
    QImage pixels(width, height, QImage::Format_RGBA8888);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.bits());
    QRect box;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (qRed(pixels.pixel(x, y)) < 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace

class TestHiDpi : public QObject {
    Q_OBJECT

private slots:
    void sceneFillsTheClientAreaInDevicePixels();
    void startUpMakesTheSizesForTheScreensRatio();
    void sparksStartUnderThePointer_data();
    void sparksStartUnderThePointer();
};

void TestHiDpi::sceneFillsTheClientAreaInDevicePixels()
{
    TForm1 form;
    form.Timer1->stop();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(form.WindowDC, EventLimitMs));
    QCOMPARE(form.WindowDC->devicePixelRatio(), 2.0);

    form.FormPaint();
    form.RenderContext->makeCurrent(form.WindowDC);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    QCOMPARE(viewport[2], form.WindowDC->width() * 2);
    QCOMPARE(viewport[3], form.WindowDC->height() * 2);
}

// Started on the scaled screen, the program's first frames already have the scaled sizes: no
// change of screen is needed to get them.
void TestHiDpi::startUpMakesTheSizesForTheScreensRatio()
{
    TForm1 form;
    form.Timer1->stop();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(form.WindowDC));
    form.RenderContext->makeCurrent(form.WindowDC);

    GLfloat pointSize = 0;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    QCOMPARE(pointSize, 6.0f);

    // Against the same font built for an unscaled screen: twice as large, within two pixels.
    const GLuint unscaledFont = glGenLists(256);
    BuildBitmapFont(unscaledFont, "Arial", 20);
    const QRect unscaled = TitleInk(form, unscaledFont);
    const QRect scaled = TitleInk(form, form.Scene.Fonts.Large);
    const QString boxes = QStringLiteral("%1x%2 against %3x%4")
                              .arg(scaled.width())
                              .arg(scaled.height())
                              .arg(unscaled.width())
                              .arg(unscaled.height());
    QVERIFY2(!unscaled.isEmpty(), qPrintable(boxes));
    QVERIFY2(std::abs(scaled.width() - 2 * unscaled.width()) <= 2 &&
                 std::abs(scaled.height() - 2 * unscaled.height()) <= 2,
             qPrintable(boxes));
}

void TestHiDpi::sparksStartUnderThePointer_data()
{
    QTest::addColumn<bool>("atCentre");
    QTest::newRow("centre") << true;
    QTest::newRow("upper left") << false;
}

// A press is stored in device pixels, the launch is computed from the device-pixel client
// size, so the sparks appear where the same press puts them on an unscaled screen: under the
// pointer at the centre, and where the scene's square maps that press elsewhere.
void TestHiDpi::sparksStartUnderThePointer()
{
    QFETCH(bool, atCentre);
    // Every frame reseeds from the clock; an injected source keeps the run reproducible.
    std::mt19937_64 generator(7);
    SetRandomSource([&] { return std::uniform_real_distribution<double>(0.0, 1.0)(generator); });

    // The sparks outlive a window: start every row with all of them waiting for a launch.
    std::fill(std::begin(Sparks), std::end(Sparks), TSpark{});

    TForm1 form;
    form.Timer1->stop();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(form.WindowDC, EventLimitMs));
    // The press comes first: sparks already in flight would finish from the old point.
    const QPoint pointer = atCentre
                               ? QPoint(form.WindowDC->width() / 2, form.WindowDC->height() / 2)
                               : QPoint(form.WindowDC->width() / 8, form.WindowDC->height() / 6);
    QTest::mouseClick(form.WindowDC, Qt::LeftButton, {}, pointer);
    QCOMPARE(form.Scene.SceneSettings.LaunchPoint.X, pointer.x() * 2);
    QCOMPARE(form.Scene.SceneSettings.LaunchPoint.Y, pointer.y() * 2);

    form.Feuerwerk->trigger();
    form.SpinEdit4->SetValue(0);          // no flight range: every spark stays on its launch point
    form.RadioButton7->setChecked(true);  // white sparks

    form.FormPaint();
    form.RenderContext->makeCurrent(form.WindowDC);
    glFinish();
    const QImage image = form.WindowDC->screen()->grabWindow(form.WindowDC->winId()).toImage();
    const int cw = form.ClientWidth(), ch = form.ClientHeight();
    QCOMPARE(image.size(), QSize(cw, ch));

    // Where the launch point lies in the scene, and where the frame's camera shows it.
    const double sceneX = -((cw / 2.0 - pointer.x() * 2) * 10.0 / (cw / 2.0));
    const double sceneY = (ch / 2.0 - pointer.y() * 2) * 10.0 / (ch / 2.0);
    GLdouble modelview[16], projection[16], wx = 0, wy = 0, wz = 0;
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    QVERIFY(gluProject(sceneX, sceneY, 0, modelview, projection, viewport, &wx, &wy, &wz));
    const QPoint expected(int(wx), ch - 1 - int(wy));
    if (atCentre)
        QVERIFY((expected - pointer * 2).manhattanLength() <= 2);

    int white = 0;
    for (int y = expected.y() - 4; y <= expected.y() + 4; ++y)
        for (int x = expected.x() - 4; x <= expected.x() + 4; ++x)
            white += image.pixelColor(x, y) == Qt::white ? 1 : 0;
    // A 3-pixel point at least, all sparks on top of each other.
    QVERIFY2(white >= 4, qPrintable(QString::number(white)));
    SetRandomSource({});
}

QTEST_MAIN(TestHiDpi)
#include "test_hidpi.moc"

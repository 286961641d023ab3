// The frame cycle of the real window on real OpenGL: start-up state, projections, camera,
// axes and title on screen, the timer's rotation, the fireworks panel per example.

#include <cmath>

#include <GL/glu.h>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenuBar>
#include <QOpenGLContext>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QTest>

#include "tests/support/EventLimit.h"
#include "tests/support/GLTestContext.h"
#include "scene/ColourSchemes.h"
#include "scene/Fireworks.h"
#include "scene/Fountain.h"
#include "scene/FrameRoad.h"
#include "app/MainForm.h"
#include "app/RadioGroup.h"
#include "app/SceneWindow.h"
#include "app/SpinEdit.h"
#include "math/FireUtils.h"

namespace {

// A shown window whose timer is stopped, so that every frame and tick is the test's own.
struct TShownForm {
    TForm1 Form;

    // Quiet: exposures draw no frame either, so that the first frame after showing or resizing
    // is the test's own.
    enum TFrames { TimerAndExposures, TestsOnly };

    explicit TShownForm(TFrames frames = TimerAndExposures)
    {
        Form.Timer1->stop();
        if (frames == TestsOnly)
            QObject::disconnect(Form.WindowDC, &TSceneWindow::PaintRequested, &Form,
                                &TForm1::FormPaint);
        Form.show();
        QVERIFY_THROWS_NO_EXCEPTION(WaitExposed());
    }

    void WaitExposed()
    {
        if (!QTest::qWaitForWindowExposed(Form.WindowDC, EventLimitMs))
            throw std::runtime_error("scene window never exposed");
    }

    void MakeCurrent() { Form.RenderContext->makeCurrent(Form.WindowDC); }

    // Makes the scene's client area exactly width x height (device pixels equal logical ones here).
    bool ResizeClient(QSize size) { return ResizeClient(size.width(), size.height()); }
    bool ResizeClient(int width, int height)
    {
        Form.resize(width, height + Form.menuBar()->height());
        return QTest::qWaitFor(
            [&] { return Form.ClientWidth() == width && Form.ClientHeight() == height; },
            EventLimitMs);
    }

    QImage Screenshot()
    {
        MakeCurrent();
        glFinish();
        return Form.WindowDC->screen()->grabWindow(Form.WindowDC->winId()).toImage();
    }
};

std::array<GLdouble, 16> Matrix(GLenum which)
{
    std::array<GLdouble, 16> m{};
    glGetDoublev(which, m.data());
    return m;
}

// m (column-major) times (x, y, z, 1).
std::array<double, 4> Transform(const std::array<GLdouble, 16>& m, double x, double y, double z)
{
    std::array<double, 4> r{};
    for (int row = 0; row < 4; ++row)
        r[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
    return r;
}

int CountPixels(const QImage& image, const std::function<bool(QColor)>& wanted)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += wanted(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

bool IsRed(QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool IsGreen(QColor c) { return c.green() > 200 && c.red() < 60 && c.blue() < 60; }
bool IsBlack(QColor c) { return c.red() < 40 && c.green() < 40 && c.blue() < 40; }
bool IsMarker(QColor c) { return c.red() == 255 && c.green() == 0 && c.blue() == 255; }
bool IsPaleGround(QColor c)
{
    return c.red() == 255 && c.green() == 255 && std::abs(c.blue() - 230) <= 1;
}

// A copy of the simulation state of the fountain or of the fireworks, byte for byte.
QByteArray StateOf(const QString& example)
{
    if (example == QLatin1String("fountain"))
        return QByteArray(reinterpret_cast<const char*>(FountainPositions),
                          sizeof FountainPositions) +
               QByteArray(reinterpret_cast<const char*>(FountainVelocities),
                          sizeof FountainVelocities);
    return QByteArray(reinterpret_cast<const char*>(Sparks), sizeof Sparks);
}

QAction* MenuCommand(TForm1& form, const QString& example)
{
    if (example == QLatin1String("fountain"))
        return form.Fontaene;
    if (example == QLatin1String("fire"))
        return form.Feuer;
    return form.Feuerwerk;
}

}  // namespace

class TestFrameCycle : public QObject {
    Q_OBJECT

private slots:
    void init() { SeedRandomWith(20261215); }
    void cleanup() { SetRandomSource({}); }

    void startUpLeavesTheSceneState();
    void firstFrameEnablesNormalsAndReadsTheSpinEdits();
    void perspectiveProjectionFollowsTheAspect();
    void parallelProjectionKeepsFortyUnitsAcross();
    void cameraLooksFromEyeAtTheOrigin_data();
    void cameraLooksFromEyeAtTheOrigin();
    void axesAreDrawnOnlyWhenAsked();
    void titleShowsInBlackOnThePaleGround();
    void timerAdvancesTheRotation_data();
    void timerAdvancesTheRotation();
    void timerRoundsAndResetsTheAngle_data();
    void timerRoundsAndResetsTheAngle();
    void tickBeforeTheFirstPaintFindsSpeedZero();
    void timerKeepsTheFireBurningWhateverIsShown();
    void fireworksPanelFollowsTheExample();
    void colourButtonClickReachesTheNextFrame();
    void timerTicksPresentFrames();
    void anExampleRestsWhileAnotherIsShown_data();
    void anExampleRestsWhileAnotherIsShown();
    void onlyFireworksFramesReseedTheRandomSource_data();
    void onlyFireworksFramesReseedTheRandomSource();
    void emptyClientAreaNeitherTrapsNorCrashes();
    void firstFrameAtANewSizeShowsTheWholeScene_data();
    void firstFrameAtANewSizeShowsTheWholeScene();
};

void TestFrameCycle::startUpLeavesTheSceneState()
{
    TShownForm shown;
    TForm1& form = shown.Form;
    shown.MakeCurrent();

    for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_COLOR_MATERIAL, GL_LIGHT1})
        QVERIFY2(glIsEnabled(cap), qPrintable(QString::number(cap, 16)));
    QVERIFY(!glIsEnabled(GL_LIGHT0));
    // The first frame drawn by the expose has no example, so lighting is still on.
    QVERIFY(glIsEnabled(GL_LIGHTING));

    GLint twoSided = 0, face = 0, parameter = 0, source = 0, destination = 0;
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &face);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &parameter);
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    QCOMPARE(twoSided, GL_TRUE);
    QCOMPARE(face, GL_FRONT_AND_BACK);
    QCOMPARE(parameter, GL_AMBIENT_AND_DIFFUSE);
    QCOMPARE(source, GL_ONE);
    QCOMPARE(destination, GL_ZERO);

    GLfloat pointSize = 0, position[4] = {}, diffuse[4] = {};
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    glGetLightfv(GL_LIGHT1, GL_POSITION, position);
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    QCOMPARE(pointSize, 3.0f);
    // Stored in eye coordinates as given under the identity.
    QCOMPARE(std::vector<float>(position, position + 4), (std::vector<float>{-10, 10, 30, 1}));
    QCOMPARE(std::vector<float>(diffuse, diffuse + 4), (std::vector<float>{1, 1, 1, 1}));

    QVERIFY(glIsList(form.Scene.Fonts.Small) && glIsList(form.Scene.Fonts.Small + 255));
    QVERIFY(glIsList(form.Scene.Fonts.Large) && glIsList(form.Scene.Fonts.Large + 255));
    QVERIFY(form.Scene.Fonts.Large >= form.Scene.Fonts.Small + 256);

    const TSceneSettings& s = form.Scene.SceneSettings;
    QCOMPARE(s.ActiveExample, TExample::None);
    QCOMPARE(s.RotationAngle, 0.0f);
    QCOMPARE(s.Eye.z, 30.0f);
    QCOMPARE(s.Eye.x + s.Eye.y, 0.0f);
    QCOMPARE(s.RotationAxis.x + s.RotationAxis.y + s.RotationAxis.z, 0.0f);
    QCOMPARE(s.SparkCount, 100);
    QCOMPARE(s.SparkSize, 3);
    QCOMPARE(s.FlightRange, 40);
    QCOMPARE(s.FlightSpeed, 15);
    QCOMPARE(s.LaunchPoint.X, 500);
    QCOMPARE(s.LaunchPoint.Y, 350);
    QVERIFY(form.Scene.FireSystem);
    QCOMPARE(form.Scene.FireSystem->Particles.size(), std::size_t(500));
}

void TestFrameCycle::firstFrameEnablesNormalsAndReadsTheSpinEdits()
{
    TShownForm shown;
    TForm1& form = shown.Form;
    form.SpinEdit1->SetValue(7);
    form.Wert1->SetValue(-3);
    form.Wert2->findChild<QLineEdit*>()->setText(QStringLiteral("abc"));
    form.Scene.SceneSettings.Value2 = 99;

    form.FormPaint();
    shown.MakeCurrent();

    QVERIFY(glIsEnabled(GL_AUTO_NORMAL));
    QVERIFY(glIsEnabled(GL_NORMALIZE));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    QCOMPARE(mode, GL_MODELVIEW);
    QCOMPARE(form.Scene.SceneSettings.Speed, 7);
    QCOMPARE(form.Scene.SceneSettings.Value1, -3);
    QCOMPARE(form.Scene.SceneSettings.Value2, 0);
}

void TestFrameCycle::perspectiveProjectionFollowsTheAspect()
{
    TShownForm shown;
    QVERIFY(shown.ResizeClient(900, 600));
    shown.Form.FormPaint();
    shown.MakeCurrent();

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    QCOMPARE(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 900, 600}));

    const auto p = Matrix(GL_PROJECTION_MATRIX);
    const double f = 1.0 / std::tan(25.0 * M_PI / 180.0);
    QVERIFY(std::abs(p[0] - f / 1.5) < 1e-6);
    QVERIFY(std::abs(p[5] - f) < 1e-6);
    QVERIFY(std::abs(p[10] - (-101.0 / 99.0)) < 1e-6);
    QVERIFY(std::abs(p[14] - (-200.0 / 99.0)) < 1e-6);
    QCOMPARE(p[11], -1.0);
}

void TestFrameCycle::parallelProjectionKeepsFortyUnitsAcross()
{
    TShownForm shown;
    QVERIFY(shown.ResizeClient(1000, 500));
    shown.Form.RadioGroup2->SetItemIndex(1);
    shown.Form.RadioGroup2Click();
    QVERIFY(!shown.Form.Scene.SceneSettings.Perspective);
    shown.Form.FormPaint();
    shown.MakeCurrent();

    // glOrtho(-20, 20, -10, 10, 1, 100), as OpenGL stores it: in single precision.
    const auto p = Matrix(GL_PROJECTION_MATRIX);
    const std::array<float, 16> expected{2.0f / 40, 0,          0, 0, 0, 2.0f / 20,    0, 0, 0,
                                         0,         -2.0f / 99, 0, 0, 0, -101.0f / 99, 1};
    for (int i = 0; i < 16; ++i)
        QCOMPARE(static_cast<float>(p[i]), expected[i]);
}

void TestFrameCycle::cameraLooksFromEyeAtTheOrigin_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QVector3D>("eye");
    QTest::newRow("von vorn") << 0 << QVector3D(0, 0, 30);
    QTest::newRow("rechts") << 1 << QVector3D(10, 0, 30);
    QTest::newRow("oben") << 2 << QVector3D(0, 10, 30);
    QTest::newRow("rechts, oben") << 3 << QVector3D(10, 10, 30);
}

void TestFrameCycle::cameraLooksFromEyeAtTheOrigin()
{
    QFETCH(int, item);
    QFETCH(QVector3D, eye);
    TShownForm shown;
    shown.Form.RadioGroup3->SetItemIndex(item);
    shown.Form.RadioGroup3Click();
    shown.Form.FormPaint();
    shown.MakeCurrent();

    const auto m = Matrix(GL_MODELVIEW_MATRIX);
    const auto atEye = Transform(m, eye.x(), eye.y(), eye.z());
    const auto atOrigin = Transform(m, 0, 0, 0);
    const auto aboveOrigin = Transform(m, 0, 1, 0);
    for (int i = 0; i < 3; ++i)
        QVERIFY(std::abs(atEye[i]) < 1e-4);
    // The origin lies straight ahead, at the eye's distance.
    QVERIFY(std::abs(atOrigin[0]) < 1e-4 && std::abs(atOrigin[1]) < 1e-4);
    QVERIFY(std::abs(atOrigin[2] + eye.length()) < 1e-4);
    // y is up: a point above the origin appears above the centre, not beside it.
    QVERIFY(aboveOrigin[1] > 0.5 && std::abs(aboveOrigin[0]) < 1e-4);
}

void TestFrameCycle::axesAreDrawnOnlyWhenAsked()
{
    TShownForm shown;
    TForm1& form = shown.Form;
    form.FormPaint();
    const QImage without = shown.Screenshot();
    QCOMPARE(CountPixels(without, IsRed), 0);

    form.CheckBox1->click();
    QVERIFY(form.Scene.SceneSettings.ShowAxes);
    form.FormPaint();
    const QImage with = shown.Screenshot();
    QVERIFY(CountPixels(with, IsRed) > 20);
    QVERIFY(CountPixels(with, IsGreen) > 20);

    // Lighting and the line width come back after the axes.
    shown.MakeCurrent();
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    QVERIFY(glIsEnabled(GL_LIGHTING));
    QCOMPARE(width, 1.0f);
}

void TestFrameCycle::titleShowsInBlackOnThePaleGround()
{
    TShownForm shown;
    QVERIFY(shown.ResizeClient(1000, 700));
    shown.Form.FormPaint();
    const QImage image = shown.Screenshot();
    QCOMPARE(image.size(), QSize(1000, 700));

    // Most of the frame is the pale yellow-white ground.
    QVERIFY(CountPixels(image, IsPaleGround) > image.width() * image.height() * 9 / 10);

    // The title's raster position (-5, 10) under the default camera and perspective.
    shown.MakeCurrent();
    GLdouble modelview[16], projection[16], x = 0, y = 0, z = 0;
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    QVERIFY(gluProject(-5, 10, 0, modelview, projection, viewport, &x, &y, &z));
    const int left = int(x), baseline = image.height() - int(y);

    // Black glyph pixels in the band above the baseline, right of the raster position, and
    // none to its left: the text starts there.
    const QImage band = image.copy(left, baseline - 20, 250, 22);
    const QImage before = image.copy(left - 60, baseline - 20, 58, 22);
    QVERIFY(CountPixels(band, IsBlack) > 100);
    QCOMPARE(CountPixels(before, IsBlack), 0);
}

void TestFrameCycle::timerAdvancesTheRotation_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("motion");
    QTest::addColumn<int>("axisItem");
    QTest::addColumn<QList<float>>("angles");
    QTest::newRow("speed 5") << 5 << true << 1 << QList<float>{5, 10, 15};
    QTest::newRow("backwards") << -3 << true << 4 << QList<float>{-3, -6, -9};
    QTest::newRow("motion off") << 5 << false << 2 << QList<float>{0, 0, 0};
    QTest::newRow("no axis") << 5 << true << 0 << QList<float>{0, 0, 0};
}

void TestFrameCycle::timerAdvancesTheRotation()
{
    QFETCH(int, speed);
    QFETCH(bool, motion);
    QFETCH(int, axisItem);
    QFETCH(QList<float>, angles);

    TShownForm shown;
    TForm1& form = shown.Form;
    form.SpinEdit1->SetValue(speed);
    form.RadioGroup1->SetItemIndex(axisItem);
    form.RadioGroup1Click();
    if (!motion)
        form.CheckBox2->click();
    QCOMPARE(form.Scene.SceneSettings.MotionEnabled, motion);
    form.FormPaint();  // reads the speed

    for (float expected : angles) {
        form.Timer1Timer();
        QCOMPARE(form.Scene.SceneSettings.RotationAngle, expected);
    }
}

void TestFrameCycle::timerRoundsAndResetsTheAngle_data()
{
    QTest::addColumn<float>("start");
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("motion");
    QTest::addColumn<float>("after");
    QTest::newRow("tie to even, down") << 2.5f << 0 << true << 2.0f;
    QTest::newRow("tie to even, up") << 3.5f << 0 << true << 4.0f;
    QTest::newRow("nearest") << 7.7f << 1 << true << 9.0f;
    QTest::newRow("single precision stalls") << 16777216.0f << 1 << true << 16777216.0f;
    QTest::newRow("at the limit") << 1e10f << 0 << true << 1e10f;
    QTest::newRow("beyond the limit") << 1e10f << 2147483647 << true << 0.0f;
    QTest::newRow("reset with motion off") << -2e10f << 0 << false << 0.0f;
}

void TestFrameCycle::timerRoundsAndResetsTheAngle()
{
    QFETCH(float, start);
    QFETCH(int, speed);
    QFETCH(bool, motion);
    QFETCH(float, after);

    TShownForm shown;
    TForm1& form = shown.Form;
    form.SpinEdit1->SetValue(speed);
    form.RadioGroup1->SetItemIndex(1);
    form.RadioGroup1Click();
    form.FormPaint();
    form.Scene.SceneSettings.MotionEnabled = motion;
    form.Scene.SceneSettings.RotationAngle = start;

    form.Timer1Timer();
    QCOMPARE(form.Scene.SceneSettings.RotationAngle, after);
}

void TestFrameCycle::tickBeforeTheFirstPaintFindsSpeedZero()
{
    TForm1 form;  // never shown: no paint has read the speed yet
    form.Timer1->stop();
    form.RadioGroup1->SetItemIndex(3);
    form.RadioGroup1Click();
    QCOMPARE(form.Scene.SceneSettings.Speed, 0);
    form.Timer1Timer();
    QCOMPARE(form.Scene.SceneSettings.RotationAngle, 0.0f);
}

void TestFrameCycle::timerKeepsTheFireBurningWhateverIsShown()
{
    TShownForm shown;
    TForm1& form = shown.Form;
    form.Fontaene->trigger();
    auto* particle = static_cast<TFireParticle*>(form.Scene.FireSystem->Particles[0].get());
    for (int tick = 0; tick < 5; ++tick) {
        const float before = particle->Life;
        form.Timer1Timer();
        // Aged by exactly one step, or reborn with a fresh life.
        QVERIFY(particle->Life == before - 0.05f || particle->Life == particle->TotalLife);
        QVERIFY(particle->Life != before);
    }
}

void TestFrameCycle::fireworksPanelFollowsTheExample()
{
    TShownForm shown;
    TForm1& form = shown.Form;
    auto panelState = [&] { return std::pair(form.Panel5->isVisible(), form.Panel5->isEnabled()); };

    form.FormPaint();
    QCOMPARE(panelState(), std::pair(false, false));

    form.Feuerwerk->trigger();
    QCOMPARE(panelState(), std::pair(false, false));  // the menu only chooses; the frame shows
    form.FormPaint();
    QCOMPARE(panelState(), std::pair(true, true));

    form.Fontaene->trigger();
    form.FormPaint();
    QCOMPARE(panelState(), std::pair(false, false));

    form.Feuerwerk->trigger();
    form.FormPaint();
    form.Feuer->trigger();
    form.FormPaint();
    QCOMPARE(panelState(), std::pair(false, false));
}

// Each colour button clicked on the shown panel is drawn by the timer's next frame: that frame is
// the picture the scene redraws in the button's scheme, and not the one it redraws in the scheme
// chosen before. The buttons are clicked from the bottom up, so that every click changes the
// scheme, the first away from the start's.
void TestFrameCycle::colourButtonClickReachesTheNextFrame()
{
    TShownForm shown(TShownForm::TestsOnly);
    TForm1& form = shown.Form;
    form.Feuerwerk->trigger();
    // Sparks at every stage of their flights, and the panel shown by the frames.
    for (int tick = 0; tick < 30; ++tick)
        form.Timer1Timer();
    QVERIFY(form.Panel5->isVisible() && form.Panel5->isEnabled());

    using TPoints = std::vector<std::array<float, 7>>;
    const auto points = [](const std::vector<TFeedbackPrimitive>& frame) {
        TPoints drawn;
        for (const TFeedbackPrimitive& primitive : frame) {
            if (static_cast<GLint>(primitive.Token) != GL_POINT_TOKEN)
                continue;
            const TFeedbackVertex& v = primitive.Vertices.at(0);
            drawn.push_back({v.x, v.y, v.z, v.r, v.g, v.b, v.a});
        }
        return drawn;
    };
    const TFrameTarget target{form.ClientWidth(), form.ClientHeight(), form.ScenePixelRatio};
    const auto redrawnIn = [&](TColourScheme scheme) {
        form.Scene.ColourScheme = scheme;
        return points(
            CaptureFeedback([&] { DrawSceneFrame(form.Scene, target, TFrameMotion::Redraw); }));
    };

    TColourScheme before = ColourSchemeChoices.front().Scheme;
    for (auto choice = ColourSchemeChoices.rbegin(); choice != ColourSchemeChoices.rend();
         ++choice) {
        auto* button = form.findChild<QRadioButton*>(QString::fromLatin1(choice->ButtonName));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        const TPoints next = points(CaptureFeedback([&] { form.Timer1Timer(); }));
        QVERIFY(!next.empty());
        QVERIFY2(next != redrawnIn(before), choice->ButtonName);
        QVERIFY2(next == redrawnIn(choice->Scheme), choice->ButtonName);
        before = choice->Scheme;
    }
}

void TestFrameCycle::emptyClientAreaNeitherTrapsNorCrashes()
{
    TShownForm shown;
    TForm1& form = shown.Form;
    form.Feuerwerk->trigger();
    form.FormPaint();
    // Hide everything below the menu so the scene keeps a width but no height.
    form.centralWidget()->setMaximumHeight(0);
    QVERIFY(QTest::qWaitFor([&] { return form.ClientHeight() == 0; }, EventLimitMs));
    for (bool perspective : {true, false}) {
        form.Scene.SceneSettings.Perspective = perspective;
        form.Timer1Timer();
        form.Timer1Timer();
    }
    // Everything the frames stored stays finite.
    QVERIFY(std::isfinite(form.Scene.SceneSettings.RotationAngle));
    for (const TSpark& spark : Sparks)
        QVERIFY(std::isfinite(spark.StartX) && std::isfinite(spark.StartY) &&
                std::isfinite(spark.TargetX) && std::isfinite(spark.TargetY));
}

// The running timer's ticks reach the screen: a marker presented before the timer starts is
// replaced by a frame of the scene, with nothing else left to draw one.
void TestFrameCycle::timerTicksPresentFrames()
{
    TShownForm shown;
    TForm1& form = shown.Form;
    QObject::disconnect(form.WindowDC, &TSceneWindow::PaintRequested, &form, &TForm1::FormPaint);
    const auto share = [&](bool (*wanted)(QColor)) {
        const QImage image = shown.Screenshot();
        return double(CountPixels(image, wanted)) / (double(image.width()) * image.height());
    };

    shown.MakeCurrent();
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    form.RenderContext->swapBuffers(form.WindowDC);
    QVERIFY2(QTest::qWaitFor([&] { return share(IsMarker) > 0.99; }, EventLimitMs),
             "the marker never showed");

    form.Timer1->start();
    QVERIFY2(QTest::qWaitFor([&] { return share(IsPaleGround) > 0.9; }, EventLimitMs),
             "no tick drew a frame");
    form.Timer1->stop();
}

// The fountain and the sparks step only in their own frames: while another example is shown
// they rest, and the menu gives them back as they were.
void TestFrameCycle::anExampleRestsWhileAnotherIsShown_data()
{
    QTest::addColumn<QString>("example");
    QTest::addColumn<QString>("other");
    QTest::newRow("fountain, then fire") << "fountain"
                                         << "fire";
    QTest::newRow("fountain, then fireworks") << "fountain"
                                              << "fireworks";
    QTest::newRow("fireworks, then fountain") << "fireworks"
                                              << "fountain";
    QTest::newRow("fireworks, then fire") << "fireworks"
                                          << "fire";
}

void TestFrameCycle::anExampleRestsWhileAnotherIsShown()
{
    QFETCH(QString, example);
    QFETCH(QString, other);
    TShownForm shown;
    TForm1& form = shown.Form;
    MenuCommand(form, example)->trigger();
    for (int tick = 0; tick < 4; ++tick)
        form.Timer1Timer();
    const QByteArray left = StateOf(example);

    MenuCommand(form, other)->trigger();
    for (int tick = 0; tick < 6; ++tick)
        form.Timer1Timer();
    QVERIFY2(StateOf(example) == left, "stepped while another example was shown");

    MenuCommand(form, example)->trigger();
    QVERIFY2(StateOf(example) == left, "the menu changed it");
    form.Timer1Timer();
    QVERIFY2(StateOf(example) != left, "does not step when shown again");
}

// Every fireworks frame reseeds the random source from the clock, and no other frame does.
// The built-in generator is seeded here, so a frame that reseeds it leaves a sequence that
// differs from the seed's own; the clock's value itself is not needed.
void TestFrameCycle::onlyFireworksFramesReseedTheRandomSource_data()
{
    QTest::addColumn<QString>("example");
    QTest::addColumn<bool>("reseeds");
    QTest::newRow("no example") << "" << false;
    QTest::newRow("fire") << "fire" << false;
    QTest::newRow("fireworks") << "fireworks" << true;
}

void TestFrameCycle::onlyFireworksFramesReseedTheRandomSource()
{
    QFETCH(QString, example);
    QFETCH(bool, reseeds);
    TShownForm shown;
    TForm1& form = shown.Form;
    if (!example.isEmpty())
        MenuCommand(form, example)->trigger();
    // No spark is launched, so the fireworks frame itself draws nothing from the source.
    form.SpinEdit2->SetValue(0);
    const auto firstDraws = [] {
        QList<double> draws;
        for (int i = 0; i < 4; ++i)
            draws.append(UniformRandom());
        return draws;
    };
    SeedRandomWith(42);
    const QList<double> seeded = firstDraws();

    SeedRandomWith(42);
    form.FormPaint();
    const QList<double> afterFrame = firstDraws();

    QCOMPARE(afterFrame != seeded, reseeds);
}

void TestFrameCycle::firstFrameAtANewSizeShowsTheWholeScene_data()
{
    // No size before: the window's first frame, whose size comes from showing it.
    QTest::addColumn<QSize>("before");
    QTest::addColumn<QSize>("after");
    QTest::newRow("first showing") << QSize() << QSize();
    QTest::newRow("grown") << QSize(640, 400) << QSize(1000, 700);
    QTest::newRow("shrunk") << QSize(1000, 700) << QSize(560, 330);
    QTest::newRow("wider, lower") << QSize(700, 600) << QSize(1100, 420);
}

// What a user sees after resizing, restoring or maximising the window: the very first frame at
// the new size is the whole scene at that size, as the frames after it are. With the title alone
// and nothing moving, two frames in a row are the same picture; a first frame drawn into buffers
// of the old size shows the scene cut off or shifted, and the rest of the window stale.
void TestFrameCycle::firstFrameAtANewSizeShowsTheWholeScene()
{
    QFETCH(QSize, before);
    QFETCH(QSize, after);
    TShownForm shown(TShownForm::TestsOnly);
    TForm1& form = shown.Form;
    if (before.isValid()) {
        QVERIFY(shown.ResizeClient(before));
        form.FormPaint();
        form.FormPaint();
        QVERIFY(shown.ResizeClient(after));
    }

    form.FormPaint();
    const QImage first = shown.Screenshot();
    form.FormPaint();
    const QImage second = shown.Screenshot();

    if (after.isValid())
        QCOMPARE(second.size(), after);
    QVERIFY(CountPixels(second, IsPaleGround) > second.width() * second.height() / 3);
    QVERIFY(CountPixels(second, IsBlack) > 100);
    QCOMPARE(first.size(), second.size());
    int differing = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            differing += first.pixel(x, y) != second.pixel(x, y) ? 1 : 0;
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 of %2 pixels differ from the next frame")
                                            .arg(differing)
                                            .arg(first.width() * first.height())));
}

QTEST_MAIN(TestFrameCycle)
#include "test_framecycle.moc"

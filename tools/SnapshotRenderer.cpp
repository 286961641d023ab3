#include "tools/SnapshotRenderer.h"

#include <cmath>
#include <random>
#include <stdexcept>

#include <GL/gl.h>
#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QOpenGLContext>
#include <QButtonGroup>
#include <QCheckBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>

#include "app/Application.h"
#include "app/ColourSchemeButtons.h"
#include "app/MainForm.h"
#include "app/RadioGroup.h"
#include "app/SceneWindow.h"
#include "app/SpinEdit.h"
#include "math/FireUtils.h"
#include "math/SeededRandom.h"
#include "particles/FireParticles.h"
#include "particles/FireRegistry.h"
#include "scene/Fire.h"
#include "tools/SnapshotDebugGroups.h"

namespace {

// Generous: Xvfb answers within milliseconds; only a stuck display takes this long.
constexpr int WindowSettleMs = 60000;
constexpr int SizeAttempts = 5;

[[noreturn]] void Fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// Collects the program's error reports instead of showing message boxes nobody could close.
class TCollectedReports {
public:
    TCollectedReports()
    {
        SetExceptionReporter([this](const QString& message) { Messages.append(message); });
    }
    ~TCollectedReports() { SetExceptionReporter({}); }
    TCollectedReports(const TCollectedReports&) = delete;
    TCollectedReports& operator=(const TCollectedReports&) = delete;

    void FailIfAny(const QString& when) const
    {
        if (!Messages.isEmpty())
            Fail(QStringLiteral("the program reported an error %1: %2")
                     .arg(when, Messages.join(QStringLiteral("; "))));
    }

private:
    QStringList Messages;
};

QAction* MenuCommandFor(TForm1& form, TExample example)
{
    switch (example) {
    case TExample::Fountain: return form.Fontaene;
    case TExample::Fire: return form.Feuer;
    case TExample::Fireworks: return form.Feuerwerk;
    case TExample::None: break;
    }
    return nullptr;
}

// A radio item chosen as a user chooses it: clicked, so that its group reports the change.
void ChooseItem(TRadioGroup& group, std::optional<int> index)
{
    if (index)
        group.Buttons()->button(*index)->click();
}

// A check box set as a user sets it: clicked only when it has to change.
void SetSwitch(QCheckBox& box, std::optional<bool> on)
{
    if (on && box.isChecked() != *on)
        box.click();
}

void Type(TSpinEdit& field, std::optional<std::int32_t> value)
{
    if (value)
        field.SetValue(*value);
}

// The panels' inputs, given before the first menu command. The fireworks' panel is hidden and
// disabled until the fireworks are shown, so a click would not reach its buttons; checking the
// scheme's button is what a click would do, and the frame reads the checked button.
void GivePanelInputs(TForm1& form, const TPanelInputs& inputs)
{
    ChooseItem(*form.RadioGroup1, inputs.MotionAxis);
    ChooseItem(*form.RadioGroup2, inputs.Projection);
    ChooseItem(*form.RadioGroup3, inputs.Viewpoint);
    SetSwitch(*form.CheckBox1, inputs.Axes);
    SetSwitch(*form.CheckBox2, inputs.Motion);
    Type(*form.SpinEdit1, inputs.Speed);
    Type(*form.SpinEdit2, inputs.SparkCount);
    Type(*form.SpinEdit3, inputs.SparkSize);
    Type(*form.SpinEdit4, inputs.FlightRange);
    Type(*form.SpinEdit5, inputs.FlightSpeed);
    if (inputs.ColourScheme)
        (form.*ColourSchemeButtons.at(static_cast<std::size_t>(*inputs.ColourScheme)))
            ->setChecked(true);
}

// The menu clears Value1 and Value2, so a user types them again after every menu command.
void GiveValues(TForm1& form, const TPanelInputs& inputs)
{
    Type(*form.Wert1, inputs.Value1);
    Type(*form.Wert2, inputs.Value2);
}

// Written into the flame as its registry table writes them, before the first tick: each disc
// born from then on is born as the registry says. The values were checked when read.
void GiveRegistryValues(TForm1& form, const std::vector<TRegistryValue>& values)
{
    for (const TRegistryValue& value : values) {
        if (!form.Scene.FireSystem)
            Fail(QStringLiteral("there is no flame to write --registry %1 into")
                     .arg(QString::fromStdString(value.Name)));
        if (const auto refusal = SetFireParameter(*form.Scene.FireSystem, value.Name, value.Value))
            Fail(QStringLiteral("the flame refused --registry %1=%2: %3")
                     .arg(QString::fromStdString(value.Name), QString::fromStdString(value.Value),
                          QString::fromLatin1(refusal->c_str())));
    }
}

// A left press and release on the scene's pixel, delivered as the window system delivers it.
// The position is the middle of the pixel in logical coordinates, so that it names that pixel
// whatever the device pixel ratio.
void PressOnScene(TSceneWindow& scene, int x, int y)
{
    const qreal ratio = scene.devicePixelRatio();
    const QPointF local((x + 0.5) / ratio, (y + 0.5) / ratio);
    const QPointF global = scene.mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&scene, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&scene, &release);
}

template <typename Condition>
bool AwaitEvents(Condition condition)
{
    const QDeadlineTimer deadline(WindowSettleMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The scene must be exactly the requested size in device pixels: the frame code sizes its
// viewport and the fireworks their scale from it. The menu bar's height is only known once the
// window is laid out, so the outer size is corrected until the scene fits.
void GiveSceneSize(TForm1& form, int width, int height)
{
    TSceneWindow& scene = *form.WindowDC;
    const QWidget& clientArea = *form.centralWidget();
    const auto fits = [&] {
        return scene.isExposed() && scene.PixelWidth() == width && scene.PixelHeight() == height;
    };
    AwaitEvents([&] { return scene.isExposed(); });
    for (int attempt = 0; attempt < SizeAttempts && !fits(); ++attempt) {
        const qreal ratio = scene.devicePixelRatio();
        const int missingWidth = static_cast<int>(
            std::lround((width - scene.PixelWidth()) / ratio));
        const int missingHeight = static_cast<int>(
            std::lround((height - scene.PixelHeight()) / ratio));
        // Qt would silently clamp to these; asking for the clamped size lets the wait below end.
        const QSize asked = QSize(form.width() + missingWidth, form.height() + missingHeight)
                                .expandedTo(form.minimumSize())
                                .boundedTo(form.maximumSize());
        form.resize(asked);
        AwaitEvents([&] {
            return scene.isExposed() && form.size() == asked && scene.size() == clientArea.size();
        });
    }
    if (!fits())
        Fail(QStringLiteral("the window's scene could not be made %1x%2 pixels (it is %3x%4%5)")
                 .arg(width)
                 .arg(height)
                 .arg(scene.PixelWidth())
                 .arg(scene.PixelHeight())
                 .arg(scene.isExposed() ? QString() : QStringLiteral(", not shown")));
}

// The frame code swaps at the end of every frame, so the picture is read after the swap, from
// the back buffer. Mesa's software rasteriser on an X server without DRI3 (Xvfb, llvmpipe)
// presents by copying the back buffer to the window and leaves it as drawn; there it is the
// exact frame on screen. The alternatives are worse: the front buffer reads back as an empty
// image on that driver, and a grab of the screen takes in whatever lies over the scene (the
// control panels, other windows) and loses what lies beyond the screen's edge.
QImage CaptureLastFrame(TForm1& form, int width, int height)
{
    if (!form.RenderContext->makeCurrent(form.WindowDC))
        Fail(QStringLiteral("the OpenGL context could not be made current to read the picture"));
    QImage pixels(width, height, QImage::Format_RGBA8888);
    // An error the frame itself left behind is not one of reading.
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.bits());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        Fail(QStringLiteral("reading the picture failed (OpenGL error 0x%1)").arg(error, 0, 16));
    // OpenGL counts rows from the bottom; alpha is whatever blending left and means nothing.
    return pixels.mirrored().convertToFormat(QImage::Format_RGB888);
}

}  // namespace

QImage RenderSnapshot(const TSnapshotOptions& options, const TFrameSink& eachFrame)
{
    // Before the window exists: its creation already draws (the fountain's first particles,
    // the fire's warm-up).
    const TSeededRandomSource random(options.Seed.value_or(DefaultSeed));
    const TCollectedReports reports;

    TForm1 form;
    // The ticks are given here, one by one; a running timer would add frames at random times.
    form.Timer1->stop();
    reports.FailIfAny(QStringLiteral("at start-up"));
    if (!form.RenderContext)
        Fail(QStringLiteral("no OpenGL context"));
    // Each disc kept keeps the life the warm-up gave it.
    if (options.FireDiscs && form.Scene.FireSystem)
        KeepFirstFireDiscs(*form.Scene.FireSystem, *options.FireDiscs);
    if (form.Scene.FireSystem)
        form.Scene.FireSystem->DiscsWriteDepth = options.FireDepthWrites;

    // Only the ticks draw: a frame drawn for an expose would also advance the fountain or the
    // fireworks, and how many exposes arrive depends on the display.
    QObject::disconnect(form.WindowDC, &TSceneWindow::PaintRequested, &form, &TForm1::FormPaint);

    form.show();
    GiveSceneSize(form, options.Width, options.Height);
    if (form.WindowDC->devicePixelRatio() != options.Scale)
        Fail(QStringLiteral("the scene's device pixel ratio is %1, not %2")
                 .arg(form.WindowDC->devicePixelRatio())
                 .arg(options.Scale));
    GivePanelInputs(form, options.Inputs);
    GiveRegistryValues(form, options.Registry);
    // Followed from the first tick, so that the trail is the path of the ticks just run.
    if (options.Follow && !options.Steps.empty())
        form.Scene.FollowedParticle.emplace(options.Steps.back().Example, *options.Follow);

    std::optional<TDebugGroupMarker> debugGroups;
    if (options.DebugGroups)
        debugGroups.emplace();
    int ticksRun = 0;
    for (const TExampleStep& step : options.Steps) {
        if (QAction* command = MenuCommandFor(form, step.Example)) {
            command->trigger();
            GiveValues(form, options.Inputs);
        }
        for (int tick = 1; tick <= step.Ticks; ++tick) {
            // In the order given, after the menu command due at the same count.
            for (const TScenePress& press : options.Presses) {
                if (press.AfterTicks == ticksRun)
                    PressOnScene(*form.WindowDC, press.X, press.Y);
            }
            if (!form.WindowDC->isExposed())
                Fail(QStringLiteral("the window was hidden at tick %1; nothing would be drawn")
                         .arg(ticksRun + 1));
            form.Timer1Timer();
            ++ticksRun;
            reports.FailIfAny(QStringLiteral("in tick %1").arg(ticksRun));
            QCoreApplication::processEvents();
            if (eachFrame)
                eachFrame(ticksRun, CaptureLastFrame(form, options.Width, options.Height));
        }
    }
    if (form.WindowDC->PixelWidth() != options.Width ||
        form.WindowDC->PixelHeight() != options.Height)
        Fail(QStringLiteral("the window changed its size while running"));

    return CaptureLastFrame(form, options.Width, options.Height);
}

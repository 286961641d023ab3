// The window's side of the scene: its context, fonts and panel around the frame road that both
// editions share.

#include <QFrame>
#include <QOpenGLContext>
#include <QRadioButton>

#include "app/ColourSchemeButtons.h"
#include "app/MainForm.h"
#include "app/SceneWindow.h"
#include "app/SpinEdit.h"
#include "render/GLTools.h"
#include "scene/FrameRoad.h"

namespace {

constexpr GLsizei FontListCount = 256;

}  // namespace

void TForm1::InitialiseScene()
{
    // Sizes in the scene are logical pixels, like every size on the panels: a screen scaled by
    // two shows the scene enlarged, not shrunk against its controls.
    ScenePixelRatio = WindowDC->devicePixelRatio();
    Scene.Fonts = {glGenLists(FontListCount), glGenLists(FontListCount)};
    BuildSceneFonts();

    StartScene(Scene, ScenePixelRatio);

    Scene.SceneSettings.SparkCount = SpinEdit2->Value();
    Scene.SceneSettings.SparkSize = SpinEdit3->Value();
    Scene.SceneSettings.FlightRange = SpinEdit4->Value();
    Scene.SceneSettings.FlightSpeed = SpinEdit5->Value();
}

void TForm1::BuildSceneFonts()
{
    // The lists are refilled in place: their bases stay valid wherever they are kept.
    BuildBitmapFont(Scene.Fonts.Small, SceneFontFace, SmallFontSize, ScenePixelRatio);
    BuildBitmapFont(Scene.Fonts.Large, SceneFontFace, LargeFontSize, ScenePixelRatio);
}

void TForm1::FollowScenePixelRatio()
{
    const qreal ratio = WindowDC->devicePixelRatio();
    if (!RenderContext || ratio == ScenePixelRatio)
        return;
    if (QOpenGLContext::currentContext() != RenderContext.get() &&
        !RenderContext->makeCurrent(WindowDC))
        return;
    // The launch point is kept in device pixels; it stays at the same place of the client area,
    // as the sparks launched from it stay at theirs in the scene.
    TPixelPoint& launch = Scene.SceneSettings.LaunchPoint;
    launch = {qRound(launch.X * ratio / ScenePixelRatio),
              qRound(launch.Y * ratio / ScenePixelRatio)};
    ScenePixelRatio = ratio;
    BuildSceneFonts();
    glPointSize(ToDevicePixels(Scene.LogicalPointSize, ScenePixelRatio));
}

void TForm1::FormPaint()
{
    // Without a context (a failed start-up) nothing may be drawn; an unexposed window has nothing
    // to show a frame in.
    if (!RenderContext || !WindowDC->isExposed())
        return;
    if (QOpenGLContext::currentContext() != RenderContext.get())
        RenderContext->makeCurrent(WindowDC);
    // Mesa's software driver sized the window's buffers when start-up made the context current,
    // before the window was shown and laid out, and reads the window's size again only after a
    // present: the first frame would be drawn at that earlier size, cut off or shifted. One
    // present before it settles the buffers; the frame follows at once and covers it. (Later
    // resizes need nothing: every frame ends with a present.)
    if (!BuffersFollowWindow) {
        RenderContext->swapBuffers(WindowDC);
        BuffersFollowWindow = true;
    }
    // The scene window reports a new screen's ratio itself; this catches a screen whose own
    // ratio changes, which Qt 6.4 does not report to the window.
    FollowScenePixelRatio();

    Scene.SceneSettings.Speed = SpinEdit1->Value();
    Scene.SceneSettings.Value1 = Wert1->Value();
    Scene.SceneSettings.Value2 = Wert2->Value();

    DrawSceneFrame(Scene, {ClientWidth(), ClientHeight(), ScenePixelRatio}, TFrameMotion::Advance);
    if (const std::optional<bool> shown = FireworksPanelShown(Scene.SceneSettings.ActiveExample))
        ShowFireworksPanel(*shown);

    RenderContext->swapBuffers(WindowDC);
}

void TForm1::ShowFireworksPanel(bool shown)
{
    // Qt ignores a state the panel already has, so calling this every frame costs nothing.
    Panel5->setEnabled(shown);
    Panel5->setVisible(shown);
}

void TForm1::Timer1Timer()
{
    AdvanceSceneTick(Scene);
    FormPaint();
    // After the frame: the trail takes the place that frame drew the particle at.
    if (Scene.FollowedParticle)
        Scene.FollowedParticle->Observe(Scene.SceneSettings, Scene.FireSystem.get(),
                                        Scene.ChosenColourScheme());
}

int TForm1::ClientWidth() const { return WindowDC->PixelWidth(); }

int TForm1::ClientHeight() const { return WindowDC->PixelHeight(); }

void TForm1::ColourSchemeToggled()
{
    // The buttons are one exclusive group, so the order they are asked in cannot matter; a
    // click toggles two of them, and both calls find the one now checked.
    Scene.ColourScheme.reset();
    for (std::size_t row = 0; row < ColourSchemeChoices.size(); ++row) {
        if ((this->*ColourSchemeButtons[row])->isChecked())
            Scene.ColourScheme = ColourSchemeChoices[row].Scheme;
    }
}

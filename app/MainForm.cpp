#include "app/MainForm.h"

#include <exception>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QMenuBar>
#include <QOpenGLContext>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "app/Application.h"
#include "app/ColourSchemeButtons.h"
#include "app/SceneWindow.h"
#include "app/SpinEdit.h"
#include "render/desktop/GLContext.h"
#include "scene/SceneControls.h"

namespace {

constexpr int WindowFontSize = 19;  // px

QString ExceptionMessage(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unbekannter Fehler");
    }
}

}  // namespace

TForm1::TForm1()
{
    setWindowTitle(QStringLiteral("Fontäne"));

    // Button face shows only where neither the scene nor a panel covers the window.
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, windowPalette.color(QPalette::Button));
    setPalette(windowPalette);

    // The window's own font would pass to the menu bar too; the menu keeps the system's.
    const QFont menuFont = QApplication::font("QMenuBar");
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPixelSize(WindowFontSize);
    setFont(windowFont);
    menuBar()->setFont(menuFont);

    // Four direct commands, no submenus.
    Fontaene = menuBar()->addAction(QStringLiteral("Beispiel 4.29 (Fontäne)"));
    Feuer = menuBar()->addAction(QStringLiteral("Beispiel 4.30 (Feuer)"));
    Feuerwerk = menuBar()->addAction(QStringLiteral("Beispiel 4.31 (Feuerwerk)"));
    Ende1 = menuBar()->addAction(QStringLiteral("Ende"));
    connect(Fontaene, &QAction::triggered, this, &TForm1::FontaeneClick);
    connect(Feuer, &QAction::triggered, this, &TForm1::FeuerClick);
    connect(Feuerwerk, &QAction::triggered, this, &TForm1::FeuerwerkClick);
    connect(Ende1, &QAction::triggered, this, &TForm1::Ende1Click);

    // The scene fills the client area; the control groups lie over it (CreateControls).
    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(ClientArea);
    WindowDC = new TSceneWindow;
    QWidget* sceneContainer = QWidget::createWindowContainer(WindowDC, ClientArea);
    auto* fill = new QVBoxLayout(ClientArea);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    fill->addWidget(sceneContainer);
    connect(WindowDC, &TSceneWindow::PaintRequested, this, &TForm1::FormPaint);
    connect(WindowDC, &TSceneWindow::MousePressed, this, &TForm1::FormMouseDown);
    // Moving the window to a screen of another scale: on X11 the only report Qt 6.4 gives of a
    // changed device pixel ratio.
    connect(WindowDC, &QWindow::screenChanged, this, &TForm1::FollowScenePixelRatio);

    Timer1 = new QTimer(this);
    Timer1->setInterval(TimerInterval);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    // The window covers the work area from the start; the caller shows it maximised.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    CreateControls();
    // toggled, not clicked: a button checked by the program (the picture tool's, a test's)
    // counts as much as a click.
    for (QRadioButton* TForm1::*button : ColourSchemeButtons)
        connect(this->*button, &QRadioButton::toggled, this, &TForm1::ColourSchemeToggled);
    ColourSchemeToggled();

    try {
        FormCreate();
    } catch (...) {
        // Whatever was made before the failure may be half set up: without a context nothing
        // is drawn, so the window stays usable and shows the bare button face.
        const QString message = ExceptionMessage(std::current_exception());
        try {
            DeleteGLContext(RenderContext);
        } catch (...) {
        }
        RenderContext.reset();
        ReportException(message);
    }

    // Started only now, so that no tick runs in the middle of a failed start-up's report.
    Timer1->start();
}

TForm1::~TForm1()
{
    // A report shown from here runs an event loop; no frame may be drawn meanwhile.
    Timer1->stop();
    try {
        FormDestroy();
    } catch (...) {
        ReportException(ExceptionMessage(std::current_exception()));
    }
}

void TForm1::FormCreate()
{
    const QSize outer = geometry().size();
    LayoutControls(outer.width(), outer.height());

    RenderContext = CreateGLContext(*WindowDC);
    // Its result is not tested: frames make the context current again should it be lost.
    RenderContext->makeCurrent(WindowDC);

    InitialiseScene();

    Panel5->setEnabled(false);
    Panel5->hide();
    // A place in the client area, like a mouse press: given in logical pixels, kept in device
    // pixels.
    Scene.SceneSettings.LaunchPoint = StartLaunchPointAt(ScenePixelRatio);
}

void TForm1::FormDestroy() { DeleteGLContext(RenderContext); }

void TForm1::FormMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    Scene.SceneSettings.LaunchPoint = {x, y};
}

void TForm1::FontaeneClick()
{
    Scene.SceneSettings.ActiveExample = TExample::Fountain;
    ResetValueFields();
}

void TForm1::FeuerClick()
{
    Scene.SceneSettings.ActiveExample = TExample::Fire;
    ResetValueFields();
}

void TForm1::FeuerwerkClick()
{
    Scene.SceneSettings.ActiveExample = TExample::Fireworks;
    ResetValueFields();
}

void TForm1::Ende1Click() { close(); }

void TForm1::ResetValueFields()
{
    Wert1->SetValue(0);
    Wert2->SetValue(0);
    Wert3->SetValue(0);
}

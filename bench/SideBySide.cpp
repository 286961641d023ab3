/*
 * Switches the screen between the program's scene window and the bare one, handling Qt's events
 * while it waits. The program's window is not hidden here: showing the bare window covers it,
 * hiding the bare window uncovers it. A window that is not exposed in time ends the benchmark
 * through Require.
 */
#include "bench/SideBySide.h"

#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include "app/MainForm.h"
#include "app/SceneWindow.h"
#include "bench/BareScenes.h"

TSideBySide::TSideBySide(TForm1& form, TBareGLWindow& bare)
    : Form(form)
    , Bare(bare)
{
}

void TSideBySide::ShowProgram()
{
    if (Bare.isVisible()) {
        Bare.hide();
        ProcessEventsFor(SettleMs);
    }
    Require(WaitUntil([this] { return Form.WindowDC->isExposed(); }, ExposeTimeoutMs),
            "the program's scene window is not exposed");
}

void TSideBySide::ShowBare()
{
    if (!Bare.isVisible()) {
        Bare.show();
        Bare.raise();
        Require(WaitUntil([this] { return Bare.isExposed(); }, ExposeTimeoutMs),
                "the bare OpenGL window is not exposed");
        // Needed just after a real change; a bare window that was already visible costs no wait.
        ProcessEventsFor(SettleMs);
    }
}

void TSideBySide::SetUpBare(TBareScene& scene)
{
    Bare.MakeCurrent();
    scene.SetUp();
}

void ProcessEventsFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // One round of events is handled even for 0 milliseconds.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    } while (clock.elapsed() < milliseconds);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds succeeds at once,
    // without handling events.
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "funkenreigen_bench: %s\n", what);
        std::exit(1);
    }
}

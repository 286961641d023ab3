/*
 * Turns the marks of a frame into nested OpenGL debug groups. Constructing a marker puts it in the
 * shared FrameGroupListener; its Stage, Open, Close and FrameEnd then push and pop through entry
 * points that are looked up once. A pop ends whichever group is innermost, so what is opened
 * within a stage has to be closed before the next stage or the frame's end.
 */
#include "tools/SnapshotDebugGroups.h"

#include <GL/gl.h>
#include <QByteArray>
#include <QOpenGLContext>
#include <QString>

namespace {

constexpr GLenum DebugSourceApplication = 0x824A;
using TPushDebugGroup = void (*)(GLenum source, GLuint id, GLsizei length, const char* message);
using TPopDebugGroup = void (*)();

// Looked up in the context current when the first mark comes: the scene's.
struct TDebugGroupCalls {
    TPushDebugGroup Push = nullptr;
    TPopDebugGroup Pop = nullptr;
};

const TDebugGroupCalls& Calls()
{
    // Filled once, on first use, so a context must be current by then; without one both pointers
    // stay null and later marks do nothing.
    static const TDebugGroupCalls calls = [] {
        TDebugGroupCalls found;
        if (QOpenGLContext* context = QOpenGLContext::currentContext()) {
            found.Push = reinterpret_cast<TPushDebugGroup>(
                context->getProcAddress("glPushDebugGroup"));
            found.Pop = reinterpret_cast<TPopDebugGroup>(
                context->getProcAddress("glPopDebugGroup"));
        }
        return found;
    }();
    return calls;
}

}  // namespace

TDebugGroupMarker::TDebugGroupMarker() { FrameGroupListener = this; }

TDebugGroupMarker::~TDebugGroupMarker()
{
    // A marker constructed later may have taken the place, and its registration must stay.
    if (FrameGroupListener == this)
        FrameGroupListener = nullptr;
}

void TDebugGroupMarker::Push(const char* latin1Label)
{
    if (const TPushDebugGroup push = Calls().Push) {
        const QByteArray label = QString::fromLatin1(latin1Label).toUtf8();
        push(DebugSourceApplication, 0, static_cast<GLsizei>(label.size()), label.constData());
    }
}

void TDebugGroupMarker::Pop()
{
    if (const TPopDebugGroup pop = Calls().Pop)
        pop();
}

void TDebugGroupMarker::Stage(TFrameStage stage, const TFrameGroupSource&)
{
    if (StageOpen)
        Pop();
    Push(FrameStageLabel(stage));
    StageOpen = true;
}

void TDebugGroupMarker::Open(TFrameGroupKind kind, const char* text, std::int32_t slot,
                             bool withinBlock, const TFrameGroupSource&)
{
    // Recorded for an unnamed group too: Close isn't told withinBlock and learns here whether it
    // has a group to pop.
    Named.push_back(!withinBlock);
    if (!withinBlock)
        Push(FrameGroupLabel(kind, text, slot).c_str());
}

void TDebugGroupMarker::Close()
{
    if (Named.empty())
        return;
    if (Named.back())
        Pop();
    Named.pop_back();
}

void TDebugGroupMarker::FrameEnd()
{
    if (StageOpen)
        Pop();
    StageOpen = false;
}

// The desktop's rendering contexts are Qt's: the glyph textures belong to the QOpenGLContext
// current when they were made, and are forgotten when it goes.

#include <QObject>
#include <QOpenGLContext>

#include "render/GlyphBatch.h"

TGlyphContext CurrentGlyphContext() { return QOpenGLContext::currentContext(); }

void WatchGlyphContext(TGlyphContext context)
{
    // Only the glyph table ever hands the context back here, and it got it from
    // CurrentGlyphContext: a QOpenGLContext whose signals may be connected to.
    auto* qtContext = const_cast<QOpenGLContext*>(static_cast<const QOpenGLContext*>(context));
    QObject::connect(qtContext, &QOpenGLContext::aboutToBeDestroyed, qtContext,
                     [context] { ForgetGlyphAtlasesOf(context); });
}

#include "app/desktop/renderer_choice.h"
#include "app/desktop/renderer_choice_platform.h"

#include <QByteArray>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QString>
#include <optional>

namespace {

// GL_RENDERER of the default OpenGL context, or nothing when none can be made current.
std::optional<QString> openGlRenderer() {
    QOpenGLContext context;
    if (!context.create()) {
        return std::nullopt;
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) {
        return std::nullopt;
    }
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QString renderer = QString::fromLatin1(name == nullptr ? "" : name);
    context.doneCurrent();
    return renderer;
}

} // namespace

// Qt's own choice of render loop serves here.
void chooseRenderLoop() {}

// Qt Quick draws with OpenGL here: the software renderer takes over where OpenGL draws on
// the CPU or is missing.
void chooseGraphicsApi() {
    const std::optional<QString> renderer = openGlRenderer();
    if (!renderer) {
        useSoftwareRenderer("OpenGL is not available");
    } else if (rastersOnCpu(*renderer)) {
        const QByteArray reason = "OpenGL draws on the CPU here (" + renderer->toLatin1() + ")";
        useSoftwareRenderer(reason.constData());
    }
}

/*
 * Switches Qt Quick to its software renderer where OpenGL is missing or would itself draw on the
 * CPU. The answer comes from the renderer name of a short-lived offscreen context; any other name
 * leaves Qt's default in place. It needs the QGuiApplication to exist, and must run before the
 * first Qt Quick window is made.
 */
#include "app/renderer_choice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace {

// GL_RENDERER of the default OpenGL context, or nothing when none can be made current.
std::optional<QString> openGlRenderer() {
    QOpenGLContext context;
    if (!context.create()) {
        return std::nullopt;
    }
    QOffscreenSurface surface;
    // A context can only be made current on a surface of a compatible format, so the surface takes
    // the one the context really got.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) {
        return std::nullopt;
    }
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    // A null name becomes an empty string, which matches no CPU rasterizer and so keeps OpenGL.
    // The text is copied while the context is still current.
    QString renderer = QString::fromLatin1(name == nullptr ? "" : name);
    context.doneCurrent();
    return renderer;
}

void useSoftwareRenderer(const char* reason) {
    std::fprintf(stderr, "qoru-authenticator: %s: drawing with the software renderer\n", reason);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace

bool rastersOnCpu(QStringView glRenderer) {
    constexpr std::array<QStringView, 4> kCpuRasterizers = {u"llvmpipe", u"softpipe",
                                                            u"software rasterizer", u"swrast"};
    // A part of the name is enough, in any case: "LLVMPIPE (256 bits)" matches llvmpipe.
    return std::ranges::any_of(kCpuRasterizers, [glRenderer](QStringView rasterizer) {
        return glRenderer.contains(rasterizer, Qt::CaseInsensitive);
    });
}

void chooseRenderer() {
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    // Qt Quick draws with Direct3D or Metal there.
    return;
#else
    // A variable that is set but empty counts as a choice too.
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ||
        qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
        return;
    }
    const std::optional<QString> renderer = openGlRenderer();
    if (!renderer) {
        useSoftwareRenderer("OpenGL is not available");
    } else if (rastersOnCpu(*renderer)) {
        const QByteArray reason = "OpenGL draws on the CPU here (" + renderer->toLatin1() + ")";
        useSoftwareRenderer(reason.constData());
    }
#endif
}

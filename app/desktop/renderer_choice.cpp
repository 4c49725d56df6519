#include "app/desktop/renderer_choice.h"

#ifdef Q_OS_WIN
#include "app/desktop/windows/direct3d_adapter.h"
#endif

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

void useSoftwareRenderer(const char* reason) {
    std::fprintf(stderr, "qoru-authenticator: %s: drawing with the software renderer\n", reason);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// Picks the software renderer where OpenGL draws on the CPU or is missing.
[[maybe_unused]] void chooseByOpenGl() {
    const std::optional<QString> renderer = openGlRenderer();
    if (!renderer) {
        useSoftwareRenderer("OpenGL is not available");
    } else if (rastersOnCpu(*renderer)) {
        const QByteArray reason = "OpenGL draws on the CPU here (" + renderer->toLatin1() + ")";
        useSoftwareRenderer(reason.constData());
    }
}

#ifdef Q_OS_WIN
// Qt Quick draws with Direct3D 11 on Windows, falling back to Windows' software rasterizer
// when no graphics driver offers it. Under Wine, Direct3D cannot compile Qt's shaders
// (Qt Quick shows only its background) and Qt's software renderer shows nothing at all,
// but OpenGL draws everything.
void chooseByDirect3d() {
    if (runsUnderWine()) {
        std::fputs("qoru-authenticator: under Wine: drawing with OpenGL\n", stderr);
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        return;
    }
    const std::optional<Direct3dAdapter> adapter = direct3dAdapter();
    if (!adapter) {
        useSoftwareRenderer("Direct3D 11 is not available");
    } else if (adapter->drawsOnCpu) {
        const std::string reason = "Direct3D draws on the CPU here (" + adapter->name + ")";
        useSoftwareRenderer(reason.c_str());
    }
}

// Under Wine a process whose windows were drawn from Qt Quick's render thread never ends:
// the window closes and main() returns, but the process stays. Drawing on the GUI thread
// lets it end, and this small window needs no second thread to keep up.
void drawOnGuiThreadUnderWine() {
    if (runsUnderWine() && !qEnvironmentVariableIsSet("QSG_RENDER_LOOP")) {
        qputenv("QSG_RENDER_LOOP", "basic");
    }
}
#endif

} // namespace

bool rastersOnCpu(QStringView glRenderer) {
    constexpr std::array<QStringView, 4> kCpuRasterizers = {u"llvmpipe", u"softpipe",
                                                            u"software rasterizer", u"swrast"};
    return std::ranges::any_of(kCpuRasterizers, [glRenderer](QStringView rasterizer) {
        return glRenderer.contains(rasterizer, Qt::CaseInsensitive);
    });
}

void chooseRenderer() {
#if defined(Q_OS_WIN)
    drawOnGuiThreadUnderWine();
#endif
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ||
        qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
        return;
    }
#if defined(Q_OS_WIN)
    chooseByDirect3d();
#elif !defined(Q_OS_DARWIN) // Metal there
    chooseByOpenGl();
#endif
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/desktop/linux/opengl_probe.h"
#include "app/desktop/renderer_choice.h"
#include "app/desktop/renderer_choice_platform.h"

#include <QString>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace {

// How long the start-up may wait for the probe in all. It takes a tenth of that on an
// idle machine; a probe that hangs costs no more, and the software renderer draws then.
constexpr std::chrono::milliseconds kProbeLimit{3000};

std::optional<OpenGlProbe>& runningProbe() {
    static std::optional<OpenGlProbe> probe;
    return probe;
}

// Set when the process can reach no graphics device, so that no probe ran.
bool& noGraphicsDevice() {
    static bool none = false;
    return none;
}

// Whether this process sees a device that a GPU driver draws through: a DRM node (every
// Mesa driver, and NVIDIA's with its DRM module) or NVIDIA's own nodes. Without one, as in
// most virtual machines and containers and in sandboxes without device access, OpenGL can
// only draw on the CPU, and asking it would load that rasterizer for nothing.
bool graphicsDeviceVisible() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("card") || name.starts_with("renderD")) {
            return true;
        }
    }
    return std::filesystem::exists("/dev/nvidiactl", error);
}

std::string probeCost(const OpenGlProbe& probe) {
    return "the OpenGL probe took " + std::to_string(probe.elapsed().count()) + " ms, " +
           std::to_string(probe.waited().count()) + " ms of it waited for";
}

} // namespace

void startGraphicsProbe(int argc, char** argv) {
    if (!graphicsDeviceVisible()) {
        noGraphicsDevice() = true;
        return;
    }
    runningProbe().emplace(argc, argv, kProbeLimit);
}

// Qt's own choice of render loop serves here.
void chooseRenderLoop() {}

// Qt Quick draws with OpenGL here: the software renderer takes over where OpenGL draws on
// the CPU or is missing, or where the probe could not tell.
void chooseGraphicsApi() {
    if (noGraphicsDevice()) {
        useSoftwareRenderer("no graphics device here (/dev/dri), so OpenGL would draw on the "
                            "CPU (decided without asking it)");
        return;
    }
    std::optional<OpenGlProbe>& probe = runningProbe();
    if (!probe) {
        useSoftwareRenderer("OpenGL was not probed");
        return;
    }
    const OpenGlProbe::Answer answer = probe->answer();
    const std::string cost = probeCost(*probe);
    probe.reset();
    switch (answer.kind) {
    case OpenGlProbe::Answer::Kind::Failed:
        useSoftwareRenderer((answer.text + " (" + cost + ")").c_str());
        break;
    case OpenGlProbe::Answer::Kind::NoOpenGl:
        useSoftwareRenderer(("OpenGL is not available (" + cost + ")").c_str());
        break;
    case OpenGlProbe::Answer::Kind::Renderer:
        if (rastersOnCpu(QString::fromStdString(answer.text))) {
            useSoftwareRenderer(
                ("OpenGL draws on the CPU here (" + answer.text + "; " + cost + ")").c_str());
        }
        break;
    }
}

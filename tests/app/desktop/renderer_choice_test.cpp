// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/desktop/renderer_choice.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// A renderer name as OpenGL reports it, and whether rastersOnCpu must count it as drawing on the
// CPU.
struct RendererCase {
    const char* glRenderer;
    bool onCpu;
};

class RastersOnCpu : public testing::TestWithParam<RendererCase> {};

// The names differ in capitals and in where the telling word stands: "swrast" comes after "Mesa",
// so comparing only the beginning would miss it. An empty name counts as not on the CPU.
INSTANTIATE_TEST_SUITE_P(
    GlRenderers, RastersOnCpu,
    testing::Values(RendererCase{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                    RendererCase{"softpipe", true}, RendererCase{"Software Rasterizer", true},
                    RendererCase{"Mesa swrast", true},
                    // Hardware drivers built with LLVM name it too: not a CPU rasterizer.
                    RendererCase{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
                    RendererCase{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                    RendererCase{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
                    RendererCase{"virgl (Intel(R) Iris(R) Xe Graphics)", false},
                    RendererCase{"", false}));

// fromLatin1 turns each byte into one character, which suits these plain ASCII names.
TEST_P(RastersOnCpu, KnowsMesasCpuRasterizers) {
    EXPECT_EQ(rastersOnCpu(QString::fromLatin1(GetParam().glRenderer)), GetParam().onCpu);
}

} // namespace

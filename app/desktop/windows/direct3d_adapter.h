// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <optional>
#include <string>

// What Direct3D 11, which Qt Quick draws with on Windows, would draw with here.
struct Direct3dAdapter {
    std::string name; // as the driver describes it, UTF-8
    // Windows' software rasterizer (WARP, "Microsoft Basic Render Driver"): what a
    // machine without a graphics driver gets, as virtual machines often are.
    bool drawsOnCpu = false;
};

// The adapter of a Direct3D 11 device made as Qt Quick makes one, or nothing when no
// such device can be made. Windows only.
std::optional<Direct3dAdapter> direct3dAdapter();

// Whether the program runs under Wine, whose Direct3D names a made-up adapter and cannot
// compile Qt's shaders.
bool runsUnderWine();

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <QStringView>

// Picks Qt Quick's software renderer where its graphics API would draw on the CPU (virtual
// machines, remote desktops, servers without a GPU) or is missing altogether: there the
// software renderer repaints only what changed each second instead of the whole window,
// and the program still starts. The API is OpenGL on Linux and Direct3D 11 on Windows
// (whose software rasterizer stands in where no driver offers it). Under Wine, where
// neither Direct3D nor the software renderer draws Qt Quick, it is OpenGL, drawn on the
// GUI thread: a process that drew on a render thread there never ends. Leaves each choice
// alone when the user made one (QT_QUICK_BACKEND or QSG_RHI_BACKEND; QSG_RENDER_LOOP).
// Call after the application object exists and before any window.
void chooseRenderer();

// Starts finding out what the graphics API draws with, where that needs a process of its
// own (on Linux, so that no OpenGL driver is loaded into a program that then draws in
// software), for chooseRenderer() to collect. Does nothing when the user chose the
// renderer. Call first in main(), with its arguments, before any thread exists.
void startRendererProbe(int argc, char** argv);

// Whether an OpenGL renderer name (GL_RENDERER) is one of Mesa's CPU rasterizers.
bool rastersOnCpu(QStringView glRenderer);

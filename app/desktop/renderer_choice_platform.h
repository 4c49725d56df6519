// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

// How renderer_choice.cpp meets each platform's side of the choice:
// linux/renderer_choice_linux.cpp asks OpenGL what it draws with, in a child process
// (linux/opengl_probe.*), windows/renderer_choice_windows.cpp asks Direct3D 11 and knows
// Wine.

// Starts what chooseGraphicsApi() will need from another process, if anything. Runs first
// in main(), before any thread exists, and only when the user chose no renderer.
void startGraphicsProbe(int argc, char** argv);

// Sets how Qt Quick schedules its drawing where the platform needs it, and never when the
// user set QSG_RENDER_LOOP. Runs first, whatever renderer the user chose.
void chooseRenderLoop();

// Keeps the platform's graphics API where it draws on a GPU, and otherwise picks one that
// draws here (the software renderer, as a rule). Runs only when the user chose no renderer.
void chooseGraphicsApi();

// Switches Qt Quick to its software renderer and says why on standard error. Shared by the
// platforms' sides.
void useSoftwareRenderer(const char* reason);

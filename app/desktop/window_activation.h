#pragma once

class QWindow;

// Gives `window`, just shown and raised because a later start asked for it, the keyboard
// focus. Systems turn down a program that takes the focus on its own; this request is
// the user's, and each platform's file makes it in a way that is granted:
// - linux/window_activation_x11.cpp, on X11: asks as a task bar does on the user's behalf,
//   once the window is on screen; elsewhere (Wayland) as Qt does;
// - window_activation_qt.cpp (Windows, and Qt built without X11): as Qt does. On Windows
//   the later start passed its right to take the focus on to this process.
void giveKeyboardFocus(QWindow& window);

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

class QObject;
class QQmlApplicationEngine;
class QQmlEngine;

// Settings the window relies on, made once after the application object exists and before
// any QML is loaded: the Material style, the en_US locale, an empty application title, the
// desktop entry that names the app on Wayland, the windows' icon (program_icon.h), and the
// renderer. Missing platform pieces (the
// Roboto font, SVG support) are logged in the category "qoru.setup" and start-up goes on, and
// so is a lock limit too low to keep every secret out of swap (otp/locked_memory.h), whenever
// it is met.
void configureApplication();

// Lets the engine find the Qoru module in the program's resources.
void addModuleImportPath(QQmlEngine& engine);

// Loads the root window, MyApp, into the engine, its screen showing `screenState` (the
// screen's TotpScreenState, passed as a QObject so that this library needs nothing of the
// screen's), which must outlive the window. False when it could not be created.
bool loadMainWindow(QQmlApplicationEngine& engine, QObject& screenState);

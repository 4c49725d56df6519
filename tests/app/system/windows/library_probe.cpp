// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// A library with nothing in it, for windows_process_hardening_test to look for by name.
extern "C" __declspec(dllexport) int qoruLibraryProbe() {
    return 1;
}

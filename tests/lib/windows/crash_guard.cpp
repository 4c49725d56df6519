// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Compiled into every test program of the Windows build. A crash must fail
// the test: Windows would otherwise show an error box and wait, and Wine
// sometimes ends a crashed program with exit status 0.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <cstdio>
#include <windows.h>

namespace {

constexpr UINT kCrashExitCode = 70;

LONG WINAPI failOnCrash(EXCEPTION_POINTERS* exception) {
    std::fprintf(stderr, "\ncrashed with exception 0x%08lX\n",
                 static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode));
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), kCrashExitCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Installed before main runs, whichever main the program has.
const bool installed = [] {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(failOnCrash);
    return true;
}();

} // namespace

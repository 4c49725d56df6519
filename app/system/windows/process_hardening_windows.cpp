// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/system/process_hardening.h"
#include "otp/windows/windows_api.h"

#include <cstdlib>
#include <string>

Problem hardenProcess() {
    Problem failure;
    // A library planted in the current folder or on PATH would otherwise be loaded in
    // place of a system one. Qt's own libraries and plugins sit beside the program.
    if (SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 |
                                 LOAD_LIBRARY_SEARCH_APPLICATION_DIR) == 0) {
        failure = "restricting where libraries are loaded from failed (error " +
                  std::to_string(GetLastError()) + ")";
    }
    // Windows Error Reporting copies the memory of a crashed process into a report, which
    // may be kept on disk or sent away. Unlike excluding the program in the registry, the
    // error mode binds this process only, changes nothing on the machine, and covers all
    // of its memory rather than blocks registered one by one.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
#if defined(_UCRT) || defined(_MSC_VER)
    // The Universal CRT's abort() would otherwise raise a fail-fast report, which bypasses
    // the error mode. The older msvcrt.dll's abort() reports nothing.
    _set_abort_behavior(0, _WRITE_ABORT_MSG | _CALL_REPORTFAULT);
#endif
    return failure;
}

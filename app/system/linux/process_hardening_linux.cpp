// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/system/process_hardening.h"

#include <sys/prctl.h>
#include <sys/resource.h>

// Each step is tried even if the one before it failed, and the messages are joined with "; ", so
// the caller hears of both failures in one sentence.
Problem hardenProcess() {
    Problem failures;
    const auto failed = [&failures](const char* step) {
        const std::string sentence = withErrno(std::string(step) + " failed");
        failures = failures ? *failures + "; " + sentence : sentence;
    };
    const rlimit noCore{0, 0};
    if (setrlimit(RLIMIT_CORE, &noCore) != 0) {
        failed("turning off core dumps");
    }
    // The first zero is the new value, "not dumpable"; prctl wants the unused arguments zero.
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        failed("turning off debugger access");
    }
    return failures;
}

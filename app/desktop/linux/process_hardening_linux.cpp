// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/desktop/process_hardening.h"

#include <cerrno>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

std::string errnoSentence(const char* what) {
    return std::string(what) + " failed: " + std::strerror(errno);
}

} // namespace

// The two steps are independent: a failure is noted and the next step still runs. An empty list
// means both succeeded.
std::vector<std::string> hardenProcess() {
    std::vector<std::string> failures;
    // The hard limit is zero too, so an unprivileged process cannot raise it again later.
    const rlimit noCore{0, 0};
    if (setrlimit(RLIMIT_CORE, &noCore) != 0) {
        failures.push_back(errnoSentence("turning off core dumps"));
    }
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        failures.push_back(errnoSentence("turning off debugger access"));
    }
    return failures;
}

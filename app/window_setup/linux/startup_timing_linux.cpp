// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/window_setup/startup_timing.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

double bootClockMs() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// When the kernel started this process, in CLOCK_BOOTTIME milliseconds, so that the time
// spent loading libraries and running static initialisers before main is counted too.
// Field 22 of /proc/self/stat, in clock ticks; the command name before it may hold
// spaces, so fields are counted from its closing parenthesis.
double processStartMs() {
    std::ifstream statFile("/proc/self/stat");
    std::string line;
    std::getline(statFile, line);
    const auto afterName = line.rfind(')');
    if (afterName == std::string::npos) {
        return bootClockMs();
    }
    std::istringstream fields(line.substr(afterName + 2));
    std::string field;
    constexpr int kStartTimeField = 22;
    constexpr int kFirstFieldAfterName = 3;
    for (int index = kFirstFieldAfterName; index <= kStartTimeField && fields >> field; ++index) {
    }
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (!fields || ticksPerSecond <= 0) {
        return bootClockMs();
    }
    return std::stod(field) * 1000.0 / static_cast<double>(ticksPerSecond);
}

} // namespace

double msSinceProcessStart() {
    static const double startMs = processStartMs();
    return bootClockMs() - startMs;
}

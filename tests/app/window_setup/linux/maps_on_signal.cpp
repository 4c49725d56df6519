// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Loaded into the program under test with LD_PRELOAD: on SIGUSR2 the program copies its
// own /proc/self/maps to the file named by QORU_TEST_MAPS_OUT. The program is not
// dumpable, so its /proc files are root's and a test run by its own user cannot read them
// from outside.
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::array<char, 4096> finalPath{};
std::array<char, 4096> partPath{};

// Only async-signal-safe calls; the file appears whole, under its final name, at once.
void copyMaps(int /*signal*/) {
    const int in = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    const int out = ::open(partPath.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (in >= 0 && out >= 0) {
        std::array<char, 4096> buffer{};
        ssize_t got = 0;
        while ((got = ::read(in, buffer.data(), buffer.size())) > 0) {
            if (::write(out, buffer.data(), static_cast<std::size_t>(got)) != got) {
                break;
            }
        }
        ::rename(partPath.data(), finalPath.data());
    }
    if (in >= 0) {
        ::close(in);
    }
    if (out >= 0) {
        ::close(out);
    }
}

[[gnu::constructor]] void installHandler() {
    const char* out = std::getenv("QORU_TEST_MAPS_OUT");
    if (out == nullptr) {
        return;
    }
    std::snprintf(finalPath.data(), finalPath.size(), "%s", out);
    std::snprintf(partPath.data(), partPath.size(), "%s.part", out);
    struct sigaction action {};
    action.sa_handler = copyMaps;
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGUSR2, &action, nullptr);
}

} // namespace

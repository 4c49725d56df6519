// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Reads the stored account list the way the program does at start, through its own secure
// store, then decodes it, and says what each step cost in time and in this process's peak
// memory. For bench/bad-input/run-bad-input-bench: the read shows how much the copies made
// inside libsecret and D-Bus weigh, the decoding how much the program's own reader needs.
//
//   qoru-read-accounts
//
// Prints one line: "<bytes> <read ms> <read peak KiB> <decode ms> <decode peak KiB>
// <accounts>", where a peak is the growth of resident memory (VmHWM over VmRSS before the
// step) and <accounts> is -1 when the text is not a list the program can use.
#include "accounts/account_list.h"
#include "accounts/secure_store.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// A line of /proc/self/status, in KiB.
long statusKib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":")) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    throw std::runtime_error("no " + field + " in /proc/self/status");
}

// Starts a step: the peak is set back to what is resident now.
long startStep() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKib("VmRSS");
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main() {
    try {
        const auto store = makeSecureStore();
        const std::string key(kAccountsKey);

        const long beforeRead = startStep();
        auto start = Clock::now();
        const auto text = store->readValue(key);
        const double readMs = msSince(start);
        const long readPeak = statusKib("VmHWM") - beforeRead;
        if (!text) {
            std::printf("0 %.1f %ld 0 0 0\n", readMs, readPeak);
            return 0;
        }

        const long beforeDecode = startStep();
        start = Clock::now();
        long accounts = -1;
        try {
            accounts = static_cast<long>(decodeAccountList(*text).size());
        } catch (const AccountListError&) {
            // Not a list: the program keeps such a text aside; the cost is what counts here.
        }
        const double decodeMs = msSince(start);
        const long decodePeak = statusKib("VmHWM") - beforeDecode;
        std::printf("%zu %.1f %ld %.1f %ld %ld\n", text->size(), readMs, readPeak, decodeMs,
                    decodePeak, accounts);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "read-accounts: %s\n", error.what());
        return 1;
    }
}

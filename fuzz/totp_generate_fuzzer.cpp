// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Arbitrary secrets at arbitrary times: the generator must never fail, must
// always give six digits, and must give one code for a whole 30 s window and
// for either case of the secret's letters.
#include "otp/totp.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

using std::chrono::system_clock;

bool isSixDigits(const std::string& code) {
    return code.size() == 6 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string withAsciiCaseSwapped(std::string text) {
    for (auto& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const system_clock::time_point now{
        system_clock::duration{input.ConsumeIntegral<system_clock::rep>()}};
    const auto secret = input.ConsumeRemainingBytesAsString();

    const auto code = TOTP::generate(secret, now).digits;
    check(isSixDigits(code));
    check(TOTP::generate(withAsciiCaseSwapped(secret), now).digits == code);

    // Away from the ends of the clock's range, the first and the last tick of
    // the window give the same code.
    constexpr auto kMargin = std::chrono::hours{24 * 365};
    if (now > system_clock::time_point::min() + kMargin &&
        now < system_clock::time_point::max() - kMargin) {
        const auto windowStart =
            system_clock::time_point{std::chrono::floor<TOTP::Step>(now.time_since_epoch())};
        const auto windowEnd = windowStart + TOTP::Step{1} - system_clock::duration{1};
        check(TOTP::generate(secret, windowStart).digits == code);
        check(TOTP::generate(secret, windowEnd).digits == code);
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "otp/hmac_sha1.h"
#include "otp/totp.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <liboath/oath.h>
#include <string_view>

namespace {

// A typical secret: 32 Base32 characters, a 20-byte key.
constexpr std::string_view kSecret = "JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP";
constexpr std::time_t kNow = 1700000000;

void totpGenerate(benchmark::State& state) {
    const std::chrono::system_clock::time_point now{std::chrono::seconds{kNow}};
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
        auto code = TOTP::generate(kSecret, now).digits;
        benchmark::DoNotOptimize(code);
    }
}
BENCHMARK(totpGenerate);

// The overload the window calls each second for every card on screen: it reads the clock.
void totpGenerateNow(benchmark::State& state) {
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
        auto code = TOTP::generate(kSecret).digits;
        benchmark::DoNotOptimize(code);
    }
}
BENCHMARK(totpGenerateNow);

// Reading the clock alone, the part of the overload above that no code can avoid.
void readClock(benchmark::State& state) {
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
        auto now = std::chrono::system_clock::now();
        benchmark::DoNotOptimize(now);
    }
}
BENCHMARK(readClock);

// The HMAC alone, without decoding the secret or formatting the code.
void hmacSha1OfCounter(benchmark::State& state) {
    std::array<std::uint8_t, 20> key{};
    std::array<std::uint8_t, 8> counter{};
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
        benchmark::DoNotOptimize(key.data());
        auto digest = otp::hmacSha1(key, counter).digest;
        benchmark::DoNotOptimize(digest);
    }
}
BENCHMARK(hmacSha1OfCounter);

// liboath's decoding and generation of the same code.
void liboathGenerate(benchmark::State& state) {
    if (oath_init() != OATH_OK) {
        state.SkipWithError("oath_init failed");
        return;
    }
    std::array<char, 7> code{};
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
        char* key = nullptr;
        std::size_t keyLength = 0;
        if (oath_base32_decode(kSecret.data(), kSecret.size(), &key, &keyLength) != OATH_OK ||
            oath_totp_generate(key, keyLength, kNow, OATH_TOTP_DEFAULT_TIME_STEP_SIZE,
                               OATH_TOTP_DEFAULT_START_TIME, 6, code.data()) != OATH_OK) {
            std::free(key); // NOLINT(cppcoreguidelines-no-malloc): liboath's malloc
            state.SkipWithError("liboath failed");
            break;
        }
        std::free(key); // NOLINT(cppcoreguidelines-no-malloc): liboath's malloc
        benchmark::DoNotOptimize(code);
    }
    oath_done();
}
BENCHMARK(liboathGenerate);

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Secret memory as the program uses it: through SecureString and KeyBytes, on the platform's
// real locked pages. locked_memory_refused_test.cpp has the same where the system refuses.
#include "otp/key_bytes.h"
#include "otp/locked_memory.h"
#include "otp/secure_string.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <fstream>
#include <sstream>
#endif

namespace {

#if !defined(_WIN32)
// The "Locked:" figure, in kB, of the mapping that holds `address` (/proc/self/smaps), or
// -1 when no mapping does.
long lockedKilobytesAround(const void* address) {
    const auto wanted = reinterpret_cast<std::uintptr_t>(address); // NOLINT
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        const auto dash = line.find('-');
        const auto space = line.find(' ');
        // A mapping starts with a line such as "7f00-7f10 rw-p": nothing but lower-case
        // hexadecimal digits before the dash, and the dash before the first space. Field lines
        // such as "Locked:" fail this test, so they leave `inside` as the last mapping set it.
        if (dash != std::string::npos && space != std::string::npos && dash < space &&
            line.find_first_not_of("0123456789abcdef") == dash) {
            const auto begin = std::stoull(line.substr(0, dash), nullptr, 16);
            const auto end = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
            // The end address is exclusive: 7f10 belongs to the next mapping, if there is one.
            inside = wanted >= begin && wanted < end;
        } else if (inside && line.rfind("Locked:", 0) == 0) {
            // Skips the seven characters of "Locked:"; stol passes over the blanks and stops
            // before the unit.
            return std::stol(line.substr(7));
        }
    }
    return -1;
}
#endif

TEST(SecretMemory, SecretsOfEverySizeLieInLockedPages) {
    if (otp::secretMemoryStatus().refused) {
        GTEST_SKIP() << "the system refuses to lock memory here";
    }
    // From one byte to 4 MiB, with neighbours on both sides of 16 and of 4096.
    for (const std::size_t size : {1U, 16U, 17U, 4096U, 4097U, 100000U, 1U << 22U}) {
        const otp::SecureString secret(std::string(size, 'S'));
        EXPECT_FALSE(otp::secretMemoryStatus().refused) << size;
#if !defined(_WIN32)
        EXPECT_GT(lockedKilobytesAround(secret.data()), 0) << size << " bytes";
#endif
    }
    otp::KeyBytes longKey(200);
    for (int i = 0; i < 200; ++i) {
        longKey.push_back(0x5A);
    }
#if !defined(_WIN32)
    EXPECT_GT(lockedKilobytesAround(longKey.data()), 0);
#endif
}

TEST(SecretMemory, LargeBlocksAreGivenBackWhenFreed) {
    // Compared with a starting figure and not with zero, since memory may still be locked from
    // earlier use in this process.
    const std::size_t before = otp::secretMemoryStatus().lockedBytes;
    {
        const otp::SecureString list(std::string(std::size_t{3} << 20U, '['));
        // Read while the 3 MiB string (3,145,728 bytes) still lives; the block's end then destroys
        // it before the second reading.
        EXPECT_GE(otp::secretMemoryStatus().lockedBytes, before + (std::size_t{3} << 20U));
    }
    EXPECT_EQ(otp::secretMemoryStatus().lockedBytes, before);
}

TEST(SecretMemory, AFreedBlockIsZeroedBeforeItIsHandedOutAgain) {
    for (const std::size_t size : {24U, 3000U}) {
        const void* where = nullptr;
        {
            // The inner scope frees this secret before `next` asks for memory; only its address
            // outlives it.
            otp::SecureString secret(std::string(size, 'S'));
            where = secret.data();
        }
        // The same size class hands the block out again; only the link to the next free
        // block may have been written since.
        otp::SecureString next;
        next.reserve(size);
        // Reuse of the address is not certain, so the bytes are checked only when it happened.
        // With 8-byte pointers and size 24, the 16 bytes after the link are searched for what is
        // left of the old text.
        if (next.data() == where) {
            const std::string_view bytes(next.data() + sizeof(void*), size - sizeof(void*));
            EXPECT_EQ(bytes.find('S'), std::string_view::npos) << size;
        }
    }
}

TEST(SecretMemory, ManyThreadsShareItSafely) {
    std::atomic<int> wrong{0};
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&wrong, t] {
            for (int round = 0; round < 2000; ++round) {
                // Sizes run from 1 to 6000 and differ between threads in the same round: round 100
                // in thread 2 gives 1 + 3702 = 3703.
                const std::size_t size = 1 + static_cast<std::size_t>((round * 37 + t) % 6000);
                // Each thread fills with its own letter, 'A' to 'D', so a block handed to two
                // threads at once can show up as a wrong count.
                const char fill = static_cast<char>('A' + t);
                const otp::SecureString secret(std::string(size, fill));
                if (std::ranges::count(secret.view(), fill) != static_cast<long>(size)) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) {
        // All threads must end before the count is read, and before `wrong`, which they hold by
        // reference, goes out of scope.
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace

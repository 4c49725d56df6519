// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// The HMAC on libgcrypt in a process where another library initialised libgcrypt first,
// with allocators of its own, as the Secret Service's client does when it comes first
// (libsecret's egg_libgcrypt_initialize): the HMAC changes nothing, and keeps the key in
// that library's secure memory, all of it freed by the end of the call.
#include "otp/hmac_sha1.h"
#include "tests/otp/hex.h"

#include <cstddef>
#include <cstdlib>
#include <gcrypt.h>
#include <gtest/gtest.h>
#include <mutex>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// The other library's allocators: plain malloc, which libgcrypt's interface is made for,
// with the blocks asked for as secure kept count of.
// NOLINTBEGIN(cppcoreguidelines-no-malloc)
struct SecureBlocks {
    std::mutex mutex;
    std::unordered_set<const void*> live;
    std::size_t given = 0;
};

SecureBlocks& secureBlocks() {
    static SecureBlocks blocks;
    return blocks;
}

void* allocate(std::size_t size) {
    return std::malloc(size);
}

void* allocateSecure(std::size_t size) {
    void* block = std::malloc(size);
    if (block != nullptr) {
        const std::scoped_lock lock(secureBlocks().mutex);
        secureBlocks().live.insert(block);
        ++secureBlocks().given;
    }
    return block;
}

int isSecure(const void* block) {
    const std::scoped_lock lock(secureBlocks().mutex);
    return secureBlocks().live.contains(block) ? 1 : 0;
}

void* reallocate(void* block, std::size_t size) {
    const bool secure = isSecure(block) != 0;
    void* moved = std::realloc(block, size);
    if (secure && moved != nullptr) {
        const std::scoped_lock lock(secureBlocks().mutex);
        secureBlocks().live.erase(block);
        secureBlocks().live.insert(moved);
    }
    return moved;
}

void release(void* block) {
    {
        const std::scoped_lock lock(secureBlocks().mutex);
        secureBlocks().live.erase(block);
    }
    std::free(block);
}

// NOLINTEND(cppcoreguidelines-no-malloc)

// Runs before every C++ initialiser of the program, the HMAC's among them, as a library's
// initialisation would when it comes first.
__attribute__((constructor(101))) void initialiseLibgcryptAsAnotherLibrary() {
    if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P) == 0) {
        gcry_check_version(nullptr);
        gcry_set_allocation_handler(allocate, allocateSecure, isSecure, reallocate, release);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    }
}

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(HmacAfterAnotherLibrary, KeepsTheKeyInThatLibrarysSecureMemoryAndFreesItAll) {
    std::size_t givenBefore = 0;
    {
        const std::scoped_lock lock(secureBlocks().mutex);
        givenBefore = secureBlocks().given;
    }
    // RFC 2202, test case 2.
    const auto result = otp::hmacSha1(bytes("Jefe"), bytes("what do ya want for nothing?"));
    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(test_hex::fromBytes(result.digest), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");

    const std::scoped_lock lock(secureBlocks().mutex);
    EXPECT_GT(secureBlocks().given, givenBefore);
    EXPECT_TRUE(secureBlocks().live.empty());
}

} // namespace

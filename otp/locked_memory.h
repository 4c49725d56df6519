// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <cstddef>
#include <string_view>

// Memory for secrets that the system keeps in RAM: never written to swap or to a
// hibernation image, and left out of core dumps. Blocks come from chunks of locked pages
// that grow as the program needs more (mlock and MADV_DONTDUMP on Linux, VirtualLock on
// Windows), so the locked memory follows the list's size.
//
// Where the system refuses to lock more (RLIMIT_MEMLOCK on Linux, the working-set quota
// on Windows), and for blocks larger than any real list needs (kLargestLockedBlock), blocks
// come from the ordinary heap instead, as before: the secrets stay usable, and are still
// zeroed when freed, but may reach swap. The first refusal is reported once, through the
// handler set with setLockRefusalHandler.
//
// Every block is zeroed before it is given back. Safe to use from any thread.
namespace otp {

// Larger blocks are never locked: a stored list is at most 16 MiB.
inline constexpr std::size_t kLargestLockedBlock = std::size_t{16} << 20U;

// A block of at least `size` bytes, aligned for any scalar; throws std::bad_alloc.
[[nodiscard]] void* allocateSecretMemory(std::size_t size);
// Zeroes and frees a block from allocateSecretMemory, of the same size.
void freeSecretMemory(void* block, std::size_t size) noexcept;

// Told once, at the first refusal, why secrets may reach swap from now on. Called on the
// thread that allocated, so it must be thread-safe; set it before the first secret.
using LockRefusalHandler = void (*)(std::string_view reason);
void setLockRefusalHandler(LockRefusalHandler handler);

// The bytes of locked memory mapped now, and whether the system has refused to lock more.
struct SecretMemoryStatus {
    std::size_t lockedBytes = 0;
    bool refused = false;
};
[[nodiscard]] SecretMemoryStatus secretMemoryStatus();

} // namespace otp

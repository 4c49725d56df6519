// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <cstddef>
#include <string>

// What locked memory (locked_memory.h) asks of the system: one file per platform,
// linux/locked_pages_linux.cpp (mmap, mlock, MADV_DONTDUMP) and
// windows/locked_pages_windows.cpp (VirtualAlloc, VirtualLock).
namespace otp::locked_pages {

// The size pages come in.
[[nodiscard]] std::size_t pageSize();

// `size` bytes (a multiple of pageSize()) of zeroed memory, locked in RAM and left out of
// core dumps; or nullptr, with why in `refusal`, when the system will not lock them.
[[nodiscard]] void* map(std::size_t size, std::string& refusal);
// Gives back pages from map().
void unmap(void* pages, std::size_t size) noexcept;

} // namespace otp::locked_pages

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "otp/locked_memory.h"

#include <cstddef>

namespace otp {

// Hands out secret memory (locked_memory.h: kept out of swap and core dumps where the
// system allows) and zeroes it before giving it back, so no freed block keeps what it held.
template <typename T> struct WipingAllocator {
    using value_type = T;

    WipingAllocator() noexcept = default;
    template <typename U> explicit WipingAllocator(const WipingAllocator<U>& /*other*/) noexcept {}

    [[nodiscard]] T* allocate(std::size_t count) {
        return static_cast<T*>(allocateSecretMemory(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept {
        freeSecretMemory(block, count * sizeof(T));
    }

    template <typename U>
    friend bool operator==(const WipingAllocator& /*a*/, const WipingAllocator<U>& /*b*/) noexcept {
        return true;
    }
};

} // namespace otp

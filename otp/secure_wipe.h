// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <cstddef>
#include <cstring>

namespace otp {

// Overwrites memory that held key material with zeros, in a way the compiler
// may not drop as a dead store although the memory is about to go.
inline void secureWipe(void* data, std::size_t size) {
    if (size == 0) {
        return; // data may be null, which memset does not accept even then
    }
#if defined(__GNUC__)
    std::memset(data, 0, size);
    // The compiler must assume that this reads the zeros, so the memset stays;
    // a plain memset of constant size still becomes a few vector stores.
    __asm__ __volatile__("" : : "r"(data) : "memory");
#else
    auto* bytes = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = 0;
    }
#endif
}

} // namespace otp

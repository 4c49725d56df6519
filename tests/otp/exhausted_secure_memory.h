// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

// libgcrypt's secure memory taken up whole for as long as an ExhaustedSecureMemory lives,
// so that the HMAC, which keeps its key there, meets a library that refuses it memory: the
// way the platform's HMAC fails on Linux. For the tests of that failure, on Linux only.

#include <cstddef>
#include <gcrypt.h>
#include <vector>

class ExhaustedSecureMemory {
public:
    // libgcrypt must be initialised already: the program's start does it (otp/hmac_sha1.h).
    ExhaustedSecureMemory() {
        // Large blocks first, then smaller ones into what is left between them. The pool
        // does not grow for these calls, only for libgcrypt's own "x" allocations.
        for (const std::size_t size : {std::size_t{4096}, std::size_t{512}, std::size_t{32}}) {
            while (void* block = gcry_malloc_secure(size)) {
                blocks_.push_back(block);
            }
        }
    }
    ExhaustedSecureMemory(const ExhaustedSecureMemory&) = delete;
    ExhaustedSecureMemory& operator=(const ExhaustedSecureMemory&) = delete;
    ExhaustedSecureMemory(ExhaustedSecureMemory&&) = delete;
    ExhaustedSecureMemory& operator=(ExhaustedSecureMemory&&) = delete;
    ~ExhaustedSecureMemory() {
        for (void* block : blocks_) {
            gcry_free(block);
        }
    }

    // How many blocks it holds: none means libgcrypt had no secure memory to give.
    [[nodiscard]] std::size_t blocks() const { return blocks_.size(); }

private:
    std::vector<void*> blocks_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

// Store files that can never be read, made the ways they come about: damaged on the disk,
// cut short, or encrypted under a key the user no longer has.

#include "otp/windows/windows_api.h"

#include <cstdint>
#include <dpapi.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Wine accepts some changed bytes inside the header; the last byte is part of the
// authentication code on every implementation.
inline std::vector<std::uint8_t> withLastByteChanged(std::vector<std::uint8_t> bytes) {
    bytes.back() ^= 0x01U;
    return bytes;
}

// A byte of the encrypted text itself, before the authentication code.
inline std::vector<std::uint8_t> withMiddleByteChanged(std::vector<std::uint8_t> bytes) {
    bytes[bytes.size() - 80] ^= 0x01U;
    return bytes;
}

inline std::vector<std::uint8_t> truncated(std::vector<std::uint8_t> bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// The text encrypted for this user with entropy the store does not give: the store's plain
// CryptUnprotectData fails on it as on a file whose key was lost when an administrator
// reset the user's password.
inline std::vector<std::uint8_t> protectedUnderAnotherKey(std::string_view text) {
    std::string plain(text);
    std::string entropy = "another key";
    DATA_BLOB input{static_cast<DWORD>(plain.size()), reinterpret_cast<BYTE*>(plain.data())};
    DATA_BLOB extra{static_cast<DWORD>(entropy.size()), reinterpret_cast<BYTE*>(entropy.data())};
    DATA_BLOB output{};
    if (CryptProtectData(&input, nullptr, &extra, nullptr, nullptr, 0, &output) == 0) {
        throw std::runtime_error("CryptProtectData failed");
    }
    std::vector<std::uint8_t> bytes(output.pbData, output.pbData + output.cbData);
    LocalFree(output.pbData);
    return bytes;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/windows/protected_data.h"

#include "accounts/secure_store.h"
#include "accounts/windows/text.h"
#include "otp/windows/windows_api.h"

#include <dpapi.h>
#include <memory>

namespace windows_store {

namespace {

// Frees a blob that CryptProtectData or CryptUnprotectData allocated, wiping
// it first since it may hold plain text.
class OutputBlob {
public:
    OutputBlob() = default;
    OutputBlob(const OutputBlob&) = delete;
    OutputBlob& operator=(const OutputBlob&) = delete;
    OutputBlob(OutputBlob&&) = delete;
    OutputBlob& operator=(OutputBlob&&) = delete;
    ~OutputBlob() {
        if (blob_.pbData != nullptr) {
            SecureZeroMemory(blob_.pbData, blob_.cbData);
            LocalFree(blob_.pbData);
        }
    }

    DATA_BLOB* get() { return &blob_; }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const {
        return {blob_.pbData, blob_.cbData};
    }

private:
    DATA_BLOB blob_{};
};

// The failures that trying again cannot mend: the data is damaged, or it was
// encrypted under a key this user does not have (another user's, or one lost when an
// administrator reset the user's password).
bool neverDecrypts(DWORD error) {
    return error == ERROR_INVALID_DATA || error == static_cast<DWORD>(NTE_BAD_DATA) ||
           error == static_cast<DWORD>(NTE_BAD_KEY_STATE);
}

DATA_BLOB inputBlob(const void* data, std::size_t size) {
    if (size > MAXDWORD) {
        throw SecureStoreError(SecureStoreError::Kind::Other,
                               "the store's data is too large to encrypt");
    }
    // DPAPI takes a mutable pointer but only reads its input.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
    return {static_cast<DWORD>(size), static_cast<BYTE*>(const_cast<void*>(data))};
}

} // namespace

std::vector<std::uint8_t> protectForUser(std::string_view plain) {
    DATA_BLOB input = inputBlob(plain.data(), plain.size());
    OutputBlob output;
    if (CryptProtectData(&input, nullptr, nullptr, nullptr, nullptr, 0, output.get()) == 0) {
        throw SecureStoreError(SecureStoreError::Kind::Other,
                               "cannot encrypt the store: " + systemErrorText(GetLastError()));
    }
    const auto bytes = output.bytes();
    return {bytes.begin(), bytes.end()};
}

otp::SecureString unprotectForUser(std::span<const std::uint8_t> data) {
    DATA_BLOB input = inputBlob(data.data(), data.size());
    OutputBlob output;
    if (CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, 0, output.get()) == 0) {
        const DWORD error = GetLastError();
        if (neverDecrypts(error)) {
            throw UnreadableStore("damaged, or encrypted under a key this user does not have: " +
                                  systemErrorText(error));
        }
        throw SecureStoreError(SecureStoreError::Kind::Other, systemErrorText(error));
    }
    const auto bytes = output.bytes();
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): bytes viewed as chars
    return otp::SecureString(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace windows_store

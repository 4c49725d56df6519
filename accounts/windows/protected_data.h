// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "otp/secure_string.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The Windows per-user data-protection service (DPAPI): data that only the
// same user, on the same machine or a roaming profile, can decrypt.
namespace windows_store {

// CryptProtectData for the current user: no description, no extra entropy,
// no prompt, flags 0. Throws SecureStoreError.
std::vector<std::uint8_t> protectForUser(std::string_view plain);

// The plain bytes of protectForUser's output. Throws UnreadableStore when the
// data will never decrypt for this user (ERROR_INVALID_DATA, NTE_BAD_DATA,
// NTE_BAD_KEY_STATE: damaged, or encrypted under a key the user does not have),
// SecureStoreError for other failures, which may pass. The messages name the
// failure only.
otp::SecureString unprotectForUser(std::span<const std::uint8_t> data);

} // namespace windows_store

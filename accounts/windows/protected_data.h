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

// The plain bytes of protectForUser's output. Throws SecureStoreError when
// the data cannot be decrypted by this user (damaged, or another user's).
otp::SecureString unprotectForUser(std::span<const std::uint8_t> data);

} // namespace windows_store

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace otp {

using Sha1Digest = std::array<std::uint8_t, 20>;

// HMAC-SHA1 (RFC 2104). Any key length, including zero. Implemented by the
// platform's crypto library: OpenSSL's libcrypto on Linux, CNG on Windows.
Sha1Digest hmacSha1(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

} // namespace otp

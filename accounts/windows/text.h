// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Text for the Windows store's messages, which are UTF-8.
namespace windows_store {

std::string utf8(std::wstring_view text);

inline std::string utf8(const std::filesystem::path& path) {
    return utf8(std::wstring_view(path.native()));
}

// "error <code>: <the system's description>".
std::string systemErrorText(std::uint32_t code);

} // namespace windows_store

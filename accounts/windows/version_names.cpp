// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/windows/version_names.h"

#include "otp/windows/windows_api.h"

#include <array>
#include <cwchar>
#include <string_view>
#include <vector>

namespace windows_store {

namespace {

// Language 0409 with code page 1252, then with code page 1200 (Unicode).
constexpr std::array<std::wstring_view, 2> kStringTables = {L"040904e4", L"040904b0"};

// The tables are tried in order and the first that holds the name wins. The result is a copy,
// because value points into versionInfo, which the caller frees on return.
std::optional<std::wstring> queryString(const std::vector<std::byte>& versionInfo,
                                        std::wstring_view name) {
    for (const auto table : kStringTables) {
        // For ProductName the first query is \StringFileInfo\040904e4\ProductName, the second the
        // same with 040904b0.
        const std::wstring query =
            std::wstring(L"\\StringFileInfo\\") + std::wstring(table) + L"\\" + std::wstring(name);
        void* value = nullptr;
        UINT length = 0;
        if (VerQueryValueW(versionInfo.data(), query.c_str(), &value, &length) != 0 &&
            value != nullptr) {
            // The length may or may not count the terminating null.
            const auto* text = static_cast<const wchar_t*>(value);
            // wcsnlen stops at the first null or at length, whichever comes first: "abc" reported
            // with length 3 or 4 gives three characters both times.
            return std::wstring(text, wcsnlen(text, length));
        }
    }
    return std::nullopt;
}

} // namespace

ProgramNames readProgramNames(const std::filesystem::path& executable) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(executable.c_str(), &ignored);
    if (size == 0) {
        return {};
    }
    std::vector<std::byte> versionInfo(size);
    // A failed read looks to the caller like a program without a version resource: both names stay
    // empty.
    if (GetFileVersionInfoW(executable.c_str(), 0, size, versionInfo.data()) == 0) {
        return {};
    }
    return {.company = queryString(versionInfo, L"CompanyName"),
            .product = queryString(versionInfo, L"ProductName")};
}

} // namespace windows_store

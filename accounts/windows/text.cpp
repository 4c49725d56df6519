// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/windows/text.h"

#include "otp/windows/windows_api.h"

#include <climits>
#include <memory>

namespace windows_store {

std::string utf8(std::wstring_view text) {
    // WideCharToMultiByte takes its length as an int and fails on a length of 0, so both cases
    // give an empty string.
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const auto length = static_cast<int>(text.size());
    // The first call only measures. As the length is explicit, no terminator is counted, and the
    // string gets exactly the bytes the second call writes.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, result.data(), size, nullptr, nullptr);
    return result;
}

std::string systemErrorText(std::uint32_t code) {
    std::string text = "error " + std::to_string(code);
    LPWSTR description = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<LPWSTR>(&description), 0, nullptr);
    // The system allocated this buffer, so it is freed even if building the text throws; on
    // failure the pointer stays null and nothing is freed.
    const std::unique_ptr<wchar_t, decltype(&LocalFree)> owned(description, &LocalFree);
    if (length != 0) {
        std::wstring_view message(description, length);
        // System descriptions usually end in a full stop and a line break, which would split the
        // messages built around them.
        while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                    message.back() == L' ' || message.back() == L'.')) {
            message.remove_suffix(1);
        }
        text += ": " + utf8(message);
    }
    return text;
}

} // namespace windows_store

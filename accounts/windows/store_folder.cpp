// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/windows/store_folder.h"

#include "accounts/secure_store.h"
#include "accounts/windows/text.h"
#include "accounts/windows/version_names.h"
#include "otp/windows/windows_api.h"

#include <algorithm>
#include <knownfolders.h>
#include <memory>
#include <shlobj.h>
#include <system_error>
#include <vector>

namespace windows_store {

namespace {

constexpr std::size_t kMaxNameLength = 255;
constexpr std::wstring_view kForbiddenCharacters = L"<>:\"/\\|?*";

// Unicode's White_Space characters.
constexpr bool isWhiteSpace(wchar_t c) {
    // All of these lie below U+10000, so testing one UTF-16 unit at a time is enough.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

constexpr bool isHighSurrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

// Windows also refuses control characters in names; a name holding one could
// never become a folder.
constexpr bool isForbidden(wchar_t c) {
    return c < 0x20 || kForbiddenCharacters.find(c) != std::wstring_view::npos;
}

[[noreturn]] void throwSystemError(const std::string& what, DWORD error) {
    throw SecureStoreError(SecureStoreError::Kind::Other, what + ": " + systemErrorText(error));
}

std::filesystem::path runningExecutable() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const auto size = static_cast<DWORD>(buffer.size());
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0) {
            throwSystemError("cannot find the program's file", GetLastError());
        }
        // A path that does not fit is cut and the call returns the whole buffer size, so only a
        // smaller length proves the path complete. With 260 units and a path of 300, the first
        // call returns 260, the buffer grows to 520, and the second call returns 300.
        if (length < size) {
            return {std::wstring(buffer.data(), length)};
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::filesystem::path roamingAppDataFolder() {
    PWSTR raw = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &raw);
    // Owned before the result is checked, so that the throw below frees it too. The returned path
    // holds its own copy, made before the buffer is freed.
    const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(raw, &CoTaskMemFree);
    if (FAILED(result)) {
        throwSystemError("cannot find the roaming application-data folder",
                         static_cast<DWORD>(result));
    }
    return {std::wstring(raw)};
}

void removeTrailingSpaceAndDots(std::wstring& name) {
    // The search runs from the end, and base() of its result is the position just after the last
    // character kept: "Acme Inc. " becomes "Acme Inc". When nothing is kept, base() is the
    // beginning and the name ends up empty, which storeFolder tests for.
    const auto kept = std::find_if(name.rbegin(), name.rend(),
                                   [](wchar_t c) { return c != L'.' && !isWhiteSpace(c); });
    name.erase(kept.base(), name.end());
}

} // namespace

std::wstring folderName(std::wstring_view name) {
    std::wstring result(name);
    // Trailing control characters that are white space are removed rather than
    // replaced, so this goes first.
    removeTrailingSpaceAndDots(result);
    std::replace_if(result.begin(), result.end(), isForbidden, L'_');
    if (result.size() > kMaxNameLength) {
        // Index 254 holds the last unit a plain cut keeps. If that is the first half of a pair,
        // its second half at 255 would be lost, so the cut leaves 254 units instead.
        const bool wouldSplitPair = isHighSurrogate(result[kMaxNameLength - 1]);
        result.resize(wouldSplitPair ? kMaxNameLength - 1 : kMaxNameLength);
        // The cut may expose a dot or a space, which Windows would drop from
        // the folder's name.
        removeTrailingSpaceAndDots(result);
    }
    return result;
}

std::filesystem::path storeFolder(const std::filesystem::path& roaming, const ProgramNames& names,
                                  std::wstring_view executableStem) {
    std::filesystem::path folder = roaming;
    if (names.company) {
        // folderName has turned separators and colons into '_' and ".." into nothing, so the name
        // adds exactly one level below the roaming folder. An empty one is skipped, since
        // appending it would only add a trailing separator.
        if (auto company = folderName(*names.company); !company.empty()) {
            folder /= company;
        }
    }
    std::wstring product = names.product ? folderName(*names.product) : std::wstring();
    if (product.empty()) {
        product = folderName(executableStem);
    }
    folder /= product;
    return folder;
}

void createStoreFolder(const std::filesystem::path& folder) {
    // No error is raised here, and programStoreFolder still returns the path. A path of 260 units
    // is created, one of 261 is not.
    if (folder.native().size() >= kMaxCreatableFolderLength) {
        return;
    }
    std::error_code error;
    // A folder that already exists is not an error, so this can run at every start.
    std::filesystem::create_directories(folder, error);
    if (error == std::errc::permission_denied || error == std::errc::read_only_file_system) {
        throw SecureStoreError(SecureStoreError::Kind::Refused,
                               "the folder " + utf8(folder.parent_path()) +
                                   " refuses writing (cannot create the store folder " +
                                   utf8(folder) + ": " + error.message() + ")");
    }
    if (error) {
        throw SecureStoreError(SecureStoreError::Kind::Other, "cannot create the store folder " +
                                                                  utf8(folder) + ": " +
                                                                  error.message());
    }
}

std::filesystem::path programStoreFolder() {
    const auto executable = runningExecutable();
    auto folder = storeFolder(roamingAppDataFolder(), readProgramNames(executable),
                              executable.stem().native());
    createStoreFolder(folder);
    return folder;
}

} // namespace windows_store

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "accounts/windows/version_names.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where the Windows store keeps its file: the roaming application-data folder,
// then the company name, then the product name of the running program, as
// its version resource gives them.
namespace windows_store {

// The store's one file in its folder.
inline constexpr std::wstring_view kStoreFileName = L"secure_store.dat";

// Folders whose path is this long or longer are not created (MAX_PATH + 1).
inline constexpr std::size_t kMaxCreatableFolderLength = 261;

// A name made fit to be one folder of a path: the characters that Windows
// forbids in names become '_', trailing white space and dots go, and the
// result is cut to 255 UTF-16 units without splitting a surrogate pair.
std::wstring folderName(std::wstring_view name);

// roaming \ company \ product. A missing or empty company leaves its level
// out; a missing or empty product is replaced by the program's file name
// without its extension.
std::filesystem::path storeFolder(const std::filesystem::path& roaming, const ProgramNames& names,
                                  std::wstring_view executableStem);

// Makes the folder with its parents when it is missing and its path is short
// enough (see kMaxCreatableFolderLength). Throws SecureStoreError when it
// cannot be made.
void createStoreFolder(const std::filesystem::path& folder);

// The running program's store folder, made when missing as above. Throws
// SecureStoreError when the roaming folder or the program's file is unknown.
std::filesystem::path programStoreFolder();

} // namespace windows_store

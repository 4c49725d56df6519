// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Whole-file reads, atomic whole-file replacement, and moving a file aside, for the
// Windows store.
namespace windows_store {

// The file's bytes, or nothing when neither it nor its folder exists. A file
// that exists but cannot be read throws SecureStoreError: taking it for an
// empty store would let the next write destroy it. A file longer than maxSize
// bytes is not read: it throws UnreadableStore, naming its size and the limit.
std::optional<std::vector<std::uint8_t>> readFileIfPresent(const std::filesystem::path& file,
                                                           std::uintmax_t maxSize);

// Replaces the file's content so that the file holds, at every moment and
// after a crash, either all of the old content or all of the new: the bytes
// go to a new file in the same folder, are flushed to disk, and that file is
// then moved over the old one. Throws SecureStoreError; the old file is then
// untouched and no temporary file is left.
void replaceFile(const std::filesystem::path& file, std::span<const std::uint8_t> content);

// Removes what replaceFile leaves of its new file when the process ends during a write
// (file.<process id>-<n>.tmp), unless the process that named it still runs and is not
// this one: callers run every replaceFile of the file and this under one lock.
// Files it cannot remove are left for the next time.
void removeLeftoverTemporaries(const std::filesystem::path& file);

// Renames the file, in its folder, to file.<tag>-<UTC date and time> (20261216T113000Z),
// with "-2", "-3" … added when that name is taken: no earlier file is written over.
// Returns the new path. Throws SecureStoreError, renaming nothing, when it cannot.
std::filesystem::path moveAside(const std::filesystem::path& file, std::wstring_view tag);

} // namespace windows_store

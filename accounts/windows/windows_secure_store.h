// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "accounts/secure_store.h"

#include <filesystem>
#include <optional>

// The store on Windows: one file, secure_store.dat, whose whole content is
// the current user's DPAPI encryption of a JSON object mapping every key to
// its string value. It lives in the folder that programStoreFolder() finds
// from the running program's version resource.
//
// Members whose value is not a string are not read (readValue gives nothing
// for them) and are written back as they stand; a write to such a key first
// moves the value, still as it stands, to <key>.replaced (then .replaced.2 …),
// so that nothing this store could not read is written over.
//
// A file that can never be read (it does not decrypt for this user, or it
// holds no JSON object, or it is larger than the stored list's size limit
// allows) throws UnreadableStore, naming the file, from reads and writes
// alike, until keepUnreadable() renames it to secure_store.dat.unreadable-
// <UTC date and time>; the store is then empty. A file that cannot be read
// or written now throws SecureStoreError and is never renamed: of kind Busy
// when another program holds it (a sharing or lock violation), Refused when
// the folder or the file refuses access, its message then naming the folder.
class WindowsSecureStore final : public SecureStore {
public:
    // The running program's store, in the folder its version resource names.
    WindowsSecureStore() = default;
    // A store in the given folder, made when missing.
    explicit WindowsSecureStore(std::filesystem::path folder);

    // Throws SecureStoreError when the file exists but cannot be read now,
    // UnreadableStore when it can never be read.
    std::optional<otp::SecureString> readValue(const std::string& key) override;
    // Reads the whole map, sets the key and writes the map back atomically,
    // after removing the temporary files that earlier writes left when their
    // process ended mid-way. Fails, leaving the file as it was, in every case
    // where readValue fails, and when the map would be longer than a read
    // accepts. Calls from several threads, through one store or several, are
    // safe.
    void writeValue(const std::string& key, std::string_view value) override;
    // Renames a file that can never be read, as above, and returns its new path.
    std::optional<std::string> keepUnreadable() override;

    // Where the file is; makes the folder when missing.
    [[nodiscard]] std::filesystem::path filePath() const;

private:
    std::optional<std::filesystem::path> folder_;
};

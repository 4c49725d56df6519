// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include "accounts/secure_store.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <string>

// Which sentence the window shows about the stored list.
enum class StorageNotice {
    None,
    CannotLoad,     // the store failed before any read of it succeeded; no change waits
    NotSaved,       // the store failed and changes wait to be written
    WillKeepAside,  // the stored text is not a list and waits to be kept aside
    KeptAside,      // an unreadable text or store content was kept aside
    ChangedOutside, // the stored list changed elsewhere; stays until the window closes
};

// What the sentences depend on besides the notice.
struct NoticeFacts {
    SecureStoreError::Kind failureKind = SecureStoreError::Kind::Other;
    std::string failureMessage;
    SecureStoreError::Keeper failureKeeper = SecureStoreError::Keeper::Unknown;
    std::size_t waiting = 0; // accounts whose change is not stored yet
    bool everRead = false;   // whether the stored list is shown
    std::optional<QString> keptAsideAs;
};

// Every sentence the window shows about the stored list; "" for None.
QString noticeText(StorageNotice notice, const NoticeFacts& facts);

// Why what waits is not stored yet, for the dialog that asks before the window closes.
QString waitText(bool failing, SecureStoreError::Kind kind, const std::string& message,
                 SecureStoreError::Keeper keeper);

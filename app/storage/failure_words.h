// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include "accounts/secure_store.h"
#include "accounts/stored_list.h"

#include <QString>
#include <string>

// How a failure of the secure store is told: in the log, and in the window's sentences.
struct FailureWords {
    const char* inLog;
    QString reason; // what is wrong, as a sentence's part: "the keyring is locked"
    QString until;  // when what waits will be written by itself; "" when only a try helps
};

// `message`: the store's own, which names the place for a refusal. `keeper`: the program
// that keeps the store, whose words a locked store, or one with no keyring yet, is told in.
FailureWords wordsFor(SecureStoreError::Kind kind, const std::string& message,
                      SecureStoreError::Keeper keeper = SecureStoreError::Keeper::Unknown);

// What the store was doing when it failed, for the log.
const char* stageText(StoredList::Stage stage);

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/storage/failure_words.h"

FailureWords wordsFor(SecureStoreError::Kind kind, const std::string& message) {
    using Kind = SecureStoreError::Kind;
    switch (kind) {
    case Kind::NoService:
        return {"no secure store is running", QStringLiteral("no secure store is running"),
                QStringLiteral("one is running")};
    case Kind::Locked:
        return {"the secure store is locked", QStringLiteral("the keyring is locked"),
                QStringLiteral("it is unlocked")};
    case Kind::Refused: {
        // The store names the place first; what it was doing, in parentheses, is for the log.
        const std::string place = message.substr(0, message.find(" ("));
        return {"the store's place refuses access",
                place.empty() ? QStringLiteral("the store's folder refuses writing")
                              : QString::fromStdString(place),
                QStringLiteral("writing is allowed")};
    }
    case Kind::Busy:
        return {"another program holds the secure store",
                QStringLiteral("another program is using the store file"),
                QStringLiteral("it is free")};
    case Kind::Other:
        break;
    }
    return {"the secure store failed", QStringLiteral("the secure store failed"), QString()};
}

const char* stageText(StoredList::Stage stage) {
    using Stage = StoredList::Stage;
    switch (stage) {
    case Stage::Read:
        return "reading the secure store";
    case Stage::KeepAside:
        return "keeping the unreadable list aside (the list was not written)";
    case Stage::Write:
        return "writing the secure store";
    }
    return "";
}

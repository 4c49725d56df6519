// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/storage/failure_words.h"

namespace {

using Kind = SecureStoreError::Kind;
using Keeper = SecureStoreError::Keeper;

// A locked store, or one with no place for values yet, in the words of the program that
// keeps it: what its user sees there, and what the notice's Unlock does with it.
FailureWords keeperWords(Kind kind, Keeper keeper) {
    // Called by wordsFor for Locked and NoKeyring alone, so false stands for NoKeyring here;
    // another kind passed in would be told as a missing keyring.
    const bool locked = kind == Kind::Locked;
    // The log words depend on the kind but not on the keeper, so writeAtExit, which passes no
    // keeper, loses nothing by it.
    const char* inLog =
        locked ? "the secure store is locked" : "the secure store has no keyring yet";
    // In each pair the second text refers back to the first, because noticeText joins them: "Not
    // saved yet: the KDE wallet is closed. It will be saved as soon as it is opened". Change the
    // two together.
    switch (keeper) {
    case Keeper::KWallet:
        return locked ? FailureWords{inLog, QStringLiteral("the KDE wallet is closed"),
                                     QStringLiteral("it is opened")}
                      : FailureWords{inLog,
                                     QStringLiteral(
                                         "there is no wallet yet; Unlock makes one in KDE Wallet"),
                                     QStringLiteral("there is one")};
    case Keeper::KeePassXC:
        return locked ? FailureWords{inLog, QStringLiteral("the KeePassXC database is locked"),
                                     QStringLiteral("it is unlocked")}
                      : FailureWords{inLog,
                                     QStringLiteral("no KeePassXC database is open; open yours "
                                                    "in KeePassXC, or Unlock makes a new one"),
                                     QStringLiteral("one is open")};
    // Both take the general keyring wording after the switch, which therefore also serves callers
    // that leave the keeper at its default.
    case Keeper::GnomeKeyring:
    case Keeper::Unknown:
        break;
    }
    return locked ? FailureWords{inLog, QStringLiteral("the keyring is locked"),
                                 QStringLiteral("it is unlocked")}
                  : FailureWords{inLog, QStringLiteral("there is no keyring yet; Unlock makes one"),
                                 QStringLiteral("there is one")};
}

} // namespace

// The message shapes the result for Refused only, and the keeper for Locked, NoKeyring and
// NotAllowed; the other kinds have fixed words.
FailureWords wordsFor(Kind kind, const std::string& message, Keeper keeper) {
    switch (kind) {
    case Kind::NoService:
        return {"no secure store is running", QStringLiteral("no secure store is running"),
                QStringLiteral("one is running")};
    case Kind::Locked:
    case Kind::NoKeyring:
        return keeperWords(kind, keeper);
    case Kind::NotAllowed:
        return {"the secure store has not allowed access",
                keeper == Keeper::KeePassXC
                    ? QStringLiteral("KeePassXC has not allowed this program access")
                    : QStringLiteral("the keyring has not allowed this program access"),
                QStringLiteral("it is allowed")};
    // With "/a/b (opening)", find returns 4 and the reason becomes "/a/b". Without " (" it returns
    // npos, so the whole message is kept; an empty place falls back to the general folder wording.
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
    // The only result with an empty `until`: noticeText tests for that and then promises no moment
    // at which the trouble ends.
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
    // Reached only when no case matches; still a valid pointer, since writeAtExit prints the
    // result with %s.
    return "";
}

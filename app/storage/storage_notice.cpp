// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/storage/storage_notice.h"

#include "app/storage/failure_words.h"

namespace {

// Reasons are worded for the middle of a sentence, so those that open one pass through here. The
// empty check guards the access to the first character.
QString capitalised(QString text) {
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

QString waitingText(std::size_t count) {
    return count == 1 ? QStringLiteral("1 account waits")
                      : QStringLiteral("%1 accounts wait").arg(count);
}

} // namespace

QString noticeText(StorageNotice notice, const NoticeFacts& facts) {
    using Notice = StorageNotice;
    // Worked out before the switch for every notice, though only CannotLoad and NotSaved use it.
    const FailureWords words =
        wordsFor(facts.failureKind, facts.failureMessage, facts.failureKeeper);
    switch (notice) {
    case Notice::None:
        return {};
    case Notice::CannotLoad:
        // No `until` means no known event will end the failure, so the sentence makes no promise.
        // Otherwise it reads like "The keyring is locked: the saved accounts show as soon as it is
        // unlocked".
        if (words.until.isEmpty()) {
            return capitalised(words.reason) +
                   QStringLiteral(": accounts can't be loaded or saved");
        }
        return capitalised(words.reason) + QStringLiteral(": the saved accounts show as soon as ") +
               words.until;
    case Notice::NotSaved: {
        QString text = QStringLiteral("Not saved yet: ") + words.reason + QStringLiteral(". ");
        if (words.until.isEmpty()) {
            // Names the next change as the occasion, because there is no condition to wait for.
            text += QStringLiteral("It will be tried again with the next change");
        } else if (facts.everRead) {
            text += QStringLiteral("It will be saved as soon as ") + words.until;
        } else {
            // Nothing has been read yet, so the same event that lets the changes be saved also
            // brings up the stored accounts.
            text += QStringLiteral("It will be saved, and the saved accounts shown, as soon as ") +
                    words.until;
        }
        return text + QStringLiteral(". ") + waitingText(facts.waiting);
    }
    case Notice::WillKeepAside:
        return QStringLiteral("The saved account list could not be read; it will be kept aside");
    case Notice::KeptAside:
        // A missing name and an empty one both leave the sentence without its ending; the optional
        // is dereferenced only once value_or has shown a non-empty name.
        return QStringLiteral("The saved account list could not be read; it was kept aside") +
               (facts.keptAsideAs.value_or(QString()).isEmpty() ? QString()
                                                                : " as " + *facts.keptAsideAs);
    case Notice::ChangedOutside:
        return QStringLiteral("The stored list changed outside this window and was reloaded");
    }
    return {};
}

// The kind, message and keeper count only while failing is true. The reason is given without its
// `until`, so a locked keyring gives "The keyring is locked."
QString waitText(bool failing, SecureStoreError::Kind kind, const std::string& message,
                 SecureStoreError::Keeper keeper) {
    if (!failing) {
        return QStringLiteral("They are being saved.");
    }
    return capitalised(wordsFor(kind, message, keeper).reason) + '.';
}

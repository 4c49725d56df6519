// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "accounts/list_changes.h"
#include "accounts/secure_store.h"
#include "accounts/totp_account.h"
#include "otp/secure_string.h"

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

// The stored account list as this program last read or wrote it, and the one way the list
// is written: read what is stored now first, and if it is not what this program last read
// or wrote (another copy of the program, a keyring that moved, any other writer), take
// the stored list as it is now and apply this window's changes on top of it. Nothing is
// ever written over a stored list that was not read.
//
// Texts that are not a valid list (damaged, a NUL byte, not UTF-8), and other copies that
// the store holds under the same key, are kept as they are under
// "totp_accounts.unreadable" (then ".2", ".3" …; an identical text is kept once, an
// earlier copy is never overwritten) before the list is written. A store whose own
// content cannot be read (UnreadableStore: the Windows file that no longer decrypts) is
// taken the same way, as a text that is not a list: the first write has the store move
// that content aside (SecureStore::keepUnreadable) before it writes.
//
// Not thread-safe: one worker runs every call, in order. Blocking; no Qt.
class StoredList {
public:
    enum class Stage { Read, KeepAside, Write };

    struct Failure {
        Stage stage = Stage::Read;
        SecureStoreError::Kind kind = SecureStoreError::Kind::Other;
        std::string message; // never holds stored text
        SecureStoreError::Keeper keeper = SecureStoreError::Keeper::Unknown;
    };

    // What a call found stored, against what this program last read or wrote. Unless it is
    // AsKnown, `list` is what to show beneath the window's changes that are not stored yet.
    enum class Found {
        AsKnown,        // the list the window was shown; nothing new to show
        FirstList,      // this was the first read of the store
        ChangedOutside, // the stored text had been read or written here and was changed since
    };

    struct Outcome {
        // Set when the call failed; what was read before the failure is still told below.
        std::optional<Failure> failure;
        Found found = Found::AsKnown;
        // The stored list as known after this call: the one written, else the one read.
        std::vector<TotpAccount> list;
        // Why the text found under the key is not a list, or the store's content cannot be
        // read; empty when it is one.
        std::string unreadableReason;
        // Whether texts wait to be kept aside before the next write.
        bool keepingAsidePending = false;
        // Keys under which this call kept texts aside.
        std::vector<std::string> keptUnder;
        // Where this call had the store move its unreadable content (a file's path); empty
        // when it moved none.
        std::string storeKeptAs;
        // Every change numbered up to this one is in the store.
        std::uint64_t storedUpTo = 0;
    };

    // Reads the stored list; writes nothing.
    Outcome read(SecureStore& store);
    // Reads, compares and writes the list with the changes applied on top (listWithChanges):
    // changes whose number is not above storedUpTo are in the store already and are skipped.
    // The list is written unless `failure` is set.
    Outcome write(SecureStore& store, std::span<const NumberedChange> changes);

private:
    // Reads what is stored now and takes it in when it differs from what is known.
    void catchUp(SecureStore& store, Outcome& outcome);
    void keepAside(SecureStore& store, Outcome& outcome);
    // Takes in that what is stored is not what this program last read or wrote.
    void takeNewText(Outcome& outcome) const;
    // Takes in that the store's content cannot be read at all.
    void takeUnreadableStore(const UnreadableStore& error, Outcome& outcome);

    bool read_ = false;                      // whether anything was read yet
    std::optional<otp::SecureString> known_; // the text last read or written; none: no value
    std::vector<TotpAccount> list_;          // what this program takes the stored list to be
    std::vector<otp::SecureString> toKeep_;  // texts to keep aside before the next write
    std::set<otp::SecureString> kept_;       // texts already kept aside
    bool storeUnreadable_ = false;           // the store's content waits to be moved aside
    std::uint64_t storedUpTo_ = 0;
};

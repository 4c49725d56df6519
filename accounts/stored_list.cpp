// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/stored_list.h"

#include "accounts/account_list.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

using Kind = SecureStoreError::Kind;

constexpr std::string_view kUnreadableKey = "totp_accounts.unreadable";
// Distinct texts kept at most; past that a write fails rather than drop one.
constexpr int kMaxUnreadableCopies = 100;

std::string unreadableKey(int copy) {
    std::string key(kUnreadableKey);
    if (copy > 1) {
        key += '.' + std::to_string(copy);
    }
    return key;
}

// Keeps the text under the first unreadable key that is empty or already holds it; an
// earlier copy is never overwritten. Returns the key used.
std::string keepUnreadable(SecureStore& store, const otp::SecureString& text) {
    for (int copy = 1; copy <= kMaxUnreadableCopies; ++copy) {
        std::string key = unreadableKey(copy);
        const auto existing = store.readValue(key);
        if (existing && *existing == text) {
            return key;
        }
        if (!existing || existing->empty()) {
            store.writeValue(key, text);
            return key;
        }
    }
    throw SecureStoreError(Kind::Other, "every key for unreadable account lists is taken");
}

StoredList::Failure failureAt(StoredList::Stage stage, const std::exception& error) {
    if (const auto* storeError = dynamic_cast<const SecureStoreError*>(&error)) {
        return {stage, storeError->kind(), storeError->what(), storeError->keeper()};
    }
    return {stage, Kind::Other, error.what()};
}

} // namespace

void StoredList::takeNewText(Outcome& outcome) const {
    outcome.found = read_ ? Found::ChangedOutside : Found::FirstList;
}

void StoredList::takeUnreadableStore(const UnreadableStore& error, Outcome& outcome) {
    outcome.unreadableReason = error.what();
    if (storeUnreadable_) {
        return; // known already
    }
    storeUnreadable_ = true;
    takeNewText(outcome);
    // As with a text that is not a list: a list this program knew stays as it was.
    if (!read_) {
        list_.clear();
    }
    // Once the content is moved aside the store holds nothing: that is no change.
    known_.reset();
    read_ = true;
}

void StoredList::catchUp(SecureStore& store, Outcome& outcome) {
    const std::string key(kAccountsKey);
    std::optional<otp::SecureString> now;
    try {
        now = store.readValue(key);
    } catch (const UnreadableStore& error) {
        takeUnreadableStore(error, outcome);
        return;
    }
    storeUnreadable_ = false;
    for (otp::SecureString& other : store.otherValues(key)) {
        if (!kept_.contains(other) &&
            std::find(toKeep_.begin(), toKeep_.end(), other) == toKeep_.end()) {
            toKeep_.push_back(std::move(other));
        }
    }
    if (read_ && now == known_) {
        return;
    }
    takeNewText(outcome);
    if (now) {
        try {
            list_ = decodeAccountList(*now);
        } catch (const AccountListError& error) {
            outcome.unreadableReason = error.what();
            if (!kept_.contains(*now)) {
                toKeep_.push_back(*now);
            }
            // A list this program knew stays as it was; there is nothing else to go by.
            if (!read_) {
                list_.clear();
            }
        }
    } else {
        // Nothing stored (any more): the window's changes start from an empty list.
        list_.clear();
    }
    known_ = std::move(now);
    read_ = true;
}

void StoredList::keepAside(SecureStore& store, Outcome& outcome) {
    while (!toKeep_.empty()) {
        outcome.keptUnder.push_back(keepUnreadable(store, toKeep_.front()));
        kept_.insert(std::move(toKeep_.front()));
        toKeep_.erase(toKeep_.begin());
    }
}

StoredList::Outcome StoredList::read(SecureStore& store) {
    Outcome outcome;
    try {
        catchUp(store, outcome);
    } catch (const std::exception& error) {
        outcome.failure = failureAt(Stage::Read, error);
    }
    outcome.list = list_;
    outcome.keepingAsidePending = !toKeep_.empty() || storeUnreadable_;
    outcome.storedUpTo = storedUpTo_;
    return outcome;
}

StoredList::Outcome StoredList::write(SecureStore& store, std::span<const NumberedChange> changes) {
    Outcome outcome;
    Stage stage = Stage::Read;
    try {
        catchUp(store, outcome);
        stage = Stage::KeepAside;
        if (storeUnreadable_) {
            if (auto place = store.keepUnreadable()) {
                outcome.storeKeptAs = std::move(*place);
            }
            storeUnreadable_ = false;
            // What the store holds now: nothing, unless another writer mended it meanwhile.
            catchUp(store, outcome);
        }
        keepAside(store, outcome);

        stage = Stage::Write;
        std::vector<TotpAccount> list = listWithChanges(list_, changes, storedUpTo_);
        std::uint64_t upTo = storedUpTo_;
        for (const NumberedChange& numbered : changes) {
            upTo = std::max(upTo, numbered.number);
        }
        otp::SecureString text = encodeAccountList(list);
        store.writeValue(std::string(kAccountsKey), text);
        known_ = std::move(text);
        list_ = std::move(list);
        storedUpTo_ = upTo;
    } catch (const std::exception& error) {
        outcome.failure = failureAt(stage, error);
    }
    outcome.list = list_;
    outcome.keepingAsidePending = !toKeep_.empty() || storeUnreadable_;
    outcome.storedUpTo = storedUpTo_;
    return outcome;
}

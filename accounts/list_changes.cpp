// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/list_changes.h"

#include <algorithm>
#include <iterator>

// Replays a window's edits on an account list: listWithChanges walks the changes in the order
// given, passing over those already stored, and applyChange edits the list in place, so each
// change acts on the result of those before it.
void applyChange(std::vector<TotpAccount>& list, const ListChange& change) {
    switch (change.kind) {
    case ListChange::Kind::Add:
        list.push_back(change.account);
        return;
    case ListChange::Kind::Remove:
        if (const auto found = std::find(list.begin(), list.end(), change.account);
            found != list.end()) {
            list.erase(found);
        }
        return;
    case ListChange::Kind::Insert: {
        // Index 5 in a list of 3 becomes 3, the end; an iterator beyond that would be undefined
        // behaviour.
        const auto at = std::min(change.index, list.size());
        list.insert(std::next(list.begin(), static_cast<std::ptrdiff_t>(at)), change.account);
        return;
    }
    }
}

std::vector<TotpAccount> listWithChanges(std::vector<TotpAccount> stored,
                                         std::span<const NumberedChange> changes,
                                         std::uint64_t storedUpTo) {
    for (const NumberedChange& numbered : changes) {
        // With `storedUpTo` 4, change 4 is skipped and 5 applied; repeating a stored Add would
        // list its account twice.
        if (numbered.number > storedUpTo) {
            applyChange(stored, numbered.change);
        }
    }
    return stored;
}

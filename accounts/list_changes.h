// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "accounts/totp_account.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A change the user made to the account list in one window. The window shows its changes
// at once and keeps them until they are stored; when the stored list changed meanwhile
// (another copy, another keyring, another program), they are applied again, in order, on
// top of the list stored now, so that neither side's accounts are lost.
struct ListChange {
    enum class Kind {
        Add,    // appends the account
        Remove, // removes the first account equal to it (same name and secret), if any
        Insert, // puts the account before `index`, at the end when the list is shorter
    };

    Kind kind = Kind::Add;
    TotpAccount account;
    std::size_t index = 0;

    friend bool operator==(const ListChange&, const ListChange&) = default;
};

// A change with the number the window gave it; numbers grow with every change.
struct NumberedChange {
    std::uint64_t number = 0;
    ListChange change;
};

void applyChange(std::vector<TotpAccount>& list, const ListChange& change);

// Where the stored list and the window's changes meet, for the list to write and the list
// to show alike: `stored` with the changes numbered above `storedUpTo` applied on top, in
// order. Those numbered up to `storedUpTo` are in `stored` already.
std::vector<TotpAccount> listWithChanges(std::vector<TotpAccount> stored,
                                         std::span<const NumberedChange> changes,
                                         std::uint64_t storedUpTo);

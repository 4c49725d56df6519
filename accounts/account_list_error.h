// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

// What the stored list's codec throws: the list (account_list.h) and each account's object
// in it (totp_account.h).

// Says what is wrong with a stored list; never quotes the stored text or a secret.
class AccountListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A name or secret that cannot be written: it is not valid UTF-8. Names the member.
class InvalidAccountText : public AccountListError {
public:
    explicit InvalidAccountText(std::string member)
        : AccountListError("the " + member + " is not valid UTF-8")
        , member_(std::move(member)) {}

    [[nodiscard]] const std::string& member() const noexcept { return member_; }

private:
    std::string member_;
};

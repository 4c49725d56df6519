// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Writes two different account lists in turn through the real store, or checks
// that what is stored is exactly one of them. store_crash_test.sh kills the
// writer at random moments and runs the check after every kill.
//
//   store_crash_driver write-once     stores the first list and exits
//   store_crash_driver write-forever  stores the lists in turn until killed
//   store_crash_driver check          prints "first" or "second", or fails (with status 3
//                                     where the store reads as locked for now)

#include "accounts/account_list.h"
#include "accounts/secure_store.h"

#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string accountList(std::string_view prefix, char letter) {
    constexpr int kAccounts = 50;
    std::vector<TotpAccount> accounts;
    accounts.reserve(kAccounts);
    for (int i = 0; i < kAccounts; ++i) {
        accounts.push_back({std::string(prefix) + " " + std::to_string(i) + " · Zürich",
                            std::string(16, letter) + std::to_string(i % 8 + 2)});
    }
    return std::string(encodeAccountList(accounts).view());
}

int check(SecureStore& store, const std::string& first, const std::string& second) {
    const auto value = store.readValue(std::string(kAccountsKey));
    if (!value) {
        std::cerr << "nothing is stored\n";
        return 1;
    }
    if (*value == first || *value == second) {
        std::cout << (*value == first ? "first" : "second") << "\n";
        return 0;
    }
    std::cerr << "stored value of " << value->size() << " bytes is neither list (lists have "
              << first.size() << " and " << second.size() << " bytes)\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv, argv + argc);
    if (args.size() != 2) {
        std::cerr << "usage: store_crash_driver write-once|write-forever|check\n";
        return 2;
    }
    const auto first = accountList("Account", 'A');
    const auto second = accountList("Konto", 'B');
    try {
        const auto store = makeSecureStore();
        const std::string key(kAccountsKey);
        if (args[1] == "write-once") {
            store->writeValue(key, first);
            return 0;
        }
        if (args[1] == "write-forever") {
            for (bool useFirst = true;; useFirst = !useFirst) {
                store->writeValue(key, useFirst ? first : second);
            }
        }
        if (args[1] == "check") {
            return check(*store, first, second);
        }
    } catch (const SecureStoreError& error) {
        std::cerr << "store_crash_driver: " << error.what() << "\n";
        return error.kind() == SecureStoreError::Kind::Locked ? 3 : 1;
    } catch (const std::exception& error) {
        std::cerr << "store_crash_driver: " << error.what() << "\n";
        return 1;
    }
    std::cerr << "unknown mode\n";
    return 2;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Stores the JSON text read from standard input under the account list's key, through the
// program's own secure store, exactly as the program would have saved it. For seeding the
// keyring with lists too long for secret-tool.
//
//   qoru-seed-accounts            refuses a text the program itself could not read back
//   qoru-seed-accounts --as-is    stores any text, for the program to meet bad input
#include "accounts/account_list.h"
#include "accounts/secure_store.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    const bool asIs = argc == 2 && std::string_view(argv[1]) == "--as-is";
    if (argc > 2 || (argc == 2 && !asIs)) {
        std::fprintf(stderr, "usage: qoru-seed-accounts [--as-is] <TEXT\n");
        return 2;
    }
    try {
        const std::string text{std::istreambuf_iterator<char>(std::cin),
                               std::istreambuf_iterator<char>()};
        if (asIs) {
            makeSecureStore()->writeValue(std::string(kAccountsKey), text);
            std::printf("stored %zu bytes\n", text.size());
            return 0;
        }
        const auto accounts = decodeAccountList(text);
        makeSecureStore()->writeValue(std::string(kAccountsKey), text);
        std::printf("stored %zu accounts\n", accounts.size());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "seed-accounts: %s\n", error.what());
        return 1;
    }
}

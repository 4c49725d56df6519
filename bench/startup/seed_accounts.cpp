// Stores the JSON text read from standard input under the account list's key, through the
// program's own secure store, exactly as the program would have saved it. For seeding the
// keyring with lists too long for secret-tool.
#include "accounts/account_list.h"
#include "accounts/secure_store.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>

int main() {
    try {
        const std::string text{std::istreambuf_iterator<char>(std::cin),
                               std::istreambuf_iterator<char>()};
        // Refuses anything the program itself could not read back.
        const auto accounts = decodeAccountList(text);
        makeSecureStore()->writeValue(std::string(kAccountsKey), text);
        std::printf("stored %zu accounts\n", accounts.size());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "seed-accounts: %s\n", error.what());
        return 1;
    }
}

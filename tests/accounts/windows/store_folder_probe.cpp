// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Prints, as UTF-8, the folder that the store finds for this program from its
// own version resource, making it as the store does. Each probe program is
// this file linked with a different version resource.
#include "accounts/windows/store_folder.h"
#include "accounts/windows/text.h"

#include <cstdio>
#include <exception>

int main() {
    try {
        const auto folder = windows_store::utf8(windows_store::programStoreFolder());
        std::fwrite(folder.data(), 1, folder.size(), stdout);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

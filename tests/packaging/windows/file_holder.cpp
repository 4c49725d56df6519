// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// Usage: file_holder FILE RELEASE_FILE
//
// Another program that holds FILE open without sharing it, as a backup or antivirus program
// does: opens it, says "held" on standard output, and lets go once RELEASE_FILE exists (or
// after five minutes). Exits 1 when FILE cannot be opened.
#include "otp/windows/windows_api.h"

#include <cstdio>
#include <string>

namespace {

std::wstring wide(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), length);
    result.resize(result.size() - 1);
    return result;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: file_holder FILE RELEASE_FILE\n", stderr);
        return 2;
    }
    HANDLE held = CreateFileW(wide(argv[1]).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    const std::wstring release = wide(argv[2]);
    for (int tenth = 0; tenth < 3000; ++tenth) {
        if (GetFileAttributesW(release.c_str()) != INVALID_FILE_ATTRIBUTES) {
            break;
        }
        Sleep(100);
    }
    CloseHandle(held);
    return 0;
}

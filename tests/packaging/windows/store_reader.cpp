// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Prints what a store file holds in the clear: the whole file decrypted with
// CryptUnprotectData as the user running it, written to standard output unchanged.
// Independent of the program's own code, so that the end-to-end test checks the file
// the way any other program of the user could read it.
//
//   store_reader.exe FILE
#include "otp/windows/windows_api.h"

#include <cstdio>
#include <dpapi.h>
#include <fcntl.h>
#include <fstream>
#include <io.h>
#include <iterator>
#include <vector>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: store_reader FILE\n", stderr);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    DATA_BLOB input{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())};
    DATA_BLOB output{};
    if (CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, 0, &output) == 0) {
        std::fprintf(stderr, "CryptUnprotectData failed (error %lu)\n", GetLastError());
        return 1;
    }
    _setmode(_fileno(stdout), _O_BINARY);
    std::fwrite(output.pbData, 1, output.cbData, stdout);
    SecureZeroMemory(output.pbData, output.cbData);
    LocalFree(output.pbData);
    return 0;
}

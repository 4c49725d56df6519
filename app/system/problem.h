// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

// How the program's dealings with the desktop and the operating system say what went wrong:
// one sentence for the user, without the program's name (the message pattern set in main()
// adds it), or nothing when all went well. They return it and print nothing; main() says it.
using Problem = std::optional<std::string>;

// "`what`: " and the system's text for `error`, by default the errno the failed call left.
inline std::string withErrno(std::string_view what, int error = errno) {
    return std::string(what) + ": " + std::strerror(error);
}

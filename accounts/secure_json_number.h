// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <string_view>

// How the JSON reader (secure_json.h) judges a number's size. A number must read the same
// here as in a general JSON library, and such a library refuses one too large for a double;
// one too small to tell from zero it reads as zero, so that one is accepted.
namespace secure_json {

// Whether the number, already checked against JSON's number grammar, is too large in
// magnitude for a double.
[[nodiscard]] bool tooLargeForDouble(std::string_view number);

} // namespace secure_json

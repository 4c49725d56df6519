// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <QString>
#include <string_view>

// An account's name as the window shows it and screen readers read it: one line, short
// enough to lay out at once, and unable to disguise itself. The stored name is never
// changed; only what is shown is.
//
// - Line breaks and tabs (C0 and C1 ones, U+2028, U+2029) become a space; every other C0
//   and C1 control character, NUL included, is removed.
// - The bidirectional embeddings, overrides and isolates (U+202A to U+202E, U+2066 to
//   U+2069) are removed, so a name reads in its own characters' direction only.
// - At most kShownCodePoints code points are kept, then "…"; a name of megabytes is read
//   no further than that. Bytes that are not UTF-8 show as U+FFFD.
//
// The window draws a name in a text item of its own, never inside a sentence, which
// isolates it from the text around it as FIRST STRONG ISOLATE … POP DIRECTIONAL ISOLATE
// would: a right-to-left name cannot reorder "Deleted" beside it. (Those two characters
// themselves send Qt's DirectWrite font fallback under Wine into a crash.)
inline constexpr int kShownCodePoints = 256;

[[nodiscard]] QString displayName(std::string_view storedName);

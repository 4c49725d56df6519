// SPDX-License-Identifier: GPL-3.0-or-later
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
//   U+2069) are removed, and the whole name is wrapped in FIRST STRONG ISOLATE … POP
//   DIRECTIONAL ISOLATE, so a right-to-left name reads right to left on its own without
//   reordering what stands beside it ("Delete …", "Deleted …").
// - At most kShownCodePoints code points are kept, then "…"; a name of megabytes is read
//   no further than that. Bytes that are not UTF-8 show as U+FFFD.
inline constexpr int kShownCodePoints = 256;

[[nodiscard]] QString displayName(std::string_view storedName);

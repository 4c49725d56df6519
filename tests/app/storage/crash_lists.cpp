// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "crash_lists.h"

#include <charconv>

namespace {
// Builds account lists that follow entirely from a number, and recovers that number from a list by
// building it anew and comparing.
constexpr const char* kMarker = "generation";
}

std::vector<TotpAccount> crashList(long generation) {
    std::vector<TotpAccount> list{{kMarker, std::to_string(generation)}};
    // Generation 7 gives 7 % 5 = 2 extra accounts, with secrets of 16 and 32 letters.
    for (long extra = 0; extra < generation % 5; ++extra) {
        list.push_back({"account " + std::to_string(extra) + " of " + std::to_string(generation),
                        std::string(static_cast<std::size_t>(16 * (extra + 1)), 'A')});
    }
    return list;
}

std::optional<long> crashGeneration(const std::vector<TotpAccount>& list) {
    if (list.empty() || list.front().name != kMarker) {
        return std::nullopt;
    }
    const std::string_view text = list.front().secret.view();
    long generation = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), generation);
    // The comparison turns away a list whose marker parses but which has missing or additional
    // accounts.
    if (error != std::errc() || end != text.data() + text.size() || crashList(generation) != list) {
        return std::nullopt;
    }
    return generation;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/system/platform_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char holds for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The parts of `text` between `separator`s, empty ones left out, as Qt splits them.
template <typename Visit> void forEachPart(std::string_view text, char separator, Visit&& visit) {
    while (!text.empty()) {
        // Without a separator find() gives npos, which min() turns into the length, so the last
        // part is visited too.
        const std::size_t end = std::min(text.find(separator), text.size());
        if (end > 0) {
            visit(text.substr(0, end));
        }
        // Skips the part and its separator, clamped because the last part has none. "a;;b" leaves
        // ";b", then "b", then nothing, and visits "a" and "b".
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

std::string joined(std::span<const std::string_view> names) {
    std::string list;
    for (const std::string_view name : names) {
        list += list.empty() ? "" : ", ";
        list += name;
    }
    return list;
}

} // namespace

// Splits twice, at ';' into alternatives and at ':' to part each name from its arguments. With xcb
// allowed, "XCB;vnc:port=5901" passes "xcb" and is refused for "vnc": one bad alternative is
// enough, wherever it stands.
Problem refusedPlatform(std::string_view requested, std::span<const std::string_view> allowed) {
    Problem problem;
    forEachPart(requested, ';', [&](std::string_view alternative) {
        // The name is what stands before the first non-empty ':'-part's end.
        std::string_view name;
        forEachPart(alternative, ':', [&](std::string_view part) {
            if (name.empty()) {
                name = part;
            }
        });
        const std::string lower = lowerCase(name);
        // The first refusal is kept, as forEachPart() cannot stop early. An alternative without a
        // name, such as ":", is passed over. Only the requested name is lowered, so `allowed` must
        // be in lower case already.
        if (!problem && !lower.empty() &&
            std::find(allowed.begin(), allowed.end(), lower) == allowed.end()) {
            problem = "QT_QPA_PLATFORM asks for the platform \"" + lower +
                      "\", which does not draw on the desktop (it may serve the window on "
                      "the network, or on another screen); the program opens its window "
                      "only with " +
                      joined(allowed) + ": unset QT_QPA_PLATFORM, or set it to one of those";
        }
    });
    return problem;
}

Problem refusedGenericPlugins(std::string_view value) {
    // A value of nothing but separators, such as " ;,", names no plugin and counts as empty.
    if (value.find_first_not_of(" ;,") == std::string_view::npos) {
        return std::nullopt;
    }
    return "QT_QPA_GENERIC_PLUGINS asks for input plugins that take input from elsewhere "
           "than the desktop (tuiotouch listens on the network); the program takes none: "
           "unset QT_QPA_GENERIC_PLUGINS";
}

Problem refusedPlatformOfThisProcess() {
    const auto variable = [](const char* name) {
        // getenv() gives null for an unset variable, from which a string_view must not be built;
        // unset is thus judged like empty. The view points into the environment, which must stay
        // unchanged while it is read.
        const char* value = std::getenv(name); // NOLINT(concurrency-mt-unsafe): one thread yet
        return std::string_view(value != nullptr ? value : "");
    };
    if (auto problem = refusedPlatform(variable("QT_QPA_PLATFORM"), desktopPlatforms())) {
        return problem;
    }
    return refusedGenericPlugins(variable("QT_QPA_GENERIC_PLUGINS"));
}

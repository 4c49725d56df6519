// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/process_integration/key_event_logging.h"

#include <QLoggingCategory>
#include <algorithm>
#include <array>

namespace {

// What the names of Qt's categories that see key events hold: "qt.gui.shortcutmap",
// "qt.quick.controls.shortcutcontext.matcher", "qt.qpa.input", "qt.qpa.input.methods",
// "qt.qpa.wayland.input", "qt.qpa.wayland.textinput", "qt.qpa.xkeyboard", "qt.xkbcommon",
// "qt.qpa.keymapper", and the platforms' "qt.qpa.events" (on Windows each WM_CHAR with its
// character). A name is matched by its parts, so that a category Qt adds later under such
// a name is kept quiet too.
constexpr std::array<std::string_view, 5> kKeyWords{"shortcut", "input", "key", "xkb", "events"};

QLoggingCategory::CategoryFilter previousFilter = nullptr;

void filter(QLoggingCategory* category) {
    if (previousFilter != nullptr) {
        previousFilter(category);
    }
    if (mayPrintKeyEvents(category->categoryName())) {
        category->setEnabled(QtDebugMsg, false);
        category->setEnabled(QtInfoMsg, false);
    }
}

} // namespace

bool mayPrintKeyEvents(std::string_view name) {
    if (!name.starts_with("qt.")) {
        return false;
    }
    return std::ranges::any_of(kKeyWords, [name](std::string_view word) {
        return name.find(word) != std::string_view::npos;
    });
}

void keepKeyEventsOutOfLogs() {
    if (previousFilter == nullptr) {
        previousFilter = QLoggingCategory::installFilter(filter);
    }
}

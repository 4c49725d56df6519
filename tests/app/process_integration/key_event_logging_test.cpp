// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/process_integration/key_event_logging.h"

#include <gtest/gtest.h>
#include <string_view>

namespace {

// The categories Qt 6.4 prints key events in, and some that it does not.
TEST(KeyEventLogging, QuietsQtsCategoriesThatSeeKeys) {
    for (const std::string_view name :
         {"qt.gui.shortcutmap", "qt.qpa.events", "qt.qpa.events.reader", "qt.qpa.input",
          "qt.qpa.input.events", "qt.qpa.input.methods", "qt.qpa.xkeyboard", "qt.xkbcommon",
          "qt.qpa.wayland.input", "qt.qpa.wayland.textinput", "qt.qpa.keymapper",
          "qt.quick.controls.shortcutcontext.matcher"}) {
        EXPECT_TRUE(mayPrintKeyEvents(name)) << name;
    }
    for (const std::string_view name :
         {"qoru.setup", "qoru.codes", "qt.qpa.plugin", "qt.qml.binding", "qt.accessibility.atspi",
          "qt.quick.focus", "default"}) {
        EXPECT_FALSE(mayPrintKeyEvents(name)) << name;
    }
}

} // namespace

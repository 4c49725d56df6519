// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include <array>

// The command line the program gives Qt's application objects: its name alone. Qt reads
// options of its own from the command line (-platform vnc, which serves the window on the
// network, -plugin, -display, -qmljsdebugger …), and the program takes none. Keep it alive
// as long as the application object made with it.
class QtCommandLine {
public:
    int& argc() { return argc_; }
    char** argv() { return argv_.data(); }

private:
    int argc_ = 1;
    std::array<char, sizeof("qoru-authenticator")> name_{"qoru-authenticator"};
    std::array<char*, 2> argv_{name_.data(), nullptr};
};

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <string>

// What a shell command printed on its standard output, and how it ended.
struct CommandOutput {
    int exitStatus = -1; // -1 unless the command exited normally
    std::string text;
};

// Runs the command with /bin/sh and waits for it. Standard error is left alone.
CommandOutput runCommand(const std::string& command);

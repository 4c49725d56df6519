// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "command_output.h"

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <sys/wait.h>

// Runs a shell command through a pipe, collects what it prints and decodes the wait status,
// leaving -1 for a command killed by a signal.
CommandOutput runCommand(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("cannot start: " + command);
    }
    CommandOutput output;
    std::array<char, 4096> buffer{};
    std::size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.text.append(buffer.data(), count);
    }
    // Reading to the end first keeps a talkative command from blocking on a full pipe.
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) {
        output.exitStatus = WEXITSTATUS(status);
    }
    return output;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <cstdint>
#include <optional>

// Who answers at the running copy's pipe, as a later start judges it before it passes on the
// right to take the focus. Windows keeps pipe names in one namespace for the whole machine and
// lets any process make another instance of a pipe that exists (Qt cannot ask for the first
// instance only), so the process that answers need not be the running copy: another user's
// process that made the name first, say. Only the process the lock names is the running copy.
enum class PipeServer {
    // The process that holds the lock: it may take the focus.
    RunningCopy,
    // The pipe's server or the lock's holder is not known: nothing is passed on, but the
    // request goes out, as it carries nothing.
    Unknown,
    // A process other than the lock's holder: nothing is passed on, nothing is asked of it,
    // and the start that found it ends with a failure.
    Stranger,
};

// Judges the pipe's server `serverProcess`, as the system gives it, against `lockHolder`,
// the process ID read from the lock (IDs are positive; anything else is not known).
constexpr PipeServer judgePipeServer(std::optional<std::uint64_t> serverProcess,
                                     std::optional<std::int64_t> lockHolder) {
    if (!serverProcess || !lockHolder || *lockHolder <= 0) {
        return PipeServer::Unknown;
    }
    return *serverProcess == static_cast<std::uint64_t>(*lockHolder) ? PipeServer::RunningCopy
                                                                     : PipeServer::Stranger;
}

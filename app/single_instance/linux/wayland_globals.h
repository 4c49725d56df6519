// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>

// What the Wayland compositor named by WAYLAND_DISPLAY offers a new client: the names of
// its global interfaces ("wl_seat", "xdg_activation_v1" …), learnt in one round-trip on a
// connection of its own, closed again before returning. Plain libwayland-client, usable
// before Qt starts.
//
// Nothing when no compositor answers: none listens there, it refuses the connection, or it
// does not finish answering within `timeout`. Never waits longer than that.
std::optional<std::set<std::string>> waylandGlobals(std::chrono::milliseconds timeout);

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "accounts/linux/glib_handles.h"
#include "accounts/secure_store.h"

#include <string>

// How the Secret Service store turns GLib failures into SecureStoreError. Messages say
// what failed and why, never what was stored.

// The error for a failed call: NoService when there is no bus or no service on it (or the
// service ended before it answered),
// Locked when the service refused (locked, access denied, a dismissed prompt), else Other.
// Never Refused: no service names a place that refuses writing (gnome-keyring that cannot
// write its keyring file says only "An error occurred on the device"), so such a failure
// is Other.
// `what` starts the message, e.g. "cannot read \"key\" from the Secret Service".
SecureStoreError storeError(const std::string& what, const GError* error);

// The session bus, shared with the rest of the process. Having no bus at all (no address,
// a dead socket, no way to start one) fails as NoService before any Secret Service call,
// so it is told apart from the service's own failures. The connection is set not to end
// the process when the bus goes away.
GObjectPtr<GDBusConnection> requireSessionBus(const std::string& what);

// The unique bus name of the process serving the Secret Service now, or "" when none
// does yet (a call may still start one on demand).
std::string secretServiceOwner(GDBusConnection* connection, const std::string& what);

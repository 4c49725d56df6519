// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include "accounts/linux/glib_handles.h"
#include "accounts/secure_store.h"

#include <string>
#include <string_view>

// Which program serves the Secret Service, so that the user is told what to do in that
// program's words. The Secret Service does not name itself; the bus does know the process
// that owns a name, and the process's executable names the program. Any program of the
// user's may own the name and run under any file name, so the answer only ever picks
// words: the notice's (SecureStoreError::Keeper), and the name asked for a first wallet.

// The program an executable's path names: its file name, also with " (deleted)" after it
// as /proc shows a program replaced by an upgrade while it runs. Unknown for any other.
SecureStoreError::Keeper keeperOfExecutable(std::string_view path);

// The program behind the bus name's owner (a unique name such as ":1.42"), or Unknown when
// the bus or /proc cannot tell. Never fails.
SecureStoreError::Keeper keeperOfBusName(GDBusConnection* connection, const std::string& owner);

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include "accounts/linux/glib_handles.h"

#include <string>

// A new connection to the Secret Service for the store: its own SecretService object, with
// the encrypted transfer session opened before any secret is sent (transfer_session.h).
// The object has no handler of the service's signals: libsecret's keeps a cache of
// collections that the store never loads, and crashes on a CollectionCreated heard before
// the properties of a service that started again (KeePassXC sends one at once); GDBus runs
// it on GLib's default context, the UI thread's, beside the store's own thread. Every call
// of the store asks the service itself. Fails with a SecureStoreError starting with `what`.
GObjectPtr<SecretService> openSecretService(const std::string& what);

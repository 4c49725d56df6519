// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include "accounts/linux/glib_handles.h"

#include <set>
#include <string>

// Asking the Secret Service to unlock keyrings through the desktop's own prompt (GNOME
// Keyring's, KWallet's, KeePassXC's), without waiting for the user's answer. The program
// never sees the password. Failures are SecureStoreError starting with `what`.

// The collection the "default" alias names, where new items go; none if no alias is set.
GObjectPtr<SecretCollection> defaultCollection(SecretService* service, const std::string& what);

// Calls the service's Unlock for the collections (or items: KeePassXC then asks its user to
// allow this program to read them) and, when it answers with a prompt, that
// prompt's Prompt, which shows it; returns then, before the user answers. The prompt is
// the caller's connection's: it stays while that connection lives (the shared session
// bus connection, for the life of the process), and the collections' Locked property and
// CollectionChanged tell the outcome (the readiness watch).
void requestUnlock(SecretService* service, const std::set<std::string>& collectionPaths,
                   const std::string& what);

// Asks the service to create the default collection, named `label`, through its own
// prompt (KWallet's new wallet, KeePassXC's new database, GNOME Keyring's new keyring
// password), and returns once the prompt shows, as requestUnlock does.
void requestNewCollection(SecretService* service, const std::string& label,
                          const std::string& what);

// The collection an item's object path belongs to.
std::string collectionOf(const std::string& itemPath);

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "accounts/secure_store.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Drives the throwaway Secret Service of scripts/with-keyring (gnome-keyring, KWallet or
// KeePassXC: $QORU_TEST_SECRET_SERVICE) from a test, the way the user, the desktop or
// another program would, so that tests can put the Secret Service into the states users
// meet: a keyring restarted but never unlocked, a second keyring, a moved default, items
// written by other programs.
//
// Every call talks to the Secret Service on the session bus of $DBUS_SESSION_BUS_ADDRESS
// through a bus connection of its own (never the one the store under test shares), waits
// for the result and throws std::runtime_error on any failure. No call shows a prompt:
// unlocking and creating keyrings go through each service's prompt-free way
// (gnome-keyring's internal interface, KWallet's login unlock, KeePassXC's own bus
// interface), the others through scripts/secret-service-control.
namespace keyring_control {

// The service the session runs: "gnome-keyring", "kwallet" or "keepassxc".
std::string serviceName();
// That service as the store's failures name it.
SecureStoreError::Keeper serviceKeeper();

// The collection scripts/with-keyring creates and unlocks, the default one at first:
// gnome-keyring's login keyring, KWallet's "kdewallet", KeePassXC's open database.
std::string loginCollection();

// Whether an item keeps its object path when the service restarts: KWallet numbers a
// wallet's items afresh each time kwalletd5 starts.
bool itemPathsOutliveTheService();

// Whether a search lists the items of a locked collection: KeePassXC lists a locked
// database's entries only once it is unlocked.
bool lockedItemsAreListed();

// The login keyring's password: $QORU_TEST_KEYRING_PASSWORD, set by scripts/with-keyring.
std::string loginPassword();

// Stops the running service and starts it again without unlocking, as after an automatic
// login or a restarted daemon: every keyring is loaded from disk and stays locked
// (gnome-keyring's items then show only hashed attributes, a generic schema and no
// times). Returns once the new service serves the Secret Service. scripts/with-keyring
// stops it at the end of the session.
void restartLocked();
// The two halves of restartLocked(): the Secret Service leaves the bus, and a new daemon
// serves it with every keyring locked.
void stopDaemon();
void startDaemonLocked();
// Ends the service at once (SIGKILL), as a crash does; startDaemonLocked() starts it again.
void killDaemon();

// Stops the service, removes every keyring it keeps, and starts it again: as before the
// user's first keyring (KWallet's first wallet; KeePassXC started with no database open).
void startWithoutKeyring();

// Unlocks the collection with its password, without a prompt.
void unlockCollection(const std::string& collectionPath, const std::string& password);

// Locks the collection through the Secret Service. Within one daemon run its items keep
// their attributes readable; restartLocked() shows what a keyring never unlocked looks like.
void lockCollection(const std::string& collectionPath);

// Creates an unlocked collection protected by the password, without a prompt, and
// returns its object path. It does not become the default.
std::string createCollection(const std::string& label, const std::string& password);

// The collection the "default" alias names, where new items go; "/" if none.
std::string defaultCollection();
// Moves the default as the service's user would: KeePassXC refuses to move the alias, its
// default is the database in front, so that database is brought to the front.
void setDefaultCollection(const std::string& collectionPath);

// Creates an item in the (unlocked) collection holding exactly these bytes, with exactly
// these attributes (add "xdg:schema" to give it a schema), and returns its object path.
std::string createItem(const std::string& collectionPath, const std::string& label,
                       const std::map<std::string, std::string>& attributes,
                       std::string_view secret, const std::string& contentType = "text/plain");

// The exact bytes the (unlocked) item holds.
std::string itemSecret(const std::string& itemPath);

// Every item in every collection, locked or not, whose attributes match, sorted by path.
std::vector<std::string> searchItems(const std::map<std::string, std::string>& attributes);

// The object path of the collection an item belongs to.
std::string collectionOf(const std::string& itemPath);

} // namespace keyring_control

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "app/system/problem.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

class QLocalSocket;

// What keeping one running copy per user asks of the operating system. The lock, the
// hand-over and the answer (single_instance.cpp) are the same everywhere; one file per
// platform, chosen by the build, says where the lock lives, what the running copy listens
// on and what a later start passes on to it:
// - linux/single_instance_linux.cpp: a private folder in the home, a socket beside the lock
//   (or, where the home's path is too long for a socket, at a short path written beside the
//   lock), the effective user ID;
// - windows/single_instance_windows.cpp: the local application-data folder, a named pipe
//   named after the user's SID and logon session, the right to take the focus, passed only
//   to the process that holds the lock.

// This user's private directory for the lock, or empty with `problem` saying why
// (SingleInstance::defaultDirectory()).
QString privateInstanceDirectory(Problem& problem);

// This user as the system identifies them, in a form nobody else can take on.
QString instanceUserId();

// Where a later start finds the running copy that holds the lock `baseName`.lock in
// `directory`. Asked again at every attempt: the running copy may still be getting ready.
QString instanceServerName(const QString& directory, const QString& baseName);

// Where this copy, which has just taken that lock, is to listen, with whatever a copy that
// crashed left at our names cleared away; empty, with `problem` saying why, when there is no
// such place.
QString claimInstanceServerName(const QString& directory, const QString& baseName,
                                Problem& problem);

// Undoes claimInstanceServerName() once this copy has stopped listening at `serverName`.
void releaseInstanceServerName(const QString& directory, const QString& baseName,
                               const QString& serverName);

// Before locking: removes a lock file at `lockPath` that the system shows is held by no
// running copy, where the lock's own check could take it for a live one.
void clearAbandonedLock(const QString& lockPath);

// The token this start was launched with that lets a window take the focus, to pass on to
// the running copy: on Linux the desktop's XDG_ACTIVATION_TOKEN, read before Qt uses it;
// empty on Windows, and where the desktop gave none.
QByteArray activationTokenOfThisStart();

// A later start, connected to the running copy through `connection`, passes on what
// that copy needs to come to the front at this start's request. `lockHolder` is the process
// the lock names, where it could be read. Returns why the process at the other end is not
// the running copy, when it is known not to be: then nothing was passed on, and nothing is to
// be asked of it.
Problem letRunningCopyComeForward(const QLocalSocket& connection, std::optional<qint64> lockHolder);

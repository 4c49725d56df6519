#pragma once

#include <QByteArray>
#include <QString>

class QLocalSocket;

// What keeping one running copy per user asks of the operating system. The lock, the
// hand-over and the answer (single_instance.cpp) are the same everywhere; one file per
// platform, chosen by the build, says where the lock lives, what the running copy listens
// on and what a later start passes on to it:
// - linux/single_instance_linux.cpp: the runtime directory or a private folder in the
//   home, a socket beside the lock, the effective user ID;
// - windows/single_instance_windows.cpp: the local application-data folder, a named pipe
//   named after the user's SID and logon session, the right to take the focus.

// This user's private directory for the lock, or empty (SingleInstance::defaultDirectory()).
QString privateInstanceDirectory();

// This user as the system identifies them, in a form nobody else can take on.
QString instanceUserId();

// What the running copy listens on, for the lock `baseName`.lock in `directory`.
QString instanceServerName(const QString& directory, const QString& baseName);

// Before locking: removes a lock file at `lockPath` that the system shows is held by no
// running copy, where the lock's own check could take it for a live one.
void clearAbandonedLock(const QString& lockPath);

// The token this start was launched with that lets a window take the focus, to pass on to
// the running copy: on Linux the desktop's XDG_ACTIVATION_TOKEN, read before Qt uses it;
// empty on Windows, and where the desktop gave none.
QByteArray activationTokenOfThisStart();

// A later start, connected to the running copy through `connection`, passes on what
// that copy needs to come to the front at this start's request.
void letRunningCopyComeForward(const QLocalSocket& connection);

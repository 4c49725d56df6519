// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "app/system/problem.h"

#include <string>

// A directory where this user alone can create, replace or remove entries, so that names
// placed in it (a lock file, a socket) cannot be claimed or swapped by another user.
// POSIX only.
//
// The directory itself must be a real directory, not a symlink, owned by this user (the
// effective uid) and writable by nobody else. Its parent must be owned by this user or by
// root and be writable by nobody else, or be sticky like /tmp, so that nobody else can
// rename the directory away and put another in its place once it was checked. Write
// permission for the user's own private group (named as the user, the user's primary group,
// with no other member: what systems with a group per user and umask 002 make) is the
// user's alone, and accepted. The checks are made on open descriptors, never by following
// the last name twice. A refusal names the folder and says what to change.

// Why `path` cannot serve as such a directory, or nothing when it can.
Problem privateDirectoryProblem(const std::string& path);

// Creates `path` with mode 0700 if it does not exist yet (its missing parents too, with mode
// 0700 whatever the umask, as the XDG base directories are made), then checks it as
// privateDirectoryProblem() does. An existing directory is
// never loosened or tightened: one that fails the checks is refused as it is.
Problem makePrivateDirectory(const std::string& path);

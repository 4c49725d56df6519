// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include "accounts/list_changes.h"
#include "accounts/stored_list.h"
#include "app/storage/store_queue.h"

#include <memory>
#include <vector>

// The last write, as the window closes or a signal ends the program: every change not
// stored yet, whether or not a write failed before, goes to the store behind the write
// under way (whose stored changes are skipped by number), and the queue ends with its
// bounded wait. The names of the accounts whose change could not be written then are
// logged, never their secrets. Blocks for at most the queue's exit wait.
void writeAtExit(StoreQueue& queue, const std::shared_ptr<StoredList>& stored,
                 const std::vector<NumberedChange>& changes);

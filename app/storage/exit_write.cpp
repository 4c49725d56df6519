// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/storage/exit_write.h"

#include "app/storage/failure_words.h"

#include <QtGlobal>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace {

// A name for the log: the stored name with control characters shown as "?". Never a secret.
std::string loggedName(const std::string& name) {
    std::string shown;
    for (const char ch : name) {
        shown += static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f ? '?' : ch;
    }
    return '"' + shown + '"';
}

// The accounts whose change is numbered above `after`, for the log: names only.
std::string loggedNames(std::span<const NumberedChange> changes, std::uint64_t after) {
    std::string names;
    for (const NumberedChange& numbered : changes) {
        if (numbered.number <= after) {
            continue;
        }
        if (!names.empty()) {
            names += ", ";
        }
        names += loggedName(numbered.change.account.name);
        if (numbered.change.kind == ListChange::Kind::Remove) {
            names += " (deleted)";
        }
    }
    return names;
}

} // namespace

void writeAtExit(StoreQueue& queue, const std::shared_ptr<StoredList>& stored,
                 const std::vector<NumberedChange>& changes) {
    if (changes.empty()) {
        return;
    }
    // The job only leaves its outcome here and says it has ended; this side does all the
    // telling. A worker abandoned at exit may end while the program is already tearing
    // down its logging, so it must not log.
    struct ExitWrite {
        std::optional<StoredList::Outcome> outcome;
        std::atomic<bool> ended = false;
    };
    auto exitWrite = std::make_shared<ExitWrite>();
    queue.post([stored, changes, exitWrite](SecureStore& store) -> StoreQueue::Delivery {
        exitWrite->outcome = stored->write(store, changes);
        exitWrite->ended.store(true, std::memory_order_release);
        return {};
    });
    if (!queue.finish() && !exitWrite->ended.load(std::memory_order_acquire)) {
        qWarning("Not saved, lost at exit: %s", loggedNames(changes, 0).c_str());
        return;
    }
    const StoredList::Outcome& outcome = *exitWrite->outcome;
    if (outcome.failure) {
        qWarning("Saving the accounts at exit failed: %s: %s: %s",
                 stageText(outcome.failure->stage),
                 wordsFor(outcome.failure->kind, outcome.failure->message).inLog,
                 outcome.failure->message.c_str());
        qWarning("Not saved, lost at exit: %s", loggedNames(changes, outcome.storedUpTo).c_str());
    }
}

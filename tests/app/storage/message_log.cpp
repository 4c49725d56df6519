// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "message_log.h"

#include <QString>
#include <algorithm>

namespace {
// Guards `current` so that no thread logs into a MessageLog being destroyed.
std::mutex currentMutex;
MessageLog* current = nullptr;
} // namespace

MessageLog::MessageLog()
    : previous_(qInstallMessageHandler(collect)) {
    std::lock_guard lock(currentMutex);
    current = this;
}

MessageLog::~MessageLog() {
    // Restored before `current` is cleared, so new messages go to the earlier handler. A thread
    // already on its way into collect() either finishes before the lock is granted here or finds
    // null and returns.
    qInstallMessageHandler(previous_);
    std::lock_guard lock(currentMutex);
    current = nullptr;
}

void MessageLog::collect(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    std::lock_guard lock(currentMutex);
    if (current == nullptr) {
        return;
    }
    {
        // messages() takes only this mutex, not the global one, so the list needs its own lock
        // here.
        std::lock_guard own(current->mutex_);
        current->messages_.push_back(message.toStdString());
    }
    if (current->previous_ != nullptr) {
        current->previous_(type, context, message);
    }
}

std::vector<std::string> MessageLog::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

bool MessageLog::contains(const std::string& part) const {
    // Searches a copy, so threads that log are not held up meanwhile. An empty `part` matches once
    // there is a message.
    const auto all = messages();
    return std::any_of(all.begin(), all.end(), [&](const std::string& message) {
        return message.find(part) != std::string::npos;
    });
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <QtGlobal>
#include <mutex>
#include <string>
#include <vector>

// Collects every Qt message while it exists (from any thread) and still prints them.
// One at a time: it replaces the message handler.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;
    MessageLog(MessageLog&&) = delete;
    MessageLog& operator=(MessageLog&&) = delete;

    [[nodiscard]] std::vector<std::string> messages() const;
    [[nodiscard]] bool contains(const std::string& part) const;

private:
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& message);

    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
    QtMessageHandler previous_;
};

#pragma once

#include <QtGlobal>
#include <string>
#include <vector>

// Collects every Qt message while it exists (from any thread) and still prints them.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;
    MessageLog(MessageLog&&) = delete;
    MessageLog& operator=(MessageLog&&) = delete;

    std::vector<std::string> messages() const;
    bool contains(const std::string& part) const;

private:
    QtMessageHandler previous_;
};

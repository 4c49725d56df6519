#include "message_log.h"

#include <QString>
#include <algorithm>
#include <mutex>

namespace {

std::mutex logMutex;
std::vector<std::string> logged;
QtMessageHandler forwardTo = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    {
        std::lock_guard lock(logMutex);
        logged.push_back(message.toStdString());
    }
    if (forwardTo != nullptr) {
        forwardTo(type, context, message);
    }
}

} // namespace

MessageLog::MessageLog() {
    {
        std::lock_guard lock(logMutex);
        logged.clear();
    }
    previous_ = qInstallMessageHandler(collect);
    forwardTo = previous_;
}

MessageLog::~MessageLog() {
    qInstallMessageHandler(previous_);
}

std::vector<std::string> MessageLog::messages() const {
    std::lock_guard lock(logMutex);
    return logged;
}

bool MessageLog::contains(const std::string& part) const {
    const auto all = messages();
    return std::any_of(all.begin(), all.end(), [&](const std::string& message) {
        return message.find(part) != std::string::npos;
    });
}

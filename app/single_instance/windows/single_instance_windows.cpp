// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The lock's place, the pipe's name and the right to take the focus on Windows.
#include "app/single_instance/pipe_server_check.h"
#include "app/single_instance/single_instance_platform.h"
#include "otp/windows/windows_api.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <cstdint>
#include <optional>
#include <span>

QString privateInstanceDirectory(Problem& problem) {
    // The user's local application-data folder (from the system, not the environment),
    // which only the user may write, under a name that does not follow the program file's: a
    // renamed copy finds the same lock.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) {
        problem = "the system names no local application-data folder";
        return {};
    }
    const QString path = QDir(data).filePath(QStringLiteral("qoru-authenticator"));
    if (!QDir().mkpath(path)) {
        problem = "cannot create " + QDir::toNativeSeparators(path).toStdString();
        return {};
    }
    return path;
}

// The user's security identifier in its usual text form (S-1-5-21-…), or empty. By the
// SID, not by names from the environment, which anyone can set.
QString instanceUserId() {
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) == 0) {
        return {};
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray buffer(static_cast<qsizetype>(size), '\0');
    const bool known =
        size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) != 0;
    CloseHandle(token);
    if (!known) {
        return {};
    }
    PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    const SID_IDENTIFIER_AUTHORITY* authority = GetSidIdentifierAuthority(sid);
    quint64 authorityValue = 0;
    for (const BYTE byte : std::span(authority->Value)) {
        authorityValue = (authorityValue << 8U) | byte;
    }
    QString text = QStringLiteral("S-1-%1").arg(authorityValue);
    const UCHAR count = *GetSidSubAuthorityCount(sid);
    for (UCHAR index = 0; index < count; ++index) {
        text += QLatin1Char('-') + QString::number(*GetSidSubAuthority(sid, index));
    }
    return text;
}

QString instanceServerName(const QString& /*directory*/, const QString& baseName) {
    // Named pipes live in one machine-wide namespace: the name holds the user's SID
    // (in the base name) and logon session, and the server's access list admits only
    // this user. One lock per user, as the accounts are the user's; but a copy running
    // in another session of the same user, on another desktop, is not asked to show.
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return baseName + QStringLiteral("-session") + QString::number(session);
}

QString claimInstanceServerName(const QString& directory, const QString& baseName,
                                Problem& /*problem*/) {
    // A pipe goes with the last process that serves it: nothing is left to clear.
    return instanceServerName(directory, baseName);
}

void releaseInstanceServerName(const QString& /*directory*/, const QString& /*baseName*/,
                               const QString& /*serverName*/) {}

void clearAbandonedLock(const QString& lockPath) {
    // The running copy keeps its lock file open without letting it be deleted, so a lock
    // file that can be deleted is left over from a copy that did not end normally.
    // QLockFile would take it for a live one when a process of this name now has the ID
    // written in it: Windows reuses IDs after a restart (and Wine after every session),
    // and this very start may have it, so the program could never start again.
    QFile::remove(lockPath);
}

QByteArray activationTokenOfThisStart() {
    // Windows passes the right to take the focus on in letRunningCopyComeForward() instead.
    return {};
}

Problem letRunningCopyComeForward(const QLocalSocket& connection,
                                  std::optional<qint64> lockHolder) {
    // Windows lets only the process the user just started take the focus. Passes that
    // right on to the process at the other end of the pipe, so that its window can come to
    // the front; only when that process is the one the lock names (pipe_server_check.h).
    ULONG serverProcess = 0;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): Qt gives the pipe's handle as an integer
    auto* pipe = reinterpret_cast<HANDLE>(connection.socketDescriptor());
    std::optional<std::uint64_t> server;
    if (GetNamedPipeServerProcessId(pipe, &serverProcess) != 0) {
        server = serverProcess;
    }
    switch (judgePipeServer(server, lockHolder)) {
    case PipeServer::RunningCopy:
        AllowSetForegroundWindow(serverProcess);
        return std::nullopt;
    case PipeServer::Unknown:
        return std::nullopt;
    case PipeServer::Stranger:
        break;
    }
    return QStringLiteral("the pipe %1 is served by process %2, not by the running copy "
                          "(process %3): it was not asked, nor let take the focus")
        .arg(connection.fullServerName())
        .arg(serverProcess)
        .arg(lockHolder.value_or(0))
        .toStdString();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Where the lock lives and where the running copy listens, on Linux (and other POSIX systems).
//
// The lock lives in a folder of ours in the user's home, ~/.local/share/qoru-authenticator,
// whatever else the environment says. Not in the runtime directory: a start under su, over
// ssh or from cron often has no XDG_RUNTIME_DIR, or another one, and would not find the lock
// of the copy started in the desktop session; both would then run, with the same home and
// keyring. Not under XDG_DATA_HOME either, which su keeps from the user who called it. The
// home is HOME, which every login (the desktop, su, ssh, cron) sets from the password
// database; the database's entry only when HOME is unset. Honouring HOME, as GLib and Qt do,
// also lets tests give each run a home of its own.
//
// The socket lives beside the lock, where a later start finds it by name. A Unix socket's
// path holds at most 107 bytes, though, which a long home can exceed. The socket then goes in
// a folder made for it with a short path (in the user's runtime directory when that is
// private to the user, else in /tmp, where mkdtemp makes it private), and the running copy
// writes the socket's path to `baseName`.socket-path beside the lock, where a later start
// reads it. Only this user can write that file, as it is in the lock's private folder.
#include "app/single_instance/single_instance_platform.h"
#include "app/system/private_directory.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QSaveFile>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr auto kProgramFolder = ".local/share/qoru-authenticator";
// Room in a socket's address for the path, without its terminating NUL.
constexpr qsizetype kMaxSocketPath = sizeof(sockaddr_un::sun_path) - 1;
// Qt binds a socket that only the user may open at a temporary name in the same folder
// ("<folder>/XXXXXX/s") before it renames it into place; that name must fit too.
constexpr qsizetype kQtTemporaryName = 16;

// Only a directory that this user owns and nobody else may write keeps other users from
// placing a socket or lock of their own under our names.
bool isPrivateDirectory(const QString& path) {
    return !privateDirectoryProblem(QFile::encodeName(path).toStdString());
}

QString userHome() {
    QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home)) {
        return home;
    }
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    return QFile::decodeName(found->pw_dir);
}

bool fitsSocketAddress(const QString& path) {
    const QFileInfo info(path);
    return QFile::encodeName(path).size() <= kMaxSocketPath &&
           QFile::encodeName(info.path()).size() + kQtTemporaryName <= kMaxSocketPath;
}

QString socketBesideLock(const QString& directory, const QString& baseName) {
    return QDir(directory).filePath(baseName + QStringLiteral(".socket"));
}

QString recordPath(const QString& directory, const QString& baseName) {
    return QDir(directory).filePath(baseName + QStringLiteral(".socket-path"));
}

QString recordedSocket(const QString& directory, const QString& baseName) {
    QFile record(recordPath(directory, baseName));
    if (!record.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString path = QFile::decodeName(record.read(PATH_MAX));
    return QDir::isAbsolutePath(path) ? path : QString();
}

// Removes the socket at `socketPath` and the folder made for it.
void removeSocketAndFolder(const QString& socketPath) {
    QLocalServer::removeServer(socketPath);
    QDir().rmdir(QFileInfo(socketPath).path());
}

// Makes a new folder with a short path that only this user can enter, for a socket named
// `socketName`; empty when none can be made.
QString makeShortSocketFolder(const QString& socketName) {
    QStringList parents;
    for (const QString& runtime : {qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                   QStringLiteral("/run/user/%1").arg(::geteuid())}) {
        if (QDir::isAbsolutePath(runtime) && isPrivateDirectory(runtime)) {
            parents << runtime;
        }
    }
    // mkdtemp makes the folder 0700, and /tmp's sticky bit keeps others from moving it.
    parents << QStringLiteral("/tmp");
    for (const QString& parent : parents) {
        QByteArray folder = QFile::encodeName(parent + QStringLiteral("/qoru-XXXXXX"));
        if (!fitsSocketAddress(QFile::decodeName(folder) + QLatin1Char('/') + socketName)) {
            continue;
        }
        if (::mkdtemp(folder.data()) != nullptr) {
            return QFile::decodeName(folder);
        }
    }
    return {};
}

} // namespace

QString privateInstanceDirectory(Problem& problem) {
    const QString home = userHome();
    if (home.isEmpty()) {
        problem = "this user has no home folder";
        return {};
    }
    // A refused folder of ours is named: the user has to look at it.
    const QString folder = QDir(home).filePath(QString::fromLatin1(kProgramFolder));
    problem = makePrivateDirectory(QFile::encodeName(folder).toStdString());
    return problem ? QString() : folder;
}

QString instanceUserId() {
    return QString::number(::geteuid());
}

QString instanceServerName(const QString& directory, const QString& baseName) {
    const QString recorded = recordedSocket(directory, baseName);
    return recorded.isEmpty() ? socketBesideLock(directory, baseName) : recorded;
}

QString claimInstanceServerName(const QString& directory, const QString& baseName,
                                Problem& problem) {
    // Holding the lock, whatever is at our names was left by a copy that crashed.
    const QString leftOver = recordedSocket(directory, baseName);
    if (!leftOver.isEmpty()) {
        removeSocketAndFolder(leftOver);
    }
    QFile::remove(recordPath(directory, baseName));
    QString beside = socketBesideLock(directory, baseName);
    QLocalServer::removeServer(beside);
    if (fitsSocketAddress(beside)) {
        return beside;
    }

    const QString socketName = QFileInfo(beside).fileName();
    const QString folder = makeShortSocketFolder(socketName);
    if (folder.isEmpty()) {
        problem = QStringLiteral("%1 is too long for a socket, and no shorter private folder "
                                 "could be made")
                      .arg(beside)
                      .toStdString();
        return {};
    }
    QString socket = QDir(folder).filePath(socketName);
    QSaveFile record(recordPath(directory, baseName));
    if (!record.open(QIODevice::WriteOnly) || record.write(QFile::encodeName(socket)) < 0 ||
        !record.commit()) {
        problem = QStringLiteral("cannot write %1: %2")
                      .arg(record.fileName(), record.errorString())
                      .toStdString();
        QDir().rmdir(folder);
        return {};
    }
    return socket;
}

void releaseInstanceServerName(const QString& directory, const QString& baseName,
                               const QString& serverName) {
    if (serverName.isEmpty() || serverName == socketBesideLock(directory, baseName)) {
        return;
    }
    QFile::remove(recordPath(directory, baseName));
    removeSocketAndFolder(serverName);
}

void clearAbandonedLock(const QString& /*lockPath*/) {
    // Here the lock itself tells an owner that ended from one still running.
}

QByteArray activationTokenOfThisStart() {
    // Set by the desktop that launched this start (a dock, a launcher, a terminal); Qt's
    // Wayland client removes it only once a window of this copy asks for the focus.
    return qgetenv("XDG_ACTIVATION_TOKEN");
}

Problem letRunningCopyComeForward(const QLocalSocket& /*connection*/,
                                  std::optional<qint64> /*lockHolder*/) {
    // The running copy asks for the focus itself (linux/window_activation_linux.cpp), with
    // the token passed on in the request. The socket is in a folder only this user can enter,
    // so whoever answers is this user's.
    return std::nullopt;
}

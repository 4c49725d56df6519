// The lock's place and the socket's name on Linux (and other POSIX systems).
#include "app/desktop/private_directory.h"
#include "app/desktop/single_instance.h"
#include "app/desktop/single_instance_platform.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Only a directory that this user owns and nobody else may write keeps other users from
// placing a socket or lock of their own under our names.
// A refused folder of ours is named on standard error: the user has to look at it.
bool isPrivateDirectory(const QString& path, bool create) {
    const std::string name = QFile::encodeName(path).toStdString();
    if (!create) {
        return !privateDirectoryProblem(name);
    }
    if (const auto problem = makePrivateDirectory(name)) {
        std::fprintf(stderr, "qoru-authenticator: %s\n", problem->c_str());
        return false;
    }
    return true;
}

} // namespace

QString privateInstanceDirectory() {
    // XDG_RUNTIME_DIR, or Qt's stand-in for it in the temporary folder: private to the
    // user and emptied at logout.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && isPrivateDirectory(runtime, false)) {
        return runtime;
    }
    // Without one (another user took the stand-in's name first, or it is too open), a
    // folder of ours in the user's home. Its name does not depend on what the program's
    // file is called, so that every copy of this user finds the same lock.
    const QString home = SingleInstance::fallbackDirectory();
    return !home.isEmpty() && isPrivateDirectory(home, true) ? home : QString();
}

QString instanceUserId() {
    return QString::number(::geteuid());
}

QString instanceServerName(const QString& directory, const QString& baseName) {
    // A full path keeps the socket in the private directory instead of /tmp.
    return QDir(directory).filePath(baseName + QStringLiteral(".socket"));
}

void clearAbandonedLock(const QString& /*lockPath*/) {
    // Here the lock itself tells an owner that ended from one still running.
}

QByteArray activationTokenOfThisStart() {
    // Set by the desktop that launched this start (a dock, a launcher, a terminal); Qt's
    // Wayland client removes it only once a window of this copy asks for the focus.
    return qgetenv("XDG_ACTIVATION_TOKEN");
}

void letRunningCopyComeForward(const QLocalSocket& /*connection*/) {
    // The running copy asks for the focus itself (linux/window_activation_linux.cpp), with
    // the token passed on in the request.
}

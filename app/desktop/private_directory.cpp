// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/desktop/private_directory.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;

    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// Group or other write permission; either bit alone is enough to match.
constexpr mode_t kOthersMayWrite = S_IWGRP | S_IWOTH;

// Works on the open descriptor, so the answer is about the directory that check() then creates and
// opens the entry in, even if the path is renamed meanwhile. Root is accepted as owner besides
// this user.
Problem parentProblem(int parent, const std::string& parentPath) {
    struct stat info {};
    if (::fstat(parent, &info) != 0) {
        return withErrno(parentPath);
    }
    if (info.st_uid != ::geteuid() && info.st_uid != 0) {
        return parentPath + " belongs to another user";
    }
    // The sticky bit keeps other users from renaming or deleting entries they don't own, so mode
    // 1777 passes while 0777 and 0775 are refused.
    if ((info.st_mode & kOthersMayWrite) != 0 && (info.st_mode & S_ISVTX) == 0) {
        return parentPath + " may be changed by other users";
    }
    return std::nullopt;
}

// Stricter than parentProblem(): root's ownership and the sticky bit excuse nothing here. Mode
// 0755 passes, since only writing by others counts, and 0775 does not.
Problem directoryProblem(int directory, const std::string& path) {
    struct stat info {};
    if (::fstat(directory, &info) != 0) {
        return withErrno(path);
    }
    if (!S_ISDIR(info.st_mode)) {
        return path + " is not a directory";
    }
    if (info.st_uid != ::geteuid()) {
        return path + " belongs to another user";
    }
    if ((info.st_mode & kOthersMayWrite) != 0) {
        return path + " may be written by other users";
    }
    return std::nullopt;
}

Problem check(const std::string& path, bool create) {
    std::filesystem::path full = std::filesystem::path(path).lexically_normal();
    // "/a/b/" has an empty last component, and its parent_path() is "/a/b", which then splits into
    // "/a" and "b".
    if (!full.has_filename()) { // a trailing slash
        full = full.parent_path();
    }
    const std::filesystem::path name = full.filename();
    const std::filesystem::path parentPath = full.parent_path();
    // "/" ends up without a name and a bare "b" without a parent, so both are refused.
    if (name.empty() || parentPath.empty()) {
        return "\"" + path + "\" names no directory";
    }
    if (create) {
        std::error_code error;
        std::filesystem::create_directories(parentPath, error);
        if (error) {
            return parentPath.string() + ": " + error.message();
        }
    }
    // Held open until the end, so that mkdirat(), openat() and fstatat() all resolve the name in
    // the directory that was checked.
    const Descriptor parent(
        ::open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); // NOLINT(*-vararg)
    if (!parent.valid()) {
        return withErrno(parentPath.string());
    }
    if (auto problem = parentProblem(parent.get(), parentPath.string())) {
        return problem;
    }
    // An entry that already exists is no failure: it goes through the same checks below as a new
    // one.
    if (create && ::mkdirat(parent.get(), name.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        return withErrno(path);
    }
    // O_NOFOLLOW: a symlink in the directory's place is refused, not followed.
    const Descriptor directory(::openat(parent.get(), name.c_str(), // NOLINT(*-vararg)
                                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!directory.valid()) {
        // Saved first, because fstatat() may overwrite errno.
        const int openError = errno;
        struct stat entry {};
        // The open error alone may not tell a symbolic link from a plain file, so the entry itself
        // is looked at, for the message only.
        if (::fstatat(parent.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(entry.st_mode)) {
            return path + " is a symbolic link, not a directory";
        }
        if (openError == ENOTDIR || openError == ELOOP) {
            return path + " is not a directory";
        }
        return withErrno(path, openError);
    }
    return directoryProblem(directory.get(), path);
}

} // namespace

// Creates nothing, so a missing directory is reported as a problem too.
Problem privateDirectoryProblem(const std::string& path) {
    return check(path, false);
}

Problem makePrivateDirectory(const std::string& path) {
    return check(path, true);
}

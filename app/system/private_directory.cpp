// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/system/private_directory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// The buffer size the password and group databases' _r calls ask for.
std::vector<char> databaseBuffer(int name) {
    const long size = ::sysconf(name);
    return std::vector<char>(size > 0 ? static_cast<std::size_t>(size) : 16384);
}

// Whether `gid` is this user's own private group, as systems that give each user a group of
// their own make it (Debian's USERGROUPS_ENAB, with umask 002 from pam_umask): named as the
// user, the user's primary group, listing nobody else as a member, and the primary group of
// no other user. Such a group lets in nobody but this user, so its write permission is this
// user's alone.
bool isOwnPrivateGroup(gid_t gid) {
    std::vector<char> userBuffer = databaseBuffer(_SC_GETPW_R_SIZE_MAX);
    passwd user{};
    passwd* foundUser = nullptr;
    if (::getpwuid_r(::geteuid(), &user, userBuffer.data(), userBuffer.size(), &foundUser) != 0 ||
        foundUser == nullptr || user.pw_gid != gid) {
        return false;
    }
    std::vector<char> groupBuffer = databaseBuffer(_SC_GETGR_R_SIZE_MAX);
    group entry{};
    group* foundGroup = nullptr;
    if (::getgrgid_r(gid, &entry, groupBuffer.data(), groupBuffer.size(), &foundGroup) != 0 ||
        foundGroup == nullptr || std::strcmp(entry.gr_name, user.pw_name) != 0) {
        return false;
    }
    for (char** member = entry.gr_mem; *member != nullptr; ++member) {
        if (std::strcmp(*member, user.pw_name) != 0) {
            return false;
        }
    }
    // Another account whose primary group this is would be a member too.
    bool shared = false;
    ::setpwent();
    while (const passwd* other = ::getpwent()) {
        if (other->pw_gid == gid && other->pw_uid != user.pw_uid) {
            shared = true;
            break;
        }
    }
    ::endpwent();
    return !shared;
}

// The group's name, or its number where the group database has none.
std::string groupName(gid_t gid) {
    std::vector<char> buffer = databaseBuffer(_SC_GETGR_R_SIZE_MAX);
    group entry{};
    group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        return entry.gr_name;
    }
    return std::to_string(gid);
}

// Why the permissions in `info` let somebody else write to `path`, with what to change;
// nothing when only this user may. Write permission for this user's own private group is
// this user's alone; a sticky folder (like /tmp) is accepted where `stickyIsEnough`.
Problem othersMayWrite(const struct stat& info, const std::string& path, bool stickyIsEnough) {
    if (stickyIsEnough && (info.st_mode & S_ISVTX) != 0) {
        return std::nullopt;
    }
    if ((info.st_mode & S_IWOTH) != 0) {
        return path + " may be changed by other users: anybody may write to it; take that " +
               "away (chmod o-w " + path + ")";
    }
    if ((info.st_mode & S_IWGRP) != 0 && !isOwnPrivateGroup(info.st_gid)) {
        return path + " may be changed by other users: its group \"" + groupName(info.st_gid) +
               "\", which is not yours alone, may write to it; take that away (chmod g-w " + path +
               ")";
    }
    return std::nullopt;
}

Problem parentProblem(int parent, const std::string& parentPath) {
    struct stat info {};
    if (::fstat(parent, &info) != 0) {
        return withErrno(parentPath);
    }
    if (info.st_uid != ::geteuid() && info.st_uid != 0) {
        return parentPath + " belongs to another user (" + std::to_string(info.st_uid) +
               "); it must be yours or root's";
    }
    return othersMayWrite(info, parentPath, true);
}

Problem directoryProblem(int directory, const std::string& path) {
    struct stat info {};
    if (::fstat(directory, &info) != 0) {
        return withErrno(path);
    }
    if (!S_ISDIR(info.st_mode)) {
        return path + " is not a directory; move it away, and the program makes the folder";
    }
    if (info.st_uid != ::geteuid()) {
        return path + " belongs to another user (" + std::to_string(info.st_uid) +
               "); remove it, and the program makes the folder anew";
    }
    return othersMayWrite(info, path, false);
}

// Makes the missing folders of `path` with mode 0700, whatever the umask, as the XDG base
// directories are to be made: a folder this program made is private from the start.
Problem makeMissingFolders(const std::filesystem::path& path) {
    std::filesystem::path made;
    for (const auto& part : path) {
        made /= part;
        if (::mkdir(made.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
            return withErrno(made.string());
        }
    }
    return std::nullopt;
}

Problem check(const std::string& path, bool create) {
    std::filesystem::path full = std::filesystem::path(path).lexically_normal();
    if (!full.has_filename()) { // a trailing slash
        full = full.parent_path();
    }
    const std::filesystem::path name = full.filename();
    const std::filesystem::path parentPath = full.parent_path();
    if (name.empty() || parentPath.empty()) {
        return "\"" + path + "\" names no directory";
    }
    if (create) {
        if (auto problem = makeMissingFolders(parentPath)) {
            return problem;
        }
    }
    const Descriptor parent(
        ::open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); // NOLINT(*-vararg)
    if (!parent.valid()) {
        return withErrno(parentPath.string());
    }
    if (auto problem = parentProblem(parent.get(), parentPath.string())) {
        return problem;
    }
    if (create && ::mkdirat(parent.get(), name.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        return withErrno(path);
    }
    // O_NOFOLLOW: a symlink in the directory's place is refused, not followed.
    const Descriptor directory(::openat(parent.get(), name.c_str(), // NOLINT(*-vararg)
                                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!directory.valid()) {
        const int openError = errno;
        struct stat entry {};
        if (::fstatat(parent.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(entry.st_mode)) {
            return path + " is a symbolic link, not a directory; remove it, and the program " +
                   "makes the folder";
        }
        if (openError == ENOTDIR || openError == ELOOP) {
            return path + " is not a directory; move it away, and the program makes the folder";
        }
        return withErrno(path, openError);
    }
    return directoryProblem(directory.get(), path);
}

} // namespace

Problem privateDirectoryProblem(const std::string& path) {
    return check(path, false);
}

Problem makePrivateDirectory(const std::string& path) {
    return check(path, true);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/system/private_directory.h"

#include <cstring>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <ostream>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;
// A group that no account belongs to: not this user's own.
constexpr gid_t kForeignGroup = 54321;

// Whether this user's primary group is a group of the user's own (named as the user, no
// other member), as useradd makes it where every user has a private group; read here
// independently of the code under test. Only the members the group file lists are looked at.
bool primaryGroupIsPrivate() {
    const passwd* user = ::getpwuid(::geteuid());
    const group* primary = user != nullptr ? ::getgrgid(user->pw_gid) : nullptr;
    if (primary == nullptr || std::strcmp(primary->gr_name, user->pw_name) != 0) {
        return false;
    }
    for (char** member = primary->gr_mem; *member != nullptr; ++member) {
        if (std::strcmp(*member, user->pw_name) != 0) {
            return false;
        }
    }
    return true;
}

void giveToGroup(const fs::path& path, gid_t group) {
    ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), group), 0) << path;
}

// A fresh parent folder, private to this user, removed afterwards.
class PrivateDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qoru-private-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        parent_ = pattern;
    }
    void TearDown() override { fs::remove_all(parent_); }

    [[nodiscard]] const fs::path& parent() const { return parent_; }
    [[nodiscard]] std::string target() const { return (parent_ / "lock-place").string(); }

private:
    fs::path parent_;
};

// What may already stand in the directory's place, and whether it is refused.
struct Existing {
    const char* name;
    void (*make)(const fs::path& target, const fs::path& parent);
    bool refused;
    bool needsRoot = false;
    bool needsPrivateGroup = false;
};
void PrintTo(const Existing& existing, std::ostream* out) {
    *out << existing.name;
}

void makeWithMode(const fs::path& target, mode_t mode) {
    ASSERT_EQ(::mkdir(target.c_str(), mode), 0);
    ASSERT_EQ(::chmod(target.c_str(), mode), 0); // past the umask
}

class ExistingDirectoryTest : public PrivateDirectoryTest,
                              public ::testing::WithParamInterface<Existing> {};

TEST_P(ExistingDirectoryTest, IsTakenOnlyWhenPrivateAndLeftAsItWas) {
    if (GetParam().needsRoot && ::geteuid() != 0) {
        GTEST_SKIP() << "needs root to hand a folder to another user or group";
    }
    if (GetParam().needsPrivateGroup && !primaryGroupIsPrivate()) {
        GTEST_SKIP() << "this user's primary group is not a private one";
    }
    GetParam().make(target(), parent());
    const auto before = fs::symlink_status(target());

    for (const auto& problem :
         {privateDirectoryProblem(target()), makePrivateDirectory(target())}) {
        EXPECT_EQ(problem.has_value(), GetParam().refused) << problem.value_or("accepted");
        if (problem) {
            EXPECT_NE(problem->find(target()), std::string::npos) << *problem;
        }
    }
    const auto after = fs::symlink_status(target());
    EXPECT_EQ(after.type(), before.type());
    EXPECT_EQ(after.permissions(), before.permissions());
}

INSTANTIATE_TEST_SUITE_P(
    , ExistingDirectoryTest,
    ::testing::Values(
        Existing{"Private", [](const fs::path& t, const fs::path&) { makeWithMode(t, 0700); },
                 false},
        Existing{"ReadableByOthers",
                 [](const fs::path& t, const fs::path&) { makeWithMode(t, 0755); }, false},
        Existing{"WritableByOwnPrivateGroup",
                 [](const fs::path& t, const fs::path&) {
                     makeWithMode(t, 0770);
                     giveToGroup(t, ::getpwuid(::geteuid())->pw_gid);
                 },
                 false, false, true},
        Existing{"WritableByAnotherGroup",
                 [](const fs::path& t, const fs::path&) {
                     makeWithMode(t, 0770);
                     giveToGroup(t, kForeignGroup);
                 },
                 true, true},
        Existing{"OtherWritable", [](const fs::path& t, const fs::path&) { makeWithMode(t, 0703); },
                 true},
        Existing{"SymlinkToAPrivateDirectory",
                 [](const fs::path& t, const fs::path& p) {
                     makeWithMode(p / "elsewhere", 0700);
                     fs::create_directory_symlink(p / "elsewhere", t);
                 },
                 true},
        Existing{"File",
                 [](const fs::path& t, const fs::path&) {
                     ASSERT_EQ(::mknod(t.c_str(), S_IFREG | 0600, 0), 0);
                 },
                 true},
        Existing{"AnotherUsers",
                 [](const fs::path& t, const fs::path&) {
                     makeWithMode(t, 0700);
                     ASSERT_EQ(::chown(t.c_str(), kNobody, kNobody), 0);
                 },
                 true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets the umask for one test, and puts the one it had back.
class Umask {
public:
    explicit Umask(mode_t mask)
        : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;
    Umask(Umask&&) = delete;
    Umask& operator=(Umask&&) = delete;

private:
    mode_t old_;
};

// Under umask 002 (where each user has a group of their own) as under 022: the folders made
// for the lock, ~/.local/share among them, are private from the start.
TEST_F(PrivateDirectoryTest, MissingIsMadeWithMode0700WithItsParentsWhateverTheUmask) {
    for (const mode_t mask : {mode_t{002}, mode_t{022}}) {
        const Umask umask(mask);
        const fs::path data = parent() / ("home-" + std::to_string(mask)) / ".local" / "share";
        const fs::path nested = data / "qoru-authenticator";
        EXPECT_TRUE(privateDirectoryProblem(nested.string()).has_value());

        EXPECT_EQ(makePrivateDirectory(nested.string() + "/"), std::nullopt) << "umask " << mask;
        EXPECT_EQ(fs::status(nested).permissions(), fs::perms::owner_all);
        EXPECT_EQ(fs::status(data).permissions(), fs::perms::owner_all);
        EXPECT_EQ(privateDirectoryProblem(nested.string()), std::nullopt);
    }
}

// A refusal names the folder and says what to change.
TEST_F(PrivateDirectoryTest, RefusalNamesTheFolderAndWhatToChange) {
    makeWithMode(target(), 0707);
    const auto problem = makePrivateDirectory(target());
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(target() + " may be changed by other users"), std::string::npos)
        << *problem;
    EXPECT_NE(problem->find("chmod o-w " + target()), std::string::npos) << *problem;
}

// The parent decides whether somebody else could swap the directory after the check.
struct Parent {
    const char* name;
    mode_t mode;
    bool refused;
    // The parent's group: this user's primary group (-1), or another group.
    gid_t group = static_cast<gid_t>(-1);
};
void PrintTo(const Parent& parent, std::ostream* out) {
    *out << parent.name;
}

class ParentTest : public PrivateDirectoryTest, public ::testing::WithParamInterface<Parent> {};

TEST_P(ParentTest, AllowsNobodyElseToReplaceTheDirectory) {
    if (GetParam().group != static_cast<gid_t>(-1)) {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to hand a folder to another group";
        }
        giveToGroup(parent(), GetParam().group);
    } else if ((GetParam().mode & S_IWGRP) != 0 && !primaryGroupIsPrivate()) {
        GTEST_SKIP() << "this user's primary group is not a private one";
    }
    ASSERT_EQ(::chmod(parent().c_str(), GetParam().mode), 0);
    makeWithMode(target(), 0700);
    EXPECT_EQ(privateDirectoryProblem(target()).has_value(), GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(
    , ParentTest,
    ::testing::Values(Parent{"Private", 0700, false}, Parent{"StickyAndOpenAsTmp", 01777, false},
                      Parent{"OpenWithoutStickyBit", 0777, true},
                      // ~/.local/share under umask 002.
                      Parent{"WritableByOwnPrivateGroup", 0775, false},
                      Parent{"WritableByAnotherGroup", 0775, true, kForeignGroup}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/desktop/private_directory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Becomes both owner and group of the folder in the AnotherUsers row. That row runs only as root,
// so an id other than 0 is enough to make the folder foreign.
constexpr uid_t kNobody = 65534;

// A fresh parent folder, private to this user, removed afterwards.
class PrivateDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the X's in this very string, so the string must be
        // writable and is copied to parent_ only after the call. The folder it makes has mode
        // 0700.
        std::string pattern = (fs::temp_directory_path() / "qoru-private-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        parent_ = pattern;
    }
    void TearDown() override { fs::remove_all(parent_); }

    [[nodiscard]] const fs::path& parent() const { return parent_; }
    // Only a path: nothing stands there until a test or a row's make puts it there.
    [[nodiscard]] std::string target() const { return (parent_ / "lock-place").string(); }

private:
    fs::path parent_;
};

// What may already stand in the directory's place, and whether it is refused.
struct Existing {
    const char* name;
    // A plain function pointer, so the rows' lambdas can't capture; they get both paths as
    // arguments instead. parent is for what must lie beside the target, such as a link's
    // destination.
    void (*make)(const fs::path& target, const fs::path& parent);
    bool refused;
    bool needsRoot = false;
};
void PrintTo(const Existing& existing, std::ostream* out) {
    *out << existing.name;
}

// mkdir alone is not enough: under a umask of 022 it would turn 0770 into 0750, and the
// GroupWritable row would no longer be writable by the group.
void makeWithMode(const fs::path& target, mode_t mode) {
    ASSERT_EQ(::mkdir(target.c_str(), mode), 0);
    ASSERT_EQ(::chmod(target.c_str(), mode), 0); // past the umask
}

// The parameter comes in through WithParamInterface because PrivateDirectoryTest must stay a plain
// fixture, used by a TEST_F below as well.
class ExistingDirectoryTest : public PrivateDirectoryTest,
                              public ::testing::WithParamInterface<Existing> {};

TEST_P(ExistingDirectoryTest, IsTakenOnlyWhenPrivateAndLeftAsItWas) {
    if (GetParam().needsRoot && ::geteuid() != 0) {
        GTEST_SKIP() << "needs root to hand a folder to another user";
    }
    GetParam().make(target(), parent());
    // symlink_status doesn't follow a link, so a link that was replaced by a real directory would
    // show up as a changed type.
    const auto before = fs::symlink_status(target());

    // A braced list is evaluated from left to right, so the check runs before the call that may
    // make the directory, and both have run before the loop begins. Both must give the same
    // verdict on something that already exists.
    for (const auto& problem :
         {privateDirectoryProblem(target()), makePrivateDirectory(target())}) {
        EXPECT_EQ(problem.has_value(), GetParam().refused) << problem.value_or("accepted");
        if (problem) {
            EXPECT_NE(problem->find(target()), std::string::npos) << *problem;
        }
    }
    // An accepted folder isn't tightened either: ReadableByOthers starts as 0755 and must still be
    // 0755 here.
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
        Existing{"GroupWritable", [](const fs::path& t, const fs::path&) { makeWithMode(t, 0770); },
                 true},
        Existing{"OtherWritable", [](const fs::path& t, const fs::path&) { makeWithMode(t, 0703); },
                 true},
        Existing{"SymlinkToAPrivateDirectory",
                 [](const fs::path& t, const fs::path& p) {
                     // The destination is itself a private directory of this user, so only the
                     // link can be the reason for the refusal.
                     makeWithMode(p / "elsewhere", 0700);
                     fs::create_directory_symlink(p / "elsewhere", t);
                 },
                 true},
        Existing{"File",
                 [](const fs::path& t, const fs::path&) {
                     // Makes an empty regular file. Its mode gives nothing to group or others,
                     // which leaves its type as the reason for the refusal.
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

TEST_F(PrivateDirectoryTest, MissingIsMadeWithMode0700WithItsParents) {
    const fs::path nested = parent() / "data" / "qoru-authenticator";
    // A missing directory is a problem to the check, though makePrivateDirectory accepts it and
    // makes it. Neither "data" nor the folder in it exists yet.
    EXPECT_TRUE(privateDirectoryProblem(nested.string()).has_value());

    // The trailing slash is given only here: the path with it must lead to the same directory that
    // the next two lines look at without it.
    EXPECT_EQ(makePrivateDirectory(nested.string() + "/"), std::nullopt);
    EXPECT_EQ(fs::status(nested).permissions(), fs::perms::owner_all);
    EXPECT_EQ(privateDirectoryProblem(nested.string()), std::nullopt);
}

// The parent decides whether somebody else could swap the directory after the check.
struct Parent {
    const char* name;
    mode_t mode;
    bool refused;
};
void PrintTo(const Parent& parent, std::ostream* out) {
    *out << parent.name;
}

class ParentTest : public PrivateDirectoryTest, public ::testing::WithParamInterface<Parent> {};

TEST_P(ParentTest, AllowsNobodyElseToReplaceTheDirectory) {
    // mkdtemp left the parent at 0700, so each row sets its own mode. The target is always made
    // 0700, so the verdict depends on the parent alone.
    ASSERT_EQ(::chmod(parent().c_str(), GetParam().mode), 0);
    makeWithMode(target(), 0700);
    EXPECT_EQ(privateDirectoryProblem(target()).has_value(), GetParam().refused);
}

// 01777 and 0777 give the same write access. With the sticky bit, though, only the owner of an
// entry or of the folder, or root, may rename or remove the entry, so the first is accepted and
// the second refused.
INSTANTIATE_TEST_SUITE_P(, ParentTest,
                         ::testing::Values(Parent{"Private", 0700, false},
                                           Parent{"StickyAndOpenAsTmp", 01777, false},
                                           Parent{"OpenWithoutStickyBit", 0777, true},
                                           Parent{"GroupWritable", 0770, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

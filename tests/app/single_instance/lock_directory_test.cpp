// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Where the lock goes on Linux: a private folder of the program's own in the home, made if
// missing, whatever the runtime directory and the data folder in the environment say; never
// a place others can write.
#include "app/single_instance/single_instance.h"
#include "tests/app/single_instance/scoped_environment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

using Outcome = SingleInstance::Outcome;

// A home of its own, with the places the environment names restored afterwards.
class LockDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(home()));
        qputenv("HOME", QFile::encodeName(home()));
    }

    [[nodiscard]] QString home() const { return scratch_.filePath(QStringLiteral("home")); }
    [[nodiscard]] QString scratch(const QString& name) const { return scratch_.filePath(name); }
    [[nodiscard]] QString folder() const {
        return QDir(home()).filePath(QStringLiteral(".local/share/qoru-authenticator"));
    }

private:
    ScopedEnvironment environment_{"HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "TMPDIR"};
    QTemporaryDir scratch_;
};

// What a start's environment may say about the runtime directory and the data folder: a
// desktop session, su, ssh without a session, cron.
struct Environment {
    const char* name;
    const char* runtime; // a folder under the scratch folder, made private; null: unset
    const char* data;    // likewise, made open; null: unset
};
void PrintTo(const Environment& environment, std::ostream* out) {
    *out << environment.name;
}

class LockDirectoryEnvironmentTest : public LockDirectoryTest,
                                     public ::testing::WithParamInterface<Environment> {};

TEST_P(LockDirectoryEnvironmentTest, IsThePrivateFolderInTheHome) {
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_DATA_HOME");
    if (GetParam().runtime != nullptr) {
        const QString runtime = scratch(QString::fromLatin1(GetParam().runtime));
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_TRUE(QFile::setPermissions(
            runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    if (GetParam().data != nullptr) {
        const QString data = scratch(QString::fromLatin1(GetParam().data));
        ASSERT_TRUE(QDir().mkpath(data));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    }

    Problem problem;
    EXPECT_EQ(SingleInstance::defaultDirectory(problem).toStdString(), folder().toStdString());
    EXPECT_FALSE(problem) << *problem;
    const QFileInfo info(folder());
    EXPECT_EQ(info.ownerId(), ::geteuid());
    EXPECT_EQ(info.permissions() &
                  ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                    QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::Permissions{});
    // And a start takes the lock there.
    SingleInstance instance;
    EXPECT_EQ(instance.start(), Outcome::Primary) << instance.problem().value_or("");
    EXPECT_TRUE(QFileInfo::exists(
        QDir(folder()).filePath(SingleInstance::defaultBaseName() + QStringLiteral(".lock"))));
}

INSTANTIATE_TEST_SUITE_P(
    , LockDirectoryEnvironmentTest,
    ::testing::Values(Environment{"DesktopSession", "runtime", nullptr},
                      Environment{"NoRuntimeDirectory", nullptr, nullptr},
                      Environment{"AnotherRuntimeDirectory", "other-runtime", nullptr},
                      Environment{"AnotherDataFolder", "runtime", "other-data"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LockDirectoryTest, AnOpenFolderInTheHomeIsRefused) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_TRUE(QFile::setPermissions(
        folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::WriteOther | QFileDevice::ExeOther));
    Problem problem;
    EXPECT_TRUE(SingleInstance::defaultDirectory(problem).isEmpty());
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(folder().toStdString()), std::string::npos) << *problem;

    SingleInstance instance;
    EXPECT_EQ(instance.start(), Outcome::CannotCheck);
    ASSERT_TRUE(instance.problem());
    EXPECT_NE(instance.problem()->find(folder().toStdString()), std::string::npos)
        << *instance.problem();
}

TEST_F(LockDirectoryTest, AFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to hand a directory to another user";
    }
    ASSERT_TRUE(QDir().mkpath(folder()));
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(folder()).constData(), kNobody, kNobody), 0);
    Problem problem;
    EXPECT_TRUE(SingleInstance::defaultDirectory(problem).isEmpty());
    EXPECT_TRUE(problem);
}

} // namespace

// Where the lock goes on Linux: the runtime directory when it is private, else a private
// folder of the program's own in the home, made if missing; never a place others can write.
#include "app/desktop/single_instance.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

using Outcome = SingleInstance::Outcome;

// The places the lock may go, as the environment names them, restored afterwards.
class RuntimeDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        }
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("data"))));
    }
    void TearDown() override {
        for (const auto& [name, wasSet, value] : saved_) {
            if (wasSet) {
                qputenv(name, value);
            } else {
                qunsetenv(name);
            }
        }
    }
    static void point(const QString& path) { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path)); }

    // No XDG_RUNTIME_DIR, and a temporary folder where Qt's stand-in for it is a file.
    void leaveNoRuntimeDirectory() {
        qunsetenv("XDG_RUNTIME_DIR");
        const QString tmp = home_.filePath(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkpath(tmp));
        qputenv("TMPDIR", QFile::encodeName(tmp));
        QFile standIn(QDir(tmp).filePath(QStringLiteral("runtime-%1").arg(userName())));
        ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
    }

    [[nodiscard]] QString fallback() const {
        return home_.filePath(QStringLiteral("data/qoru-authenticator"));
    }

private:
    // The name Qt gives its stand-in: the user's login name.
    static QString userName() {
        const passwd* entry = ::getpwuid(::geteuid());
        return entry != nullptr ? QString::fromLocal8Bit(entry->pw_name) : QString();
    }

    struct Saved {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    static constexpr std::array kVariables{"XDG_RUNTIME_DIR", "XDG_DATA_HOME", "TMPDIR"};
    std::vector<Saved> saved_;
    QTemporaryDir home_;
};

TEST_F(RuntimeDirectoryTest, OwnPrivateDirectoryIsUsed) {
    const QTemporaryDir own;
    point(own.path());
    EXPECT_EQ(QFileInfo(SingleInstance::defaultDirectory()).canonicalFilePath().toStdString(),
              QFileInfo(own.path()).canonicalFilePath().toStdString());
}

TEST_F(RuntimeDirectoryTest, DirectoryOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to hand a directory to another user";
    }
    const QTemporaryDir foreign;
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(foreign.path()).constData(), kNobody, kNobody), 0);
    point(foreign.path());

    // Refused outright, or replaced by a directory of our own.
    const QString chosen = SingleInstance::defaultDirectory();
    EXPECT_NE(chosen.toStdString(), foreign.path().toStdString());
    if (!chosen.isEmpty()) {
        const QFileInfo info(chosen);
        EXPECT_EQ(info.ownerId(), ::geteuid());
        EXPECT_EQ(info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther),
                  QFileDevice::Permissions{});
    }
}

TEST_F(RuntimeDirectoryTest, WithoutOneAPrivateFolderInTheHomeIsMadeAndUsed) {
    leaveNoRuntimeDirectory();
    EXPECT_EQ(SingleInstance::defaultDirectory().toStdString(), fallback().toStdString());
    const QFileInfo info(fallback());
    EXPECT_EQ(info.ownerId(), ::geteuid());
    EXPECT_EQ(info.permissions() &
                  ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                    QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::Permissions{});

    // And a start takes the lock there.
    SingleInstance instance;
    EXPECT_EQ(instance.start(), Outcome::Primary) << instance.errorString().toStdString();
}

TEST_F(RuntimeDirectoryTest, WithoutOneAnOpenFolderInTheHomeIsRefused) {
    leaveNoRuntimeDirectory();
    ASSERT_TRUE(QDir().mkpath(fallback()));
    ASSERT_TRUE(QFile::setPermissions(
        fallback(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::WriteOther | QFileDevice::ExeOther));
    EXPECT_TRUE(SingleInstance::defaultDirectory().isEmpty());

    SingleInstance instance;
    EXPECT_EQ(startOrHandOver(instance), EXIT_FAILURE);
}

} // namespace

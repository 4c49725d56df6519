// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Each case runs the store in a child process of its own, whose environment
// points at a session without a Secret Service: GLib keeps one session bus
// connection per process, so cases cannot share one.

#include "accounts/secure_store.h"
#include "command_output.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A default pid of 0 means no daemon is known; startBareBus fills both fields from what the daemon
// prints.
struct Bus {
    std::string address;
    pid_t pid = 0;
};

// A session bus that starts nothing on demand, so no Secret Service can appear.
Bus startBareBus(const fs::path& directory) {
    const auto config = directory / "bus.conf";
    // The temporary stream is flushed and closed at the end of this statement, so the whole file
    // is on disk before dbus-daemon reads it. It names no service directory, which is why nothing
    // can be started on demand.
    std::ofstream(config) << "<busconfig><type>session</type><listen>unix:dir="
                          << directory.string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                             "</busconfig>\n";
    // With --fork the command returns while the daemon runs on in the background. The
    // configuration gives only a directory for the socket, so the real address has to come from
    // the output: address first, then pid, the order in which they are extracted below.
    const auto started = runCommand("dbus-daemon --fork --print-address=1 --print-pid=1 "
                                    "--config-file='" +
                                    config.string() + "'");
    Bus bus;
    std::istringstream lines(started.text);
    lines >> bus.address >> bus.pid;
    if (started.exitStatus != 0 || bus.pid <= 0) {
        throw std::runtime_error("cannot start dbus-daemon");
    }
    return bus;
}

fs::path makeTemporaryDirectory() {
    std::string pattern = (fs::temp_directory_path() / "qoru-nobus.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so afterwards the string holds the path of the new
    // directory.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    return pattern;
}

// Line written by the child for one store operation.
void report(int fd, const std::string& operation, const std::function<void()>& call) {
    // The outcome crosses the process boundary as text, for example "read: NoService (cannot read
    // ...)", which expectNoService searches for.
    std::string line = operation + ": ";
    try {
        call();
        line += "succeeded";
    } catch (const SecureStoreError& error) {
        switch (error.kind()) {
        case SecureStoreError::Kind::NoService:
            line += "NoService";
            break;
        case SecureStoreError::Kind::Locked:
            line += "Locked";
            break;
        case SecureStoreError::Kind::NoKeyring:
            line += "NoKeyring";
            break;
        case SecureStoreError::Kind::NotAllowed:
            line += "NotAllowed";
            break;
        case SecureStoreError::Kind::Refused:
            line += "Refused";
            break;
        case SecureStoreError::Kind::Busy:
            line += "Busy";
            break;
        case SecureStoreError::Kind::Other:
            line += "Other";
            break;
        }
        line += std::string(" (") + error.what() + ")";
    }
    line += "\n";
    if (write(fd, line.data(), line.size()) < 0) {
        // A non-zero status makes exitedNormally false in the parent, so a lost line is not taken
        // for a finished run.
        _exit(3);
    }
}

struct ChildResult {
    bool exitedNormally = false;
    std::string lines;
};

// Runs the body in a forked child that has never touched GLib or D-Bus.
ChildResult runInChild(const std::function<void(int fd)>& body) {
    std::array<int, 2> pipeEnds{};
    // Close-on-exec keeps the pipe out of programs the child may start; one that held the write
    // end open would keep the parent's read loop waiting.
    if (pipe2(pipeEnds.data(), O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        body(pipeEnds[1]);
        // Leaves without running exit handlers or returning into the test runner, which the fork
        // copied along with everything else.
        _exit(0);
    }
    // The parent must drop its own write end, or read would never report end of file.
    close(pipeEnds[1]);
    ChildResult result;
    std::array<char, 1024> buffer{};
    ssize_t count = 0;
    // Drains the pipe before waitpid: a child blocked on a full pipe could not exit while the
    // parent waited for it.
    while ((count = read(pipeEnds[0], buffer.data(), buffer.size())) > 0) {
        result.lines.append(buffer.data(), static_cast<std::size_t>(count));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // False if a signal ended the child or its status was not 0.
    result.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

class UnreachableSecretService : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The directory comes first, since the bus puts its configuration and socket there.
        directory = makeTemporaryDirectory();
        bareBus = startBareBus(directory);
    }
    static void TearDownTestSuite() {
        // SIGKILL, so that the bus does not delete its socket while the
        // directory is being removed.
        kill(bareBus.pid, SIGKILL);
        fs::remove_all(directory);
    }

    static ChildResult readAndWriteWith(const std::function<void()>& prepareEnvironment) {
        return runInChild([&](int fd) {
            // Runs in the child before the store exists, so the first connection already sees the
            // changed environment, and the parent's environment stays as it was.
            prepareEnvironment();
            const auto store = makeSecureStore();
            report(fd, "read", [&] { store->readValue("totp_accounts"); });
            report(fd, "write", [&] { store->writeValue("totp_accounts", "[]"); });
            report(fd, "unlock", [&] { store->requestUnlock(); });
        });
    }

    static void expectNoService(const ChildResult& result) {
        EXPECT_TRUE(result.exitedNormally) << result.lines;
        // The match stops after the start of the message, so the detail that follows may differ
        // from case to case.
        EXPECT_NE(result.lines.find("read: NoService (cannot read \"totp_accounts\""),
                  std::string::npos)
            << result.lines;
        EXPECT_NE(result.lines.find("write: NoService (cannot store \"totp_accounts\""),
                  std::string::npos)
            << result.lines;
        EXPECT_NE(result.lines.find("unlock: NoService (cannot ask the Secret Service"),
                  std::string::npos)
            << result.lines;
    }

    static inline fs::path directory;
    static inline Bus bareBus;
};

TEST_F(UnreachableSecretService, BusWithoutSecretService) {
    expectNoService(
        readAndWriteWith([] { setenv("DBUS_SESSION_BUS_ADDRESS", bareBus.address.c_str(), 1); }));
}

TEST_F(UnreachableSecretService, AddressOfMissingSocket) {
    // The directory exists but nothing creates this socket, so connecting to the bus itself fails,
    // unlike the case above, where a bus answers.
    const auto address = "unix:path=" + (directory / "no-such-socket").string();
    expectNoService(
        readAndWriteWith([&] { setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1); }));
}

TEST_F(UnreachableSecretService, NoBusAddressAndNoDisplay) {
    const auto runtime = directory / "empty-runtime";
    fs::create_directories(runtime);
    expectNoService(readAndWriteWith([&] {
        // Without an address GLib looks for a socket named bus in XDG_RUNTIME_DIR, then tries an
        // autolaunch that needs DISPLAY. The empty directory and the unset variable close both
        // ways to the real session.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("DISPLAY");
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }));
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Kills a process that is saving through the program's storage, with SIGKILL, at random
// moments, many times; the stored list must always be a whole list, the old or the new.

#include "accounts/account_list.h"
#include "accounts/secure_store.h"
#include "crash_lists.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Each round starts a new writer and kills it once, after a delay drawn evenly from 0 to 300 ms,
// both ends included.
constexpr int kRounds = 40;
constexpr int kLongestDelayMs = 300;
const std::string kKey(kAccountsKey);

// The crash writer as a child process whose standard output the test reads.
class WriterProcess {
public:
    WriterProcess() {
        std::array<int, 2> fds{};
        // O_CLOEXEC closes both pipe ends in the child at exec. The copy that adddup2 puts on
        // standard output does not carry the flag, so it is the one way the writer can reach the
        // pipe.
        if (pipe2(fds.data(), O_CLOEXEC) != 0) {
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        }
        output_ = fds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::string path = QORU_CRASH_WRITER;
        std::array<char*, 2> argv{path.data(), nullptr};
        const int error = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its write end: while it stayed open, the pipe would never report
        // its end, and the draining in killAndReap would finish only by running out its timeout.
        close(fds[1]);
        if (error != 0) {
            // A constructor that throws gets no destructor call, so the read end is closed here.
            close(output_);
            throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(error));
        }
    }

    ~WriterProcess() {
        if (pid_ > 0) {
            killAndReap();
        }
        close(output_);
    }

    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;
    WriterProcess(WriterProcess&&) = delete;
    WriterProcess& operator=(WriterProcess&&) = delete;

    // Reads what the writer prints until `done` holds, the writer ends, or time runs out.
    bool readUntil(const std::function<bool(const std::string&)>& done, Clock::time_point until) {
        // The test sees all the text gathered so far, so a word split over two reads is still
        // found.
        while (!done(text_)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left <= 0ms || !readSome(static_cast<int>(left.count()))) {
                return done(text_);
            }
        }
        return true;
    }

    // Returns the wait status.
    int killAndReap() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        // Marks the child as reaped, so the destructor does not signal it again; its ID may by
        // then belong to another process.
        pid_ = -1;
        // What the writer printed before it died is still in the pipe. It is read to the end,
        // since the last "saved" or "saving" line sets the bounds the test checks.
        while (readSome(1000)) {
        }
        return status;
    }

    [[nodiscard]] const std::string& text() const { return text_; }

private:
    bool readSome(int timeoutMs) {
        pollfd ready{.fd = output_, .events = POLLIN, .revents = 0};
        if (poll(&ready, 1, timeoutMs) <= 0) {
            return false;
        }
        std::array<char, 4096> buffer{};
        const ssize_t count = read(output_, buffer.data(), buffer.size());
        // At the end of the pipe poll reports it ready and read returns 0, which ends the callers'
        // loops without waiting.
        if (count <= 0) {
            return false;
        }
        text_.append(buffer.data(), static_cast<std::size_t>(count));
        return true;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    std::string text_;
};

// The highest generation the writer printed after the word.
long lastGeneration(const std::string& text, const std::string& word) {
    std::istringstream lines(text);
    long highest = -1;
    std::string said;
    long generation = 0;
    // Reads pairs of a word and a number and stops at the first that does not fit. From "saving 3
    // saved 3 saving 4", "saved" gives 3 and "saving" gives 4; a word that never came gives -1.
    while (lines >> said >> generation) {
        if (said == word) {
            highest = std::max(highest, generation);
        }
    }
    return highest;
}

// A seed given in the environment repeats the same sequence of delays, though not the exact moment
// each kill lands.
unsigned seed() {
    if (const char* given = std::getenv("QORU_CRASH_SEED")) {
        return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    }
    return std::random_device{}();
}

TEST(CrashSafety, KillingASaveLeavesTheOldOrTheNewListNeverAPartOrNothing) {
    const unsigned randomSeed = seed();
    std::cout << "QORU_CRASH_SEED=" << randomSeed << '\n';
    std::mt19937 random(randomSeed);
    std::uniform_int_distribution<int> delayMs(0, kLongestDelayMs);

    long stored = 0;
    // Generation 0 is stored first, so a kill before any save completes still has an old list to
    // find.
    makeSecureStore()->writeValue(kKey, encodeAccountList(crashList(stored)));

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        WriterProcess writer;
        // The delay counts from the first "saving", so the time the writer takes to start does not
        // use it up.
        const bool saving = writer.readUntil(
            [](const std::string& text) { return text.find("saving") != std::string::npos; },
            Clock::now() + 60s);
        ASSERT_TRUE(saving) << "the writer never started saving: " << writer.text();
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        const int status = writer.killAndReap();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own: " << writer.text();

        const auto value = makeSecureStore()->readValue(kKey);
        ASSERT_TRUE(value.has_value()) << "the stored list is gone";
        std::vector<TotpAccount> list;
        ASSERT_NO_THROW(list = decodeAccountList(*value));
        const auto generation = crashGeneration(list);
        ASSERT_TRUE(generation.has_value()) << "the stored list is not one that was saved";

        // Every confirmed save is there; at most the save under way when killed is newer.
        const long oldest = std::max(stored, lastGeneration(writer.text(), "saved"));
        // With 7 stored and "saving 8", "saved 8", "saving 9" printed, 8 and 9 both pass. With no
        // "saved" line, the -1 gives way to 7.
        const long newest = std::max(stored, lastGeneration(writer.text(), "saving"));
        EXPECT_GE(*generation, oldest);
        EXPECT_LE(*generation, newest);
        stored = *generation;
    }
    // If every kill came too early, each round would pass with generation 0 and prove little.
    EXPECT_GT(stored, 0) << "no save ever finished";
}

} // namespace

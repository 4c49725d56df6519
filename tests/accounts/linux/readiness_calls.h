// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// Counts the calls of a readiness watch (watchStoreReadiness), which come on the watch's
// own thread, and waits for them with bounds, never for a fixed time as the check.
class ReadinessCalls {
public:
    // The callback to hand to watchStoreReadiness; it must not outlive this object.
    std::function<void()> counter() {
        return [this] {
            {
                const std::scoped_lock lock(mutex_);
                ++count_;
            }
            changed_.notify_all();
        };
    }

    int count() {
        const std::scoped_lock lock(mutex_);
        return count_;
    }

    // Whether the count passes `seen` within 10 s.
    bool waitForMoreThan(int seen) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return count_ > seen; });
    }

    // Waits until a second passes without a call (10 s at most), and returns the count
    // then; a watch that keeps calling comes back after the 10 s with a large count.
    int waitForQuiet() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::unique_lock lock(mutex_);
        for (;;) {
            const int seen = count_;
            const bool called =
                changed_.wait_for(lock, std::chrono::seconds(1), [&] { return count_ != seen; });
            if (!called || std::chrono::steady_clock::now() > deadline) {
                return count_;
            }
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

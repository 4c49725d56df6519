// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "accounts/secure_store.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Runs the secure store's blocking calls on one worker thread, one job at a time in the
// order they were posted, and hands each job's result back to the thread of a context
// object (the UI thread).
//
// The store itself is made on the worker, on first use, by the factory; when making it
// fails, the job's call to the store throws that error and the next job tries again.
//
// The queue also owns the store's readiness watch (watchStoreReadiness): it is made once,
// on the worker before the first job runs, so that no moment after the first call to the
// store goes unwatched, and each of its calls is handed to the context's thread. It is
// destroyed first when the queue finishes, before the jobs still queued get their time,
// and its calls are no longer handed on from then.
//
// A call that never returns (an unlock prompt nobody answers) holds up later jobs but never
// the UI thread. At the end (finish(), or destruction), jobs already posted (saves made
// just before the window closed) get a bounded time to finish; past that the worker is
// abandoned: it keeps only state it shares with nobody else, drops the jobs it had not
// started and delivers nothing.
class StoreQueue {
public:
    using StoreFactory = std::function<std::unique_ptr<SecureStore>()>;
    // Makes the readiness watch, which calls its argument on a thread of its own.
    using WatchFactory =
        std::function<std::unique_ptr<StoreReadinessWatch>(std::function<void()> mayBeReady)>;
    // Runs on the UI thread with the job's result.
    using Delivery = std::function<void()>;
    // Runs on the worker; returns what to run on the UI thread afterwards.
    using Job = std::function<Delivery(SecureStore& store)>;

    // The readiness watch and what to run on the context's thread each time it calls. An
    // empty factory: no watch.
    struct Readiness {
        WatchFactory watch;
        Delivery mayBeReady;
    };

    static constexpr std::chrono::milliseconds kDefaultExitWait{3000};

    // Deliveries go to `context`'s thread; `context` must outlive the queue.
    explicit StoreQueue(QObject* context, StoreFactory factory = makeSecureStore,
                        std::chrono::milliseconds exitWait = kDefaultExitWait,
                        Readiness readiness = {});
    ~StoreQueue();

    StoreQueue(const StoreQueue&) = delete;
    StoreQueue& operator=(const StoreQueue&) = delete;
    StoreQueue(StoreQueue&&) = delete;
    StoreQueue& operator=(StoreQueue&&) = delete;

    // Queues the job behind every job posted before it. Exceptions that escape the job
    // are reported on standard error and deliver nothing. After finish(), nothing runs.
    void post(Job job);

    // Ends the queue: the watch goes, then the jobs already posted get the exit wait to
    // finish, and nothing is delivered from then on. Whether every job ran to its end
    // (false: the worker was abandoned, and the jobs it had not started were dropped).
    // Later calls return the first one's answer.
    bool finish();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::chrono::milliseconds exitWait_;
    std::optional<bool> finished_;
};

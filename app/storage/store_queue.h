// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "accounts/secure_store.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

// Runs the secure store's blocking calls on one worker thread, one job at a time in the
// order they were posted, and hands each job's result back to the thread of a context
// object (the UI thread).
//
// The store itself is made on the worker, on first use, by the factory; when making it
// fails, the job's call to the store throws that error and the next job tries again.
//
// A call that never returns (an unlock prompt nobody answers) holds up later jobs but never
// the UI thread. At destruction, jobs already posted (saves made just before the window
// closed) get a bounded time to finish; past that the worker is abandoned: it keeps only
// state it shares with nobody else, drops the jobs it had not started and delivers nothing.
class StoreQueue {
public:
    using StoreFactory = std::function<std::unique_ptr<SecureStore>()>;
    // Runs on the UI thread with the job's result.
    using Delivery = std::function<void()>;
    // Runs on the worker; returns what to run on the UI thread afterwards.
    using Job = std::function<Delivery(SecureStore& store)>;

    static constexpr std::chrono::milliseconds kDefaultExitWait{3000};

    // Deliveries go to `context`'s thread; `context` must outlive the queue.
    explicit StoreQueue(QObject* context, StoreFactory factory = makeSecureStore,
                        std::chrono::milliseconds exitWait = kDefaultExitWait);
    ~StoreQueue();

    StoreQueue(const StoreQueue&) = delete;
    StoreQueue& operator=(const StoreQueue&) = delete;
    StoreQueue(StoreQueue&&) = delete;
    StoreQueue& operator=(StoreQueue&&) = delete;

    // Queues the job behind every job posted before it. Exceptions that escape the job
    // are reported on standard error and deliver nothing.
    void post(Job job);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::chrono::milliseconds exitWait_;
};

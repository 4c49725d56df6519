// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/storage/store_queue.h"

#include <QMetaObject>
#include <QtGlobal>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Makes the real store on first use, on the worker, and again after making it failed,
// so that a keyring started after the program is still found.
class LazyStore final : public SecureStore {
public:
    explicit LazyStore(StoreQueue::StoreFactory factory)
        : factory_(std::move(factory)) {}

    std::optional<otp::SecureString> readValue(const std::string& key) override {
        return store().readValue(key);
    }
    void writeValue(const std::string& key, std::string_view value) override {
        store().writeValue(key, value);
    }
    std::vector<otp::SecureString> otherValues(const std::string& key) override {
        return store().otherValues(key);
    }
    std::optional<std::string> keepUnreadable() override { return store().keepUnreadable(); }

private:
    SecureStore& store() {
        if (!store_) {
            store_ = factory_();
            if (!store_) {
                throw SecureStoreError(SecureStoreError::Kind::NoService,
                                       "no secure store is available");
            }
        }
        return *store_;
    }

    StoreQueue::StoreFactory factory_;
    std::unique_ptr<SecureStore> store_;
};

} // namespace

struct StoreQueue::Shared {
    std::mutex mutex;
    std::condition_variable jobPosted;
    std::condition_variable drained;
    std::deque<Job> jobs;
    bool busy = false;      // a job is running
    bool closing = false;   // finish what is queued, then stop
    bool abandoned = false; // the owner is gone: deliver nothing, run nothing more
    QObject* context = nullptr;
    std::thread worker;

    void run(StoreFactory factory);
};

void StoreQueue::Shared::run(StoreFactory factory) {
    LazyStore store(std::move(factory));
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            jobPosted.wait(lock, [this] { return !jobs.empty() || closing; });
            if (jobs.empty() || abandoned) {
                return;
            }
            job = std::move(jobs.front());
            jobs.pop_front();
            busy = true;
        }

        Delivery delivery;
        try {
            delivery = job(store);
        } catch (const std::exception& error) {
            qWarning("Secure store job failed: %s", error.what());
        } catch (...) {
            qWarning("Secure store job failed with an unknown error");
        }

        std::lock_guard lock(mutex);
        busy = false;
        // Posting under the lock: the owner cannot be tearing down the context meanwhile.
        if (delivery && !abandoned) {
            // Qt owns the queued call and frees it once run or dropped.
            // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
            QMetaObject::invokeMethod(context, std::move(delivery), Qt::QueuedConnection);
        }
        if (jobs.empty()) {
            drained.notify_all();
        }
    }
}

StoreQueue::StoreQueue(QObject* context, StoreFactory factory, std::chrono::milliseconds exitWait)
    : shared_(std::make_shared<Shared>())
    , exitWait_(exitWait) {
    shared_->context = context;
    // The worker holds its own reference, so abandoning it at exit stays memory-safe.
    shared_->worker = std::thread([shared = shared_, factory = std::move(factory)]() mutable {
        shared->run(std::move(factory));
    });
}

StoreQueue::~StoreQueue() {
    std::unique_lock lock(shared_->mutex);
    shared_->closing = true;
    shared_->jobPosted.notify_all();
    const bool finished = shared_->drained.wait_for(
        lock, exitWait_, [this] { return shared_->jobs.empty() && !shared_->busy; });
    if (finished) {
        lock.unlock();
        shared_->worker.join();
        return;
    }
    const auto dropped = shared_->jobs.size();
    shared_->jobs.clear();
    shared_->abandoned = true;
    lock.unlock();
    qWarning("Secure store did not answer before exit: %zu waiting job(s) dropped, the last "
             "changes may not be saved",
             dropped);
    shared_->worker.detach();
}

void StoreQueue::post(Job job) {
    std::lock_guard lock(shared_->mutex);
    shared_->jobs.push_back(std::move(job));
    shared_->jobPosted.notify_one();
}

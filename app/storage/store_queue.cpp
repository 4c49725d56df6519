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
    void requestUnlock() override { store().requestUnlock(); }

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
    bool closing = false;   // finish what is queued, deliver nothing more, then stop
    bool abandoned = false; // the owner is gone: deliver nothing, run nothing more
    bool unwatched = false; // the watch is gone, or never to be kept
    QObject* context = nullptr;
    Delivery mayBeReady;
    std::unique_ptr<StoreReadinessWatch> watch;
    std::thread worker;

    void run(StoreFactory factory, const WatchFactory& makeWatch,
             const std::weak_ptr<Shared>& self);
    void startWatch(const WatchFactory& makeWatch, const std::weak_ptr<Shared>& self);
    // On the watch's thread: hands its call on to the context's thread.
    void handOnReadiness();
};

void StoreQueue::Shared::handOnReadiness() {
    std::lock_guard lock(mutex);
    if (!closing && mayBeReady) {
        // Qt owns the queued call and frees it once run or dropped.
        Delivery call = mayBeReady;
        // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
        QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
    }
}

void StoreQueue::Shared::startWatch(const WatchFactory& makeWatch,
                                    const std::weak_ptr<Shared>& self) {
    std::unique_ptr<StoreReadinessWatch> made;
    try {
        // Qt owns each queued call that handOnReadiness() makes, and frees it once run or
        // dropped.
        // NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
        made = makeWatch([self] {
            if (const auto shared = self.lock()) {
                shared->handOnReadiness();
            }
        });
        // NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)
    } catch (const std::exception& error) {
        qWarning("The secure store is not watched: %s; what waits is tried again on a "
                 "schedule",
                 error.what());
    }
    std::unique_lock lock(mutex);
    if (!unwatched) {
        watch = std::move(made);
        return;
    }
    lock.unlock();
    made.reset(); // the queue finished meanwhile: the watch goes at once
}

void StoreQueue::Shared::run(StoreFactory factory, const WatchFactory& makeWatch,
                             const std::weak_ptr<Shared>& self) {
    LazyStore store(std::move(factory));
    // Before the first job: a change of the store's readiness after its first call is seen.
    if (makeWatch) {
        startWatch(makeWatch, self);
    }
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
        if (delivery && !closing && !abandoned) {
            // Qt owns the queued call and frees it once run or dropped.
            // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
            QMetaObject::invokeMethod(context, std::move(delivery), Qt::QueuedConnection);
        }
        if (jobs.empty()) {
            drained.notify_all();
        }
    }
}

StoreQueue::StoreQueue(QObject* context, StoreFactory factory, std::chrono::milliseconds exitWait,
                       Readiness readiness)
    : shared_(std::make_shared<Shared>())
    , exitWait_(exitWait) {
    shared_->context = context;
    shared_->mayBeReady = std::move(readiness.mayBeReady);
    // The worker holds its own reference, so abandoning it at exit stays memory-safe. The
    // watch's calls hold none: once the queue and the worker are gone, they find nothing.
    shared_->worker = std::thread([shared = shared_, factory = std::move(factory),
                                   makeWatch = std::move(readiness.watch)]() mutable {
        shared->run(std::move(factory), makeWatch, shared);
    });
}

StoreQueue::~StoreQueue() {
    finish();
}

bool StoreQueue::finish() {
    if (finished_) {
        return *finished_;
    }
    std::unique_ptr<StoreReadinessWatch> watch;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->unwatched = true;
        watch = std::move(shared_->watch);
    }
    // Outside the lock: the watch may wait for a call under way, which takes it. Before
    // the worker may end: the watch goes before the store.
    watch.reset();

    std::unique_lock lock(shared_->mutex);
    shared_->closing = true;
    shared_->jobPosted.notify_all();
    const bool done = shared_->drained.wait_for(
        lock, exitWait_, [this] { return shared_->jobs.empty() && !shared_->busy; });
    finished_ = done;
    if (done) {
        lock.unlock();
        shared_->worker.join();
        return true;
    }
    const auto dropped = shared_->jobs.size();
    shared_->jobs.clear();
    shared_->abandoned = true;
    lock.unlock();
    qWarning("Secure store did not answer before exit: %zu waiting job(s) dropped, the last "
             "changes may not be saved",
             dropped);
    shared_->worker.detach();
    return false;
}

void StoreQueue::post(Job job) {
    std::lock_guard lock(shared_->mutex);
    if (shared_->closing) {
        return;
    }
    shared_->jobs.push_back(std::move(job));
    shared_->jobPosted.notify_one();
}

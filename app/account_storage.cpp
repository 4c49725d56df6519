/*
 * Loads and saves the account list through jobs posted to a store queue, so that the owning thread
 * does not wait for the store. A job reads or writes without touching the object and hands back a
 * delivery, which updates the state and emits the signals. proceed() is the one place that decides
 * what a waiting save does next: wait, load first, or write. It runs after each save request, each
 * finished write and each load that reached the store, so at most one load or write is under way.
 * The destructor posts a last job for a list still waiting.
 */
#include "app/account_storage.h"

#include "accounts/account_list.h"

#include <QtGlobal>
#include <exception>
#include <utility>

namespace {

using Kind = SecureStoreError::Kind;

// Logged with %s through data(), so it must stay a null-terminated literal.
constexpr std::string_view kUnreadableKey = "totp_accounts.unreadable";
// Distinct unreadable texts kept at most; past that a save fails rather than drop one.
constexpr int kMaxUnreadableCopies = 100;

struct StoreFailure {
    Kind kind;
    std::string message;
};

// Flattens an exception into plain values that can travel from the job to its delivery. Anything
// other than a SecureStoreError, such as a failure to encode the list, counts as Kind::Other.
StoreFailure failureOf(const std::exception& error) {
    if (const auto* storeError = dynamic_cast<const SecureStoreError*>(&error)) {
        return {storeError->kind(), storeError->what()};
    }
    return {Kind::Other, error.what()};
}

const char* describe(Kind kind) {
    switch (kind) {
    case Kind::NoService:
        return "no secure store is running";
    case Kind::Locked:
        return "the secure store is locked or refused access";
    case Kind::Other:
        break;
    }
    return "the secure store failed";
}

// A short sentence for the window: what is wrong, then what it means for the user.
QString storeProblem(Kind kind, const QString& consequence) {
    switch (kind) {
    case Kind::NoService:
        return "No secure store is running: " + consequence;
    case Kind::Locked:
        return "The secure store is locked: " + consequence;
    case Kind::Other:
        break;
    }
    return "The secure store failed: " + consequence;
}

const QString kCannotLoad = QStringLiteral("accounts can't be loaded or saved");
const QString kNotSaved = QStringLiteral("changes are not saved");

const QString kUnreadableProblem =
    QStringLiteral("The saved account list could not be read; it will be kept aside");
const QString kKeptAsideProblem =
    QStringLiteral("The saved account list could not be read; it was kept aside");

// Copy 1 gives "totp_accounts.unreadable" and copy 2 "totp_accounts.unreadable.2".
std::string unreadableKey(int copy) {
    std::string key(kUnreadableKey);
    if (copy > 1) {
        key += '.' + std::to_string(copy);
    }
    return key;
}

// Keeps the text under the first unreadable key that is empty or already holds it; an
// earlier copy is never overwritten. Returns the key used.
std::string keepUnreadable(SecureStore& store, const std::string& text) {
    for (int copy = 1; copy <= kMaxUnreadableCopies; ++copy) {
        std::string key = unreadableKey(copy);
        const auto existing = store.readValue(key);
        // Finding the same text makes a repeat harmless: a retry after a failed save reuses the
        // key instead of filling another. If copy 1 holds a different text and copy 2 is free, the
        // text goes under ".2".
        if (existing && *existing == text) {
            return key;
        }
        if (!existing || existing->empty()) {
            store.writeValue(key, text);
            return key;
        }
    }
    throw SecureStoreError(Kind::Other, "every key for unreadable account lists is taken");
}

} // namespace

// What a read found. failure means the store could not be read, decodeError that it was read but
// the text is no valid list. With neither set the accounts hold, and they are empty when nothing
// was stored.
struct AccountStorage::LoadResult {
    std::optional<StoreFailure> failure;
    std::optional<std::string> decodeError;
    std::string unreadableText;
    std::vector<TotpAccount> accounts;
};

// keptUnder and failure can both be set: the old text was put aside, but writing the list then
// failed.
struct AccountStorage::WriteResult {
    std::vector<quint64> tickets;
    std::optional<StoreFailure> failure;
    bool failedKeepingAside = false;
    std::optional<std::string> keptUnder;
};

std::vector<TotpAccount> mergeLoaded(std::vector<TotpAccount> stored,
                                     const std::vector<TotpAccount>& addedMeanwhile) {
    stored.insert(stored.end(), addedMeanwhile.begin(), addedMeanwhile.end());
    return stored;
}

AccountStorage::AccountStorage(StoreQueue::StoreFactory factory, std::chrono::milliseconds exitWait,
                               QObject* parent)
    : QObject(parent)
    , queue_(this, std::move(factory), exitWait) {}

// The job must be posted here, while queue_ still exists; as the last member, queue_ is destroyed
// first, before the members its deliveries use.
AccountStorage::~AccountStorage() {
    writeAtExit();
}

void AccountStorage::load() {
    if (state_ == State::NotLoaded || state_ == State::ReadFailed) {
        startLoad();
    }
}

// A newer list replaces the waiting one, but its ticket joins the others. If saves 2 and 3 arrive
// while save 1 is being written, a single write of list 3 then answers both tickets.
quint64 AccountStorage::save(std::vector<TotpAccount> wholeList) {
    const quint64 ticket = ++lastTicket_;
    pendingList_ = std::move(wholeList);
    pendingTickets_.push_back(ticket);
    proceed();
    return ticket;
}

void AccountStorage::proceed() {
    // Whatever is under way calls back when it ends, so a waiting list can simply stay in
    // pendingList_ until then.
    if (state_ == State::Loading || writing_ || !pendingList_) {
        return;
    }
    switch (state_) {
    case State::NotLoaded:
    case State::ReadFailed:
        // Never replace a list that was not read: read it first, then merge.
        startLoad();
        // The list and its tickets stay pending; onLoadFinished either writes them or answers them
        // with false.
        return;
    case State::Loaded:
    case State::Unreadable:
        startWrite();
        return;
    case State::Loading:
        return;
    }
}

AccountStorage::LoadResult AccountStorage::readStored(SecureStore& store) {
    LoadResult result;
    try {
        if (auto text = store.readValue(std::string(kAccountsKey))) {
            try {
                // Decoding has its own try block so that a bad list is told apart from a failed
                // store: the first may be replaced once its text is kept, the second must not be
                // written over.
                result.accounts = decodeAccountList(*text);
            } catch (const std::exception& error) {
                result.decodeError = error.what();
                result.unreadableText = std::move(*text);
            }
        }
    } catch (const std::exception& error) {
        result.failure = failureOf(error);
    }
    return result;
}

AccountStorage::WriteResult
AccountStorage::writeStored(SecureStore& store, const std::vector<TotpAccount>& list,
                            const std::optional<std::string>& keepAside) {
    WriteResult result;
    try {
        if (keepAside) {
            // Set before the call and cleared after it, so that an exception from keepUnreadable
            // leaves it true and the failure is reported as one of keeping aside.
            result.failedKeepingAside = true;
            result.keptUnder = keepUnreadable(store, *keepAside);
            result.failedKeepingAside = false;
        }
        store.writeValue(std::string(kAccountsKey), encodeAccountList(list));
    } catch (const std::exception& error) {
        result.failure = failureOf(error);
    }
    return result;
}

void AccountStorage::startLoad() {
    // Set before posting, so that saves asked meanwhile wait instead of starting a second load.
    state_ = State::Loading;
    // The outer lambda does the store access and uses no member; only the returned delivery
    // touches the object.
    queue_.post([this](SecureStore& store) -> StoreQueue::Delivery {
        return [this, result = readStored(store)]() mutable { onLoadFinished(std::move(result)); };
    });
}

void AccountStorage::onLoadFinished(LoadResult result) {
    if (result.failure) {
        state_ = State::ReadFailed;
        qWarning("Loading the accounts failed: reading the secure store: %s: %s",
                 describe(result.failure->kind), result.failure->message.c_str());
        setProblem(storeProblem(result.failure->kind, kCannotLoad));
        if (pendingList_) {
            qWarning("Saving the accounts skipped: the stored list could not be read, so it is "
                     "not replaced");
            pendingList_.reset();
            // The tickets are taken out of the member before the signals go out, so a slot that
            // calls save() adds to a fresh list and not to the one being walked. That save starts
            // a new load, as the state is already ReadFailed.
            answer(std::exchange(pendingTickets_, {}), false);
        }
        return;
    }
    if (result.decodeError) {
        state_ = State::Unreadable;
        unreadableText_ = std::move(result.unreadableText);
        qWarning("Loading the accounts failed: the stored list is unreadable: %s; it will be "
                 "kept under \"%s\" before the next save",
                 result.decodeError->c_str(), kUnreadableKey.data());
        setProblem(kUnreadableProblem);
        // loaded is not emitted, as there are no accounts to show. A waiting list is written at
        // once, unmerged, after the old text has been put aside.
        proceed();
        return;
    }
    state_ = State::Loaded;
    setProblem({});
    if (pendingList_) {
        // With A and B stored and C added before the load ended, the list to write becomes A, B,
        // C. The accounts are copied here because the signal below still needs them.
        pendingList_ = mergeLoaded(result.accounts, *pendingList_);
    }
    // Emitted after the state and the merge are settled, so a slot that saves its own whole list
    // replaces the merged one. If that already started a write, proceed() below does nothing.
    emit loaded(result.accounts);
    proceed();
}

void AccountStorage::startWrite() {
    writing_ = true;
    std::vector<TotpAccount> list = std::move(*pendingList_);
    // A moved-from optional still has a value; without the reset, proceed() would take the emptied
    // list for a waiting save.
    pendingList_.reset();
    // A copy, since unreadableText_ must survive until the text is known to be kept; if keeping it
    // fails, the next save tries again.
    std::optional<std::string> keepAside = unreadableText_;
    queue_.post([this, list = std::move(list), keepAside = std::move(keepAside),
                 tickets = std::exchange(pendingTickets_, {})](
                    SecureStore& store) mutable -> StoreQueue::Delivery {
        WriteResult result = writeStored(store, list, keepAside);
        result.tickets = std::move(tickets);
        return [this, result = std::move(result)]() mutable { onWriteFinished(std::move(result)); };
    });
}

void AccountStorage::writeAtExit() {
    if (!pendingList_) {
        return;
    }
    // Nothing is delivered any more, so the job reports its own failures.
    const bool storedListKnown = state_ == State::Loaded || state_ == State::Unreadable;
    // Captures values only and not this, because the object is being destroyed while the job may
    // still have to run.
    queue_.post([storedListKnown, keepAside = unreadableText_,
                 list = std::move(*pendingList_)](SecureStore& store) -> StoreQueue::Delivery {
        std::optional<std::string> unreadable = keepAside;
        std::vector<TotpAccount> merged = list;
        // A load still under way counts as unknown, because its result will no longer be
        // delivered. The job then reads the list itself, and gives up without writing if that
        // fails, so a list it has not seen is not replaced.
        if (!storedListKnown) {
            LoadResult stored = readStored(store);
            if (stored.failure) {
                qWarning("Saving the accounts at exit failed: reading the secure store: %s: %s; "
                         "the last changes were not written",
                         describe(stored.failure->kind), stored.failure->message.c_str());
                return {};
            }
            if (stored.decodeError) {
                unreadable = std::move(stored.unreadableText);
            } else {
                merged = mergeLoaded(std::move(stored.accounts), list);
            }
        }
        // An earlier write may already have put the same unreadable text aside; keepUnreadable
        // then finds it and makes no second copy.
        const WriteResult written = writeStored(store, merged, unreadable);
        if (written.failure) {
            qWarning(
                "Saving the accounts at exit failed: %s: %s; the last changes were not written",
                describe(written.failure->kind), written.failure->message.c_str());
        }
        return {};
    });
}

void AccountStorage::onWriteFinished(WriteResult result) {
    // Cleared first, so that a save made from a slot of the signals below can start its write.
    writing_ = false;
    // Handled before the failure, because the text may have been kept although the list was not
    // written. Forgetting it here spares the next save from keeping it again.
    if (result.keptUnder) {
        qWarning("The unreadable account list was kept under \"%s\"", result.keptUnder->c_str());
        unreadableText_.reset();
        keptAside_ = true;
        state_ = State::Loaded; // the old text is safe now; the list may replace it
    }
    if (result.failure) {
        if (result.failedKeepingAside) {
            qWarning("Saving the accounts failed: keeping the unreadable list aside: %s: %s; the "
                     "list was not written",
                     describe(result.failure->kind), result.failure->message.c_str());
        } else {
            qWarning("Saving the accounts failed: writing the secure store: %s: %s",
                     describe(result.failure->kind), result.failure->message.c_str());
        }
        setProblem(storeProblem(result.failure->kind, kNotSaved));
    } else {
        state_ = State::Loaded;
        // keptAside_ is not cleared again, so the notice returns after each later successful save.
        setProblem(keptAside_ ? kKeptAsideProblem : QString());
    }
    // A failed list is not queued again; the next save brings the whole list anyway.
    answer(result.tickets, !result.failure);
    proceed();
}

void AccountStorage::answer(const std::vector<quint64>& tickets, bool saved) {
    for (const quint64 ticket : tickets) {
        emit saveFinished(ticket, saved);
    }
}

void AccountStorage::setProblem(const QString& problem) {
    // Signals only a real change, so repeated failures of the same kind do not notify again.
    if (problem_ != problem) {
        problem_ = problem;
        emit problemChanged();
    }
}

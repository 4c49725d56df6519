#pragma once

#include "accounts/totp_account.h"
#include "app/store_queue.h"

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The list the screen shows once the stored list has arrived: the stored accounts first,
// then those added meanwhile, in their order. Nothing is dropped, duplicates included.
std::vector<TotpAccount> mergeLoaded(std::vector<TotpAccount> stored,
                                     const std::vector<TotpAccount>& addedMeanwhile);

// Moves the account list between the screen and the secure store without blocking the UI
// thread and without losing accounts.
//
// - load() reads the stored list once at start; loaded(stored) follows. The screen then
//   shows mergeLoaded(stored, what it holds now). It need not save that list itself: saves
//   asked before the load ended were held here, and are merged the same way and written.
// - save(wholeList) writes the whole list and returns a ticket; saveFinished(ticket, saved)
//   answers it once a write that includes that change has ended. Several waiting saves may
//   be answered by one write of the newest list.
// - When the stored text could not be read at all (no store, locked, refused), nothing is
//   written: saves answer false and the load is tried again before each later save.
// - When it was read but is not a valid list, the first later save keeps that text, as it
//   is, under "totp_accounts.unreadable" before writing the list (a later, different
//   unreadable text goes under the next free "totp_accounts.unreadable.N"); if keeping it
//   fails, the list is not written.
// - Saves still waiting when the object is destroyed (the window closed) are written then,
//   after reading and merging the stored list first when it was not read yet; the worker
//   gets a bounded time for that.
// - Every failure goes to standard error without stored text or secrets; problem() holds a
//   short sentence for the user, "" when all is well.
//
// All signals are emitted on the thread that owns this object.
class AccountStorage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    enum class State {
        NotLoaded,
        Loading,
        Loaded,     // the stored list is known; saves write it
        ReadFailed, // the store could not be read; nothing is written until a load succeeds
        Unreadable, // the stored text is not a valid list; it is kept aside before a save
    };

    explicit AccountStorage(StoreQueue::StoreFactory factory = makeSecureStore,
                            std::chrono::milliseconds exitWait = StoreQueue::kDefaultExitWait,
                            QObject* parent = nullptr);
    ~AccountStorage() override;

    AccountStorage(const AccountStorage&) = delete;
    AccountStorage& operator=(const AccountStorage&) = delete;
    AccountStorage(AccountStorage&&) = delete;
    AccountStorage& operator=(AccountStorage&&) = delete;

    // Starts reading the stored list, again after a failed read; otherwise does nothing.
    void load();
    quint64 save(std::vector<TotpAccount> wholeList);

    [[nodiscard]] State state() const { return state_; }
    [[nodiscard]] QString problem() const { return problem_; }

signals:
    void loaded(const std::vector<TotpAccount>& stored);
    void saveFinished(quint64 ticket, bool saved);
    void problemChanged();

private:
    struct LoadResult;
    struct WriteResult;

    // Run on the store's worker.
    static LoadResult readStored(SecureStore& store);
    static WriteResult writeStored(SecureStore& store, const std::vector<TotpAccount>& list,
                                   const std::optional<std::string>& keepAside);

    void startLoad();
    void startWrite();
    void writeAtExit();
    void onLoadFinished(LoadResult result);
    void onWriteFinished(WriteResult result);
    void proceed();
    void answer(const std::vector<quint64>& tickets, bool saved);
    void setProblem(const QString& problem);

    State state_ = State::NotLoaded;
    bool writing_ = false;
    quint64 lastTicket_ = 0;
    // The newest list asked to be saved and every ticket waiting for it.
    std::optional<std::vector<TotpAccount>> pendingList_;
    std::vector<quint64> pendingTickets_;
    // Set while the stored text is unreadable: what must be kept aside before a write.
    std::optional<std::string> unreadableText_;
    bool keptAside_ = false;
    QString problem_;
    StoreQueue queue_; // last: its jobs deliver into the members above
};

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "tests/app/view/screen_test_support.h"

#include "accounts/account_list.h"
#include "accounts/totp_account.h"
#include "app/screen/secret_input.h"
#include "app/screen/totp_screen_state.h"
#include "tests/app/no_secure_store.h"
#include "tests/app/storage/fault_store.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <chrono>
#include <utility>
#include <vector>

// QML calls these through the singleton instance, so they stay members.
// NOLINTBEGIN(readability-convert-member-functions-to-static)

void ScreenTestSupport::setTime(TotpScreenState* state, const QDateTime& time) const {
    // Milliseconds since the epoch count in UTC, so the time zone the QDateTime carries makes no
    // difference to the moment.
    const std::chrono::system_clock::time_point moment{
        std::chrono::milliseconds(time.toMSecsSinceEpoch())};
    // The lambda holds its own copy of the moment, as the state keeps calling it after this method
    // has returned.
    state->setClock([moment] { return moment; });
}

namespace {

// Keeps the order of the entries. A missing "name" or "secret" gives an empty string and an entry
// that is no object gives an account with both empty, so a misspelt key shows up as an empty
// field, not as an error.
std::vector<TotpAccount> accountsFrom(const QVariantList& accounts) {
    std::vector<TotpAccount> list;
    for (const QVariant& entry : accounts) {
        const QVariantMap fields = entry.toMap();
        list.push_back({fields.value(QStringLiteral("name")).toString().toStdString(),
                        fields.value(QStringLiteral("secret")).toString().toStdString()});
    }
    return list;
}

} // namespace

void ScreenTestSupport::setAccounts(TotpScreenState* state, const QVariantList& accounts) const {
    state->accounts()->setAccounts(accountsFrom(accounts));
}

void ScreenTestSupport::storeAccounts(const QVariantList& accounts) const {
    // Needs useFaultStore() first, since store_ is null until then; the same holds for the gate,
    // failWrites() and the counts below. The text goes under the key that storedList() and
    // readCount() ask for.
    store_->set(std::string(kAccountsKey), encodeAccountList(accountsFrom(accounts)));
}

void ScreenTestSupport::setSecret(SecretInput* field, const QString& secret) const {
    field->setSecretForTesting(secret);
}

bool ScreenTestSupport::acceptsInputMethod(QQuickItem* item) const {
    return item->flags().testFlag(QQuickItem::ItemAcceptsInputMethod);
}

QVariantMap ScreenTestSupport::accessibleView(QQuickItem* item) const {
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(item);
    // Without an accessible interface the map is empty, so QML reads each key as undefined.
    if (view == nullptr) {
        return {};
    }
    // The state flags are one-bit fields; bool() makes plain values of them that a QVariant can
    // hold.
    QVariantMap seen{{QStringLiteral("role"), static_cast<int>(view->role())},
                     {QStringLiteral("name"), view->text(QAccessible::Name)},
                     {QStringLiteral("description"), view->text(QAccessible::Description)},
                     {QStringLiteral("passwordEdit"), bool(view->state().passwordEdit)},
                     {QStringLiteral("focusable"), bool(view->state().focusable)},
                     {QStringLiteral("value"), view->text(QAccessible::Value)}};
    // "text" is left out for an item without a text interface, which tells it apart from an item
    // whose text is empty.
    if (QAccessibleTextInterface* text = view->textInterface()) {
        seen.insert(QStringLiteral("text"), text->text(0, text->characterCount()));
    }
    return seen;
}

// With 3 repeats and an interval of 50, the window gets a press, repeats after about 50, 100 and
// 150 ms, and the release right after the last one. The events go to the window, so the item must
// have the active focus to receive them.
void ScreenTestSupport::holdKey(QQuickItem* item, int key, int repeats, int interval) const {
    QWindow* window = item->window();
    QTest::simulateEvent(window, true, key, Qt::NoModifier, QString(), false);
    for (int repeat = 0; repeat < repeats; ++repeat) {
        // Runs the event loop while waiting, so timers and bindings react between two repeats.
        QTest::qWait(interval);
        QTest::simulateEvent(window, true, key, Qt::NoModifier, QString(), true);
    }
    QTest::simulateEvent(window, false, key, Qt::NoModifier, QString(), false);
}

void ScreenTestSupport::setClipboardText(const QString& text) const {
    QGuiApplication::clipboard()->setText(text);
}

QString ScreenTestSupport::clipboardText() const {
    return QGuiApplication::clipboard()->text();
}

void ScreenTestSupport::tick(TotpScreenState* state) const {
    state->tick();
}

QStringList ScreenTestSupport::accountNames(TotpScreenState* state) const {
    QStringList names;
    for (const TotpAccount& account : state->accounts()->accounts()) {
        names.append(QString::fromStdString(account.name));
    }
    return names;
}

void ScreenTestSupport::setUndoTime(TotpScreenState* state, int milliseconds) const {
    state->setUndoTime(std::chrono::milliseconds(milliseconds));
}

TotpScreenState* ScreenTestSupport::newScreenState(QObject* owner) const {
    StoreQueue::StoreFactory factory = noSecureStore();
    if (store_) {
        // The factory shares ownership of the control, so a state keeps its store even after
        // useFaultStore() has put another in store_.
        factory = [control = store_] { return makeFaultStore(control); };
    }
    auto* state = new TotpScreenState(std::move(factory), owner);
    // Keeps QML's garbage collector from deleting the state; its parent `owner` does that.
    QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);
    return state;
}

void ScreenTestSupport::useFaultStore() {
    // States made earlier stay on their old control, which the methods here no longer reach.
    store_ = std::make_shared<FaultStoreControl>();
}

void ScreenTestSupport::failWrites(bool fail) const {
    store_->failWrites(fail ? std::optional(SecureStoreError::Kind::Locked) : std::nullopt);
}

void ScreenTestSupport::closeGate() const {
    store_->closeGate();
}

void ScreenTestSupport::openGate() const {
    store_->openGate();
}

QVariant ScreenTestSupport::storedList() const {
    const std::optional<std::string> text = store_->value(std::string(kAccountsKey));
    // An empty stored text still gives a valid string; only a missing one gives an invalid
    // QVariant.
    return text ? QVariant(QString::fromStdString(*text)) : QVariant();
}

int ScreenTestSupport::writeCount() const {
    // Counts all recorded writes whatever their key, while readCount() counts the reads of the
    // account list alone.
    return static_cast<int>(store_->writes().size());
}

int ScreenTestSupport::readCount() const {
    return store_->reads(std::string(kAccountsKey));
}

// NOLINTEND(readability-convert-member-functions-to-static)

void registerScreenTestSupport() {
    // The engine makes one instance and owns it, so store_ carries over between tests run in the
    // same engine until useFaultStore() replaces it.
    qmlRegisterSingletonType<ScreenTestSupport>(
        "QoruTest", 1, 0, "ScreenTestSupport",
        [](QQmlEngine*, QJSEngine*) -> QObject* { return new ScreenTestSupport; });
}

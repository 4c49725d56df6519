// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <deque>
#include <memory>

class QKeyEvent;
class QWindow;

// The program's application object: QGuiApplication, which keeps the keys typed into the
// secret field (SecretInput) away from every observer of events in the process.
//
// Qt hands every event to the application's event filters before its receiver sees it.
// Among them, once a screen reader listens on the accessibility bus (the bridge enabled,
// and any event listener registered there), Qt's AT-SPI bridge forwards each key pressed
// and released in the program, with its text, its key symbol and its key code, to the
// registry's DeviceEventController (NotifyListenersSync), which passes it to every keystroke
// listener, and anything watching the bus sees it too. So a key that carries a character
// and goes to a secret field (the window's active focus item is a SecretInput) is delivered
// straight to the window and on to the field, past every filter: no filter, the bridge
// included, sees it, before or after; its shortcut check (ShortcutOverride) too. Other keys
// go the usual way, so screen readers still get the keys typed elsewhere and the keys that
// move around (Tab, Enter, Escape, arrows, Backspace); they learn what is typed into a
// secret field from the field's own text events, one "•" per character.
//
// The bridge holds the keys it forwards until the screen reader has answered (at most Qt's
// 100 ms), then sends them again. While it holds one, where the focus will be when the next
// key arrives is not known yet (a held Tab may move it into or out of the secret field): so
// later keys are kept back, in order, and delivered once the held ones have come back, or
// after kHoldLimit if the screen reader kept one for itself. Without a screen reader nothing
// is ever held.
class SecretKeysApplication : public QGuiApplication {
    Q_OBJECT

public:
    // How long later keys wait at most for a key the bridge holds.
    static constexpr std::chrono::milliseconds kHoldLimit{500};

    SecretKeysApplication(int& argc, char** argv);
    ~SecretKeysApplication() override;
    Q_DISABLE_COPY_MOVE(SecretKeysApplication)

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HeldKey {
        QPointer<QWindow> window;
        std::unique_ptr<QKeyEvent> event;
    };

    bool deliverFromSystem(QWindow* window, QKeyEvent* event);
    bool deliverPastFilters(QObject* receiver, QEvent* event);
    void releaseHeldKeys();
    [[nodiscard]] bool waitingForHeldKeys() const { return awaited_ > 0 || !held_.empty(); }

    // Keys sent on into the usual delivery that a filter kept, not yet sent again.
    int awaited_ = 0;
    std::deque<HeldKey> held_;
    QTimer holdLimit_;
    // The key being handed to the usual delivery, and whether it got past the filters.
    const QEvent* inFlight_ = nullptr;
    bool reachedWindow_ = false;
    // The key on its way to a secret field, past every filter.
    const QEvent* pastFilters_ = nullptr;
};

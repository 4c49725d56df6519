// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/screen/secret_keys_application.h"

#include "app/screen/secret_input.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace {

bool isKeyEvent(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease ||
           type == QEvent::ShortcutOverride;
}

// Whether the key carries a character, as the secret field would take it.
bool carriesCharacter(const QKeyEvent& key) {
    const QString text = key.text();
    for (qsizetype at = 0; at < text.size(); ++at) {
        const bool pair =
            text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        if (QChar::isPrint(pair ? QChar::surrogateToUcs4(text[at], text[at + 1])
                                : text[at].unicode())) {
            return true;
        }
        at += pair ? 1 : 0;
    }
    return false;
}

bool goesToSecretField(QWindow* window) {
    const auto* quick = qobject_cast<QQuickWindow*>(window);
    return quick != nullptr && qobject_cast<SecretInput*>(quick->activeFocusItem()) != nullptr;
}

} // namespace

SecretKeysApplication::SecretKeysApplication(int& argc, char** argv)
    : QGuiApplication(argc, argv) {
    holdLimit_.setSingleShot(true);
    holdLimit_.setInterval(kHoldLimit);
    connect(&holdLimit_, &QTimer::timeout, this, [this] {
        // The screen reader kept a key for itself: nothing more will come back.
        awaited_ = 0;
        releaseHeldKeys();
    });
}

SecretKeysApplication::~SecretKeysApplication() = default;

bool SecretKeysApplication::notify(QObject* receiver, QEvent* event) {
    if (!isKeyEvent(event->type())) {
        return QGuiApplication::notify(receiver, event);
    }
    // On its way from the window to the secret field and the items around it.
    if (event == pastFilters_) {
        return receiver->event(event);
    }
    auto* window = receiver->isWindowType() ? qobject_cast<QWindow*>(receiver) : nullptr;
    if (window == nullptr) {
        return QGuiApplication::notify(receiver, event);
    }
    auto* key = dynamic_cast<QKeyEvent*>(event);
    if (key == nullptr) {
        return QGuiApplication::notify(receiver, event);
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Asked as the key arrives; while keys are held the focus it will find is not known.
        if (carriesCharacter(*key) && (goesToSecretField(window) || waitingForHeldKeys())) {
            return deliverPastFilters(window, event);
        }
        return QGuiApplication::notify(receiver, event);
    }
    if (event->spontaneous()) {
        if (waitingForHeldKeys()) {
            held_.push_back({window, std::unique_ptr<QKeyEvent>(key->clone())});
            return true;
        }
        return deliverFromSystem(window, key);
    }
    // A key sent again by the filter that held it (or one the program sends itself).
    const bool result = carriesCharacter(*key) && goesToSecretField(window)
                            ? deliverPastFilters(window, event)
                            : QGuiApplication::notify(receiver, event);
    if (awaited_ > 0 && --awaited_ == 0) {
        releaseHeldKeys();
    }
    return result;
}

bool SecretKeysApplication::deliverFromSystem(QWindow* window, QKeyEvent* event) {
    if (carriesCharacter(*event) && goesToSecretField(window)) {
        return deliverPastFilters(window, event);
    }
    // First among the window's own filters, so as to see whether the key got past the
    // application's.
    window->installEventFilter(this);
    inFlight_ = event;
    reachedWindow_ = false;
    const bool result = QGuiApplication::notify(window, event);
    inFlight_ = nullptr;
    if (!reachedWindow_) {
        ++awaited_;
        holdLimit_.start();
    }
    return result;
}

bool SecretKeysApplication::deliverPastFilters(QObject* receiver, QEvent* event) {
    const QEvent* outer = pastFilters_;
    pastFilters_ = event;
    const bool result = receiver->event(event);
    pastFilters_ = outer;
    return result;
}

void SecretKeysApplication::releaseHeldKeys() {
    while (awaited_ == 0 && !held_.empty()) {
        HeldKey next = std::move(held_.front());
        held_.pop_front();
        if (next.window != nullptr) {
            deliverFromSystem(next.window, next.event.get());
        }
    }
    if (awaited_ == 0) {
        holdLimit_.stop();
    }
}

bool SecretKeysApplication::eventFilter(QObject* watched, QEvent* event) {
    if (event == inFlight_) {
        reachedWindow_ = true;
    }
    return QGuiApplication::eventFilter(watched, event);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/window_setup/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace {

// How long the service may take to answer; the program is ending, not waiting for the user.
constexpr int kAnswerMilliseconds = 5000;
// The notification service's urgency levels: 2 is critical, which stays until
// dismissed.
constexpr unsigned char kCritical = 2;

} // namespace

bool showDesktopNotification(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), QStringLiteral("app.qoru.Authenticator")},
        {QStringLiteral("urgency"), QVariant::fromValue(kCritical)},
    };
    // Plain text: the body is no markup, whatever the service would make of it (a service
    // without markup shows these three as they are, and the reason holds none).
    QString plainBody = body;
    plainBody.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
    notify << QStringLiteral("QORU Authenticator") << 0U << QStringLiteral("app.qoru.Authenticator")
           << summary << plainBody << QStringList() << hints << -1;
    const QDBusMessage reply = bus.call(notify, QDBus::Block, kAnswerMilliseconds);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/screen/countdown_value.h"

#include "app/screen/quick_item_accessible.h"

#include <QAccessible>

namespace {

class CountdownAccessible : public QuickItemAccessible, public QAccessibleValueInterface {
public:
    explicit CountdownAccessible(CountdownValue* countdown)
        : QuickItemAccessible(countdown) {}

    // The factory makes this interface for CountdownValues alone.
    [[nodiscard]] CountdownValue* countdown() const {
        return qobject_cast<CountdownValue*>(object());
    }

    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ProgressBar; }
    [[nodiscard]] QAccessible::State state() const override { return placement(); }

    [[nodiscard]] QString text(QAccessible::Text type) const override {
        switch (type) {
        case QAccessible::Name:
            return CountdownValue::name();
        case QAccessible::Description:
            return countdown()->description();
        case QAccessible::Value:
            return QString::number(countdown()->remainingSeconds());
        default:
            return {};
        }
    }
    void setText(QAccessible::Text /*type*/, const QString& /*text*/) override {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : nullptr;
    }

    // The value interface: read only, as the countdown is the clock's.
    [[nodiscard]] QVariant currentValue() const override { return countdown()->remainingSeconds(); }
    void setCurrentValue(const QVariant& /*value*/) override {}
    [[nodiscard]] QVariant maximumValue() const override { return countdown()->windowSeconds(); }
    [[nodiscard]] QVariant minimumValue() const override { return 0; }
    [[nodiscard]] QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface* countdownInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(CountdownValue::staticMetaObject.className())) {
        if (auto* countdown = qobject_cast<CountdownValue*>(object)) {
            return new CountdownAccessible(countdown);
        }
    }
    return nullptr;
}

} // namespace

CountdownValue::CountdownValue(QQuickItem* parent)
    : QQuickItem(parent) {
    // Qt asks the factories for an object's class names from its own upwards:
    // CountdownValue comes before QQuickItem, for which Qt Quick makes its interface.
    static const bool installed = [] {
        QAccessible::installFactory(countdownInterface);
        return true;
    }();
    static_cast<void>(installed);
}

void CountdownValue::setRemainingSeconds(int seconds) {
    if (seconds != remainingSeconds_) {
        remainingSeconds_ = seconds;
        emit remainingSecondsChanged();
        tellDescriptionChanged();
    }
}

void CountdownValue::setWindowSeconds(int seconds) {
    if (seconds != windowSeconds_) {
        windowSeconds_ = seconds;
        emit windowSecondsChanged();
        tellDescriptionChanged();
    }
}

QString CountdownValue::name() {
    return QStringLiteral("Seconds left");
}

QString CountdownValue::description() const {
    return QStringLiteral("%1 of %2 seconds left").arg(remainingSeconds_).arg(windowSeconds_);
}

// The description's change only, not the value's: a screen reader that speaks a progress
// bar's updates would otherwise count the seconds aloud for as long as the window is open.
// The value is read when asked, as a timer's is.
void CountdownValue::tellDescriptionChanged() {
    if (QAccessible::isActive()) {
        QAccessibleEvent description(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&description);
    }
}

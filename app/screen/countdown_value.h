// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What screen readers read of the countdown bar: a progress bar named "Seconds left",
// described as "12 of 30 seconds left", whose value is the seconds left, from 0 to the
// window's length, so that a screen reader can say how long the codes last.
//
// Qt 6.4 gives a Qt Quick progress bar no value interface (its accessible item offers one
// to sliders, spin boxes, dials and scroll bars only), so the bar is left out of the tree
// (Accessible.ignored) and this item, which draws nothing, stands in its place with an
// interface of its own, built with Qt's public API. Its Accessible attached object
// (CountdownBar.qml) only makes it a part of the tree. It tells assistive programs when
// the description changes, as the bar did, and leaves the value to be read when asked.
class CountdownValue : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int remainingSeconds READ remainingSeconds WRITE setRemainingSeconds NOTIFY
                   remainingSecondsChanged)
    Q_PROPERTY(
        int windowSeconds READ windowSeconds WRITE setWindowSeconds NOTIFY windowSecondsChanged)

public:
    explicit CountdownValue(QQuickItem* parent = nullptr);

    [[nodiscard]] int remainingSeconds() const { return remainingSeconds_; }
    void setRemainingSeconds(int seconds);
    [[nodiscard]] int windowSeconds() const { return windowSeconds_; }
    void setWindowSeconds(int seconds);

    // "Seconds left".
    [[nodiscard]] static QString name();
    // "12 of 30 seconds left".
    [[nodiscard]] QString description() const;

signals:
    void remainingSecondsChanged();
    void windowSecondsChanged();

private:
    void tellDescriptionChanged();

    int remainingSeconds_ = 0;
    int windowSeconds_ = 0;
};

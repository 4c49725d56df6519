// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The place of an item among its parent's children, for QML, which cannot set it
// (QQuickItem::stackBefore is not invokable). That order is the one screen readers read
// the children in and Tab visits them in, whatever their places on the screen.
class ChildOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Moves `item` to just before `sibling` among their parent's children; does nothing
    // unless both are items of one parent.
    Q_INVOKABLE static void placeBefore(QQuickItem* item, QQuickItem* sibling);
};

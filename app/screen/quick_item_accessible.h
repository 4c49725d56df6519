// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>

// The part of an accessible interface of our own for a Qt Quick item that is the same for
// every item: its window, its place in the tree (under the nearest accessible item above
// it, as Qt Quick places its own items; no children) and on the screen, and whether it
// shows. The items' own interfaces add their role, texts and the interfaces they offer.
class QuickItemAccessible : public QAccessibleObject {
public:
    explicit QuickItemAccessible(QQuickItem* item)
        : QAccessibleObject(item) {}

    [[nodiscard]] QQuickItem* item() const { return qobject_cast<QQuickItem*>(object()); }

    [[nodiscard]] QWindow* window() const override;
    [[nodiscard]] QAccessibleInterface* parent() const override;
    [[nodiscard]] QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* /*child*/) const override {
        return -1;
    }
    [[nodiscard]] QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override {
        return nullptr;
    }
    // Empty while the item does not show.
    [[nodiscard]] QRect rect() const override;

protected:
    // Disabled, invisible or off the window's area, as the item is now.
    [[nodiscard]] QAccessible::State placement() const;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/screen/quick_item_accessible.h"

#include <QQuickWindow>

// Answers each question from the item and its window as they are at that moment, caching nothing.
// placement() builds on rect(), whose null result stands for an item that does not show.
QWindow* QuickItemAccessible::window() const {
    return item()->window();
}

// The nearest accessible item above, or the window once the search reaches its root item:
// where Qt Quick's own interface places an item.
QAccessibleInterface* QuickItemAccessible::parent() const {
    QQuickWindow* window = item()->window();
    // Without a window the root is null, so the climb can only end at an accessible ancestor or
    // run out and return null.
    const QQuickItem* root = window != nullptr ? window->contentItem() : nullptr;
    for (QQuickItem* above = item()->parentItem(); above != nullptr; above = above->parentItem()) {
        if (above == root) {
            return QAccessible::queryAccessibleInterface(window);
        }
        if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(above)) {
            return accessible;
        }
    }
    return nullptr;
}

QRect QuickItemAccessible::rect() const {
    const QQuickItem* shown = item();
    const QQuickWindow* window = shown->window();
    // Qt Quick still calls a fully transparent item visible, so opacity needs a test of its own.
    if (window == nullptr || !shown->isVisible() || qFuzzyIsNull(shown->opacity())) {
        return {};
    }
    const QPoint topLeft = window->mapToGlobal(shown->mapToScene(QPointF(0, 0)).toPoint());
    return {topLeft, QSize(static_cast<int>(shown->width()), static_cast<int>(shown->height()))};
}

QAccessible::State QuickItemAccessible::placement() const {
    const QQuickWindow* window = item()->window();
    QAccessible::State state;
    state.disabled = !item()->isEnabled();
    const QRect area = rect();
    // A null area also comes from an item whose width and height both truncate to 0.
    if (area.isNull() || window == nullptr || !window->isVisible()) {
        state.invisible = true;
    } else if (!QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).intersects(area)) {
        // Both rectangles are in global coordinates: with a window at x 100 and 400 wide, an item
        // starting at x 600 is offscreen.
        state.offscreen = true;
    }
    return state;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/screen/child_order.h"

#include <QQuickItem>

// Restacks an item just before its sibling. The checks come first because stackBefore() accepts
// only two different items of one parent.
void ChildOrder::placeBefore(QQuickItem* item, QQuickItem* sibling) {
    if (item != nullptr && sibling != nullptr && item != sibling && item->parentItem() != nullptr &&
        item->parentItem() == sibling->parentItem()) {
        item->stackBefore(sibling);
    }
}

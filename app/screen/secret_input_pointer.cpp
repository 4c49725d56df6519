// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// The secret field under the pointer: a press places the caret, a drag selects, a double
// click selects all.
#include "app/screen/secret_input.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

// Maps pointer x to a character position and moves the buffer's caret inside change(), which
// announces the result; the lambdas return false because the text itself stays the same.
std::size_t SecretInput::positionAt(qreal x) const {
    if (characterWidth_ <= 0) {
        return 0;
    }
    // Rounds to the nearest gap between dots: with width 10, padding 4 and contentX_ 20, x = 31
    // gives 4.7, so position 5.
    const qreal position = std::round((x - leftPadding_ + contentX_) / characterWidth_);
    // Clamped before the cast, as a drag left of the text gives a negative number, which
    // std::size_t cannot hold.
    return static_cast<std::size_t>(std::clamp(position, qreal{0}, qreal(buffer_.length())));
}

void SecretInput::mousePressEvent(QMouseEvent* event) {
    forceActiveFocus(Qt::MouseFocusReason);
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    change([&] {
        buffer_.moveTo(positionAt(event->position().x()), extend);
        return false;
    });
    // Accepting the press keeps the mouse grab, so the drag's moves arrive here.
    event->accept();
}

void SecretInput::mouseMoveEvent(QMouseEvent* event) {
    change([&] {
        // Extends whatever the modifiers, so dragging selects without Shift.
        buffer_.moveTo(positionAt(event->position().x()), true);
        return false;
    });
    event->accept();
}

void SecretInput::mouseDoubleClickEvent(QMouseEvent* event) {
    change([&] {
        buffer_.selectAll();
        return false;
    });
    event->accept();
}

void SecretInput::setHovered(bool hovered) {
    if (hovered != hovered_) {
        hovered_ = hovered;
        emit hoveredChanged();
    }
}

void SecretInput::hoverEnterEvent(QHoverEvent* /*event*/) {
    setHovered(true);
}

void SecretInput::hoverLeaveEvent(QHoverEvent* /*event*/) {
    setHovered(false);
}

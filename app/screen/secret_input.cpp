// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The secret field's state, what each change tells QML and screen readers, and how far the
// dots scroll. Its keys are in secret_input_keys.cpp, the pointer in secret_input_pointer.cpp.
#include "app/screen/secret_input.h"

#include "app/screen/secret_input_accessible.h"
#include "app/screen/secret_text.h"
#include "app/screen/secret_warning.h"

#include <QAccessible>
#include <QCursor>
#include <QFontMetricsF>
#include <algorithm>

namespace {

// Keeps the typed secret in a SecretBuffer, while text() and the accessibility events carry one
// dot for each character. Edits and caret moves are handed to change() as callables that return
// true when the text is edited and false when only the caret moves. announce() compares the
// earlier state with the buffer, sends the matching signals and events, and then refits the scroll
// offset, which font, padding and size changes also do.
constexpr QChar kDot(0x2022);
// The caret's width, which the text area keeps room for after the last dot.
constexpr qreal kCaretWidth = 2;

QString dots(std::size_t count) {
    return {static_cast<qsizetype>(count), kDot};
}

} // namespace

SecretInput::SecretInput(QQuickItem* parent)
    : QQuickItem(parent)
    , warning_(secretWarning({})) {
    // No input method: its pre-edit text would hold the secret in buffers of its own.
    setFlag(ItemAcceptsInputMethod, false);
    setActiveFocusOnTab(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
#if QT_CONFIG(cursor)
    setCursor(Qt::IBeamCursor);
#endif
    // Measures the dot in the initial font, so characterWidth_ is set before any offset is
    // computed from it.
    setFont(font_);
    makeAccessible(*this);
}

SecretInput::~SecretInput() = default;

QString SecretInput::text() const {
    return dots(buffer_.length());
}

void SecretInput::setCursorPosition(int position) {
    change([&] {
        // A negative position cast to an unsigned type would become huge and land at the end, so
        // it is raised to 0 first.
        buffer_.moveTo(static_cast<std::size_t>(std::max(position, 0)), false);
        return false;
    });
}

void SecretInput::setPlaceholderText(const QString& text) {
    if (text != placeholderText_) {
        placeholderText_ = text;
        emit placeholderTextChanged();
    }
}

void SecretInput::setFont(const QFont& font) {
    font_ = font;
    // Only the dot is measured, since the scroll offset multiplies this width by character counts.
    // It has to be current before updateContentX() runs.
    characterWidth_ = QFontMetricsF(font_).horizontalAdvance(kDot);
    emit fontChanged();
    updateContentX();
}

void SecretInput::setLeftPadding(qreal padding) {
    leftPadding_ = padding;
    emit paddingChanged();
    updateContentX();
}

void SecretInput::setRightPadding(qreal padding) {
    rightPadding_ = padding;
    emit paddingChanged();
    updateContentX();
}

otp::SecureString SecretInput::trimmedSecret() const {
    return trimmedUtf8(buffer_.utf8().view());
}

void SecretInput::clear() {
    change([&] {
        buffer_.clear();
        return true;
    });
}

void SecretInput::setSecretForTesting(QStringView secret) {
    // insert() adds at the caret, so the old text has to go first. If nothing in `secret` is
    // printable, the field stays empty.
    clear();
    insert(secret);
}

void SecretInput::announce(const Before& before, bool edited) {
    const std::size_t cursor = buffer_.cursor();
    if (edited) {
        // Every edit replaces one run of characters and leaves the caret after what it
        // inserted.
        const std::size_t at = std::min(before.selectionStart, cursor);
        const std::size_t inserted = cursor - at;
        // Replacing two of five characters, from position 1, with one leaves the caret at 2 and
        // the length at 4: inserted is 2 - 1 = 1 and removed is 5 + 1 - 4 = 2. After Backspace the
        // caret lies before the old selection start, which is why `at` takes the smaller of the
        // two.
        const std::size_t removed = before.length + inserted - buffer_.length();
        // Updated before textChanged goes out, so a handler of that signal already reads the
        // warning for the new text.
        if (const QString warning = secretWarning(buffer_.utf8().view()); warning != warning_) {
            warning_ = warning;
            emit warningChanged();
        }
        emit textChanged();
        if (QAccessible::isActive()) {
            const auto position = static_cast<int>(at);
            if (inserted > 0 && removed > 0) {
                QAccessibleTextUpdateEvent event(this, position, dots(removed), dots(inserted));
                QAccessible::updateAccessibility(&event);
            } else if (inserted > 0) {
                QAccessibleTextInsertEvent event(this, position, dots(inserted));
                QAccessible::updateAccessibility(&event);
            } else if (removed > 0) {
                QAccessibleTextRemoveEvent event(this, position, dots(removed));
                QAccessible::updateAccessibility(&event);
            }
        }
    }
    // Deleting forward changes the text but leaves the caret in place, so this is tested apart
    // from the edit.
    if (cursor != before.cursor) {
        emit cursorPositionChanged();
        if (QAccessible::isActive()) {
            QAccessibleTextCursorEvent event(this, static_cast<int>(cursor));
            QAccessible::updateAccessibility(&event);
        }
    }
    // An empty selection has both its bounds at the caret, so a plain caret move is announced here
    // as well.
    if (buffer_.selectionStart() != before.selectionStart ||
        buffer_.selectionEnd() != before.selectionEnd) {
        emit selectionChanged();
        if (QAccessible::isActive()) {
            QAccessibleTextSelectionEvent event(this, selectionStart(), selectionEnd());
            QAccessible::updateAccessibility(&event);
        }
    }
    updateContentX();
}

bool SecretInput::insert(QStringView text) {
    // Collected in a SecureString, so this passing UTF-8 copy is zeroed when it is freed.
    otp::SecureString typed;
    for (qsizetype at = 0; at < text.size();) {
        // A character outside the basic plane comes as two UTF-16 units and must be tested and
        // encoded as one. A lone surrogate is not printable and is dropped, which keeps the UTF-8
        // valid as the buffer requires.
        const bool pair =
            text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        const QStringView character = text.sliced(at, pair ? 2 : 1);
        at += character.size();
        // A line break or a tab in a pasted text is no part of a one-line secret.
        if (QChar::isPrint(pair ? QChar::surrogateToUcs4(character[0], character[1])
                                : character[0].unicode())) {
            appendUtf8(typed, character);
        }
    }
    // Returning before change() keeps the current selection when the input holds nothing
    // printable, such as a lone tab.
    if (typed.empty()) {
        return false;
    }
    change([&] {
        buffer_.insert(typed.view());
        return true;
    });
    return true;
}

void SecretInput::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    updateContentX();
}

void SecretInput::updateContentX() {
    const qreal visible = width() - leftPadding_ - rightPadding_;
    const qreal content = qreal(buffer_.length()) * characterWidth_ + kCaretWidth;
    const qreal caret = qreal(buffer_.cursor()) * characterWidth_;
    qreal x = contentX_;
    if (content <= visible) {
        x = 0;
    } else {
        // Scrolls just far enough to show the caret. With 100 visible, dots 10 wide and 20 of
        // them, a caret at the end moves x from 0 to 200 + 2 - 100 = 102; taking the caret back to
        // position 5 then lowers x to 50.
        x = std::clamp(x, caret + kCaretWidth - visible, caret);
        // Keeps the offset within the content, so that after a removal the dots move back instead
        // of leaving a gap at the right.
        x = std::clamp(x, qreal{0}, content - visible);
    }
    if (x != contentX_) {
        contentX_ = x;
        emit contentXChanged();
    }
}

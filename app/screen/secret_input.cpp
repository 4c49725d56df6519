// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/screen/secret_input.h"

#include "app/screen/secret_input_accessible.h"
#include "app/screen/secret_text.h"
#include "app/screen/secret_warning.h"
#include "otp/secure_wipe.h"

#include <QAccessible>
#include <QClipboard>
#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr QChar kDot(0x2022);
// The caret's width, which the text area keeps room for after the last dot.
constexpr qreal kCaretWidth = 2;

QString dots(std::size_t count) {
    return {static_cast<qsizetype>(count), kDot};
}

// Moves of the caret by a standard key: where to, and whether the selection follows.
enum class Move { Left, Right, Start, End };
struct MoveKey {
    QKeySequence::StandardKey key;
    Move move;
    bool extend;
};
// A secret has no words: a move by a word goes to the start or the end, as a password
// field does.
constexpr std::array kMoveKeys{
    MoveKey{QKeySequence::MoveToPreviousChar, Move::Left, false},
    MoveKey{QKeySequence::SelectPreviousChar, Move::Left, true},
    MoveKey{QKeySequence::MoveToNextChar, Move::Right, false},
    MoveKey{QKeySequence::SelectNextChar, Move::Right, true},
    MoveKey{QKeySequence::MoveToStartOfLine, Move::Start, false},
    MoveKey{QKeySequence::MoveToStartOfBlock, Move::Start, false},
    MoveKey{QKeySequence::MoveToStartOfDocument, Move::Start, false},
    MoveKey{QKeySequence::MoveToPreviousWord, Move::Start, false},
    MoveKey{QKeySequence::SelectStartOfLine, Move::Start, true},
    MoveKey{QKeySequence::SelectStartOfBlock, Move::Start, true},
    MoveKey{QKeySequence::SelectStartOfDocument, Move::Start, true},
    MoveKey{QKeySequence::SelectPreviousWord, Move::Start, true},
    MoveKey{QKeySequence::MoveToEndOfLine, Move::End, false},
    MoveKey{QKeySequence::MoveToEndOfBlock, Move::End, false},
    MoveKey{QKeySequence::MoveToEndOfDocument, Move::End, false},
    MoveKey{QKeySequence::MoveToNextWord, Move::End, false},
    MoveKey{QKeySequence::SelectEndOfLine, Move::End, true},
    MoveKey{QKeySequence::SelectEndOfBlock, Move::End, true},
    MoveKey{QKeySequence::SelectEndOfDocument, Move::End, true},
    MoveKey{QKeySequence::SelectNextWord, Move::End, true},
};

// Keys the field takes and ignores, so that nothing leaves through the clipboard and no
// other item acts on them.
constexpr std::array kRefusedKeys{QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Undo,
                                  QKeySequence::Redo};

bool isRefused(const QKeyEvent& key) {
    return std::any_of(kRefusedKeys.begin(), kRefusedKeys.end(),
                       [&](auto refused) { return key.matches(refused); });
}

// A key that types its character into the field: no shortcut of the window takes it, and
// Qt's shortcut map is never asked about it.
bool typesCharacter(const QKeyEvent& key) {
    constexpr Qt::KeyboardModifiers kCommand =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QString text = key.text();
    return (key.modifiers() & kCommand) == 0 && !text.isEmpty() &&
           std::any_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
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
    setFont(font_);
    makeAccessible(*this);
}

SecretInput::~SecretInput() = default;

QString SecretInput::text() const {
    return dots(buffer_.length());
}

void SecretInput::setCursorPosition(int position) {
    change([&] {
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
    clear();
    insert(secret);
}

template <typename Change> void SecretInput::change(Change&& change) {
    const std::size_t oldLength = buffer_.length();
    const std::size_t oldCursor = buffer_.cursor();
    const std::size_t oldStart = buffer_.selectionStart();
    const std::size_t oldEnd = buffer_.selectionEnd();
    const bool edits = std::forward<Change>(change)();
    const std::size_t cursor = buffer_.cursor();

    if (edits) {
        // Every edit replaces one run of characters and leaves the caret after what it
        // inserted.
        const std::size_t at = std::min(oldStart, cursor);
        const std::size_t inserted = cursor - at;
        const std::size_t removed = oldLength + inserted - buffer_.length();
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
    if (cursor != oldCursor) {
        emit cursorPositionChanged();
        if (QAccessible::isActive()) {
            QAccessibleTextCursorEvent event(this, static_cast<int>(cursor));
            QAccessible::updateAccessibility(&event);
        }
    }
    if (buffer_.selectionStart() != oldStart || buffer_.selectionEnd() != oldEnd) {
        emit selectionChanged();
        if (QAccessible::isActive()) {
            QAccessibleTextSelectionEvent event(this, selectionStart(), selectionEnd());
            QAccessible::updateAccessibility(&event);
        }
    }
    updateContentX();
}

bool SecretInput::insert(QStringView text) {
    otp::SecureString typed;
    for (qsizetype at = 0; at < text.size();) {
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
    if (typed.empty()) {
        return false;
    }
    change([&] {
        buffer_.insert(typed.view());
        return true;
    });
    return true;
}

void SecretInput::paste() {
    QString pasted = QGuiApplication::clipboard()->text();
    insert(pasted);
    // The clipboard's own copies are out of reach; this one is not, unless it is shared.
    if (pasted.isDetached()) {
        otp::secureWipe(pasted.data(), static_cast<std::size_t>(pasted.size()) * sizeof(QChar));
    }
}

bool SecretInput::edit(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        emit accepted();
        return true;
    }
    if (event->matches(QKeySequence::Paste) ||
        (key == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier)) {
        paste();
        return true;
    }
    if (isRefused(*event)) {
        return true;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        change([&] {
            buffer_.selectAll();
            return false;
        });
        return true;
    }
    for (const MoveKey& move : kMoveKeys) {
        if (!event->matches(move.key)) {
            continue;
        }
        change([&] {
            switch (move.move) {
            case Move::Left:
                buffer_.moveLeft(move.extend);
                break;
            case Move::Right:
                buffer_.moveRight(move.extend);
                break;
            case Move::Start:
                buffer_.moveTo(0, move.extend);
                break;
            case Move::End:
                buffer_.moveTo(buffer_.length(), move.extend);
                break;
            }
            return false;
        });
        return true;
    }
    const bool toEdge = event->matches(QKeySequence::DeleteStartOfWord) ||
                        event->matches(QKeySequence::DeleteEndOfWord);
    if (key == Qt::Key_Backspace || event->matches(QKeySequence::DeleteStartOfWord)) {
        change([&] {
            buffer_.removeBackward(toEdge);
            return true;
        });
        return true;
    }
    if (key == Qt::Key_Delete || event->matches(QKeySequence::DeleteEndOfWord)) {
        change([&] {
            buffer_.removeForward(toEdge);
            return true;
        });
        return true;
    }
    return insert(event->text());
}

bool SecretInput::event(QEvent* event) {
    // Keys the field edits with are not shortcuts of the window while it has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = dynamic_cast<QKeyEvent*>(event);
        if (key != nullptr &&
            (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::SelectAll) ||
             isRefused(*key) || typesCharacter(*key))) {
            event->accept();
            return true;
        }
    }
    return QQuickItem::event(event);
}

void SecretInput::keyPressEvent(QKeyEvent* event) {
    if (edit(event)) {
        event->accept();
    } else {
        QQuickItem::keyPressEvent(event);
    }
}

std::size_t SecretInput::positionAt(qreal x) const {
    if (characterWidth_ <= 0) {
        return 0;
    }
    const qreal position = std::round((x - leftPadding_ + contentX_) / characterWidth_);
    return static_cast<std::size_t>(std::clamp(position, qreal{0}, qreal(buffer_.length())));
}

void SecretInput::mousePressEvent(QMouseEvent* event) {
    forceActiveFocus(Qt::MouseFocusReason);
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    change([&] {
        buffer_.moveTo(positionAt(event->position().x()), extend);
        return false;
    });
    event->accept();
}

void SecretInput::mouseMoveEvent(QMouseEvent* event) {
    change([&] {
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
        x = std::clamp(x, caret + kCaretWidth - visible, caret);
        x = std::clamp(x, qreal{0}, content - visible);
    }
    if (x != contentX_) {
        contentX_ = x;
        emit contentXChanged();
    }
}

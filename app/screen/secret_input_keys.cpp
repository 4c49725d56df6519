// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// The secret field's keys: which of them it keeps from the window's shortcuts, and what
// each does to the buffer, Ctrl+V's paste included.
#include "app/screen/secret_input.h"
#include "otp/secure_wipe.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>
#include <array>

namespace {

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

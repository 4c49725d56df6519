// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "app/screen/secret_buffer.h"
#include "otp/secure_string.h"

#include <QFont>
#include <QQuickItem>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>
#include <cstddef>
#include <utility>

// A one-line field for typing a secret, which keeps what is typed only in wiped, locked
// memory (SecretBuffer) and nowhere else: no input method (so no pre-edit text), no undo
// history, no copy or cut, and nothing readable from QML but one "•" per character.
//
// Keys: their text goes straight into the buffer. Backspace, Delete, Left, Right, Home and
// End edit and move (with Shift they select), Ctrl+A selects all, Ctrl+V and Shift+Insert
// paste (the clipboard's text is read once and its copy overwritten), Enter emits
// accepted(). A press places the caret, a drag selects, a double click selects all. Tab
// and Escape are left to the items around it.
//
// The item draws nothing itself: the QML around it shows `text` (the dots), the caret and
// the selection where characterWidth, contentX and the paddings put them. Screen readers
// read it as a protected text field named by placeholderText, described by warning, whose
// value is `text` (secret_input_accessible.h).
class SecretInput : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // One "•" per character: what is shown, and all assistive programs may read.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(int length READ length NOTIFY textChanged)
    // Why the secret as typed does not look like Base32 (secret_warning.h), "No secret yet"
    // while the field is empty; "" when it looks right.
    Q_PROPERTY(QString warning READ warning NOTIFY warningChanged)
    Q_PROPERTY(
        int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY cursorPositionChanged)
    Q_PROPERTY(int selectionStart READ selectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd NOTIFY selectionChanged)
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText NOTIFY
                   placeholderTextChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    // The advance of one dot in `font`.
    Q_PROPERTY(qreal characterWidth READ characterWidth NOTIFY fontChanged)
    // The text area: the item less these paddings.
    Q_PROPERTY(qreal leftPadding READ leftPadding WRITE setLeftPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal rightPadding READ rightPadding WRITE setRightPadding NOTIFY paddingChanged)
    // How far the dots are scrolled left so that the caret stays in the text area.
    Q_PROPERTY(qreal contentX READ contentX NOTIFY contentXChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)

public:
    explicit SecretInput(QQuickItem* parent = nullptr);
    ~SecretInput() override;
    Q_DISABLE_COPY_MOVE(SecretInput)

    [[nodiscard]] QString text() const;
    [[nodiscard]] int length() const { return static_cast<int>(buffer_.length()); }
    [[nodiscard]] QString warning() const { return warning_; }
    [[nodiscard]] int cursorPosition() const { return static_cast<int>(buffer_.cursor()); }
    void setCursorPosition(int position);
    [[nodiscard]] int selectionStart() const { return static_cast<int>(buffer_.selectionStart()); }
    [[nodiscard]] int selectionEnd() const { return static_cast<int>(buffer_.selectionEnd()); }
    [[nodiscard]] QString placeholderText() const { return placeholderText_; }
    void setPlaceholderText(const QString& text);
    [[nodiscard]] QFont font() const { return font_; }
    void setFont(const QFont& font);
    [[nodiscard]] qreal characterWidth() const { return characterWidth_; }
    [[nodiscard]] qreal leftPadding() const { return leftPadding_; }
    void setLeftPadding(qreal padding);
    [[nodiscard]] qreal rightPadding() const { return rightPadding_; }
    void setRightPadding(qreal padding);
    [[nodiscard]] qreal contentX() const { return contentX_; }
    [[nodiscard]] bool hovered() const { return hovered_; }

    // The secret with white space removed at both ends, in wiped memory; the field keeps
    // its own, so that Save can be pressed again.
    [[nodiscard]] otp::SecureString trimmedSecret() const;

    // Empties the field; every byte it held is zeroed.
    Q_INVOKABLE void clear();

    // Puts `secret` in the field as if typed, for tests only: a real secret is never
    // handed over as a QString.
    void setSecretForTesting(QStringView secret);

signals:
    void textChanged();
    void warningChanged();
    void cursorPositionChanged();
    void selectionChanged();
    void placeholderTextChanged();
    void fontChanged();
    void paddingChanged();
    void contentXChanged();
    void hoveredChanged();
    // Enter or Return was pressed.
    void accepted();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    // Keys (secret_input_keys.cpp).
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The pointer (secret_input_pointer.cpp).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

private:
    // Inserts the printable characters of `text`; false when it has none.
    bool insert(QStringView text);
    // Where the caret and the selection were, and how long the text was, before a change.
    struct Before {
        std::size_t length;
        std::size_t cursor;
        std::size_t selectionStart;
        std::size_t selectionEnd;
    };
    // Runs `change` on the buffer (it returns whether it changed the text), then says what
    // changed: to QML and to screen readers, with dots for the text.
    template <typename Change> void change(Change&& change) {
        const Before before{buffer_.length(), buffer_.cursor(), buffer_.selectionStart(),
                            buffer_.selectionEnd()};
        const bool edited = std::forward<Change>(change)();
        announce(before, edited);
    }
    void announce(const Before& before, bool edited);
    void updateContentX();

    // Keys: what a key does to the buffer; false for a key the field does not take.
    bool edit(QKeyEvent* event);
    void paste();

    // The pointer.
    [[nodiscard]] std::size_t positionAt(qreal x) const;
    void setHovered(bool hovered);

    SecretBuffer buffer_;
    QString warning_;
    QString placeholderText_;
    QFont font_;
    qreal characterWidth_ = 0;
    qreal leftPadding_ = 0;
    qreal rightPadding_ = 0;
    qreal contentX_ = 0;
    bool hovered_ = false;
};

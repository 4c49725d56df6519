// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "otp/secure_string.h"

#include <cstddef>
#include <string_view>

// The text of a secret being typed, with its caret and selection, held only as UTF-8 in an
// otp::SecureString: every byte it held is zeroed once removed or freed. It keeps no undo
// history and no other copy.
//
// Positions count characters (code points), from 0 to length(). The selection runs between
// the anchor and the caret; it is empty when they meet. Editing follows a one-line text
// field: what is inserted replaces the selection, Backspace and Delete remove the
// selection when there is one, and moving without extending collapses it.
class SecretBuffer {
public:
    [[nodiscard]] const otp::SecureString& utf8() const { return text_; }
    [[nodiscard]] std::size_t length() const { return length_; }
    [[nodiscard]] std::size_t cursor() const { return cursor_; }
    [[nodiscard]] std::size_t selectionStart() const {
        return cursor_ < anchor_ ? cursor_ : anchor_;
    }
    [[nodiscard]] std::size_t selectionEnd() const { return cursor_ < anchor_ ? anchor_ : cursor_; }
    [[nodiscard]] bool hasSelection() const { return cursor_ != anchor_; }

    // Inserts valid UTF-8 at the caret, in place of the selection; the caret follows it.
    void insert(std::string_view utf8);
    // Removes the selection, else the character before (Backspace) or after (Delete) the
    // caret; the ones up to the start or the end with `toEdge`.
    void removeBackward(bool toEdge = false);
    void removeForward(bool toEdge = false);

    // Moves the caret to `position` (clamped to the text), extending the selection from
    // the anchor when `extend`, else collapsing it there.
    void moveTo(std::size_t position, bool extend);
    // One character left or right; without `extend`, a selection collapses to its edge.
    void moveLeft(bool extend);
    void moveRight(bool extend);
    void selectAll();

    // Empties the text; its memory is zeroed.
    void clear();

private:
    // The byte offset of character `position`.
    [[nodiscard]] std::size_t byteAt(std::size_t position) const;
    void removeRange(std::size_t from, std::size_t to);

    otp::SecureString text_;
    std::size_t length_ = 0;
    std::size_t cursor_ = 0;
    std::size_t anchor_ = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/screen/secret_buffer.h"

#include <algorithm>

namespace {

// Edits UTF-8 text through positions counted in characters. A byte starts a character unless it
// has the continuation form 10xxxxxx, and byteAt() uses that to turn a position into an offset by
// scanning from the start. Removals of part of the text meet in removeRange(); since length_ is a
// stored count, each edit has to update it along with the text, caret and anchor.
bool startsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U;
}

std::size_t characterCount(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), startsCharacter));
}

} // namespace

std::size_t SecretBuffer::byteAt(std::size_t position) const {
    const std::string_view bytes = text_.view();
    std::size_t at = 0;
    for (std::size_t seen = 0; at < bytes.size(); ++at) {
        // `seen` grows only on starting bytes. In "aéb", four bytes long, position 2 gives offset
        // 3, and position 3 matches nothing and gives the end, 4.
        if (startsCharacter(bytes[at]) && seen++ == position) {
            break;
        }
    }
    return at;
}

void SecretBuffer::insert(std::string_view utf8) {
    // Removing the selection leaves the caret at its start, which is where the new text belongs.
    if (hasSelection()) {
        removeRange(selectionStart(), selectionEnd());
    }
    // Room for a long secret at once, so that typing seldom moves it to a larger block.
    if (text_.empty()) {
        text_.reserve(128);
    }
    text_.insert(byteAt(cursor_), utf8);
    const std::size_t added = characterCount(utf8);
    length_ += added;
    cursor_ += added;
    anchor_ = cursor_;
}

void SecretBuffer::removeRange(std::size_t from, std::size_t to) {
    // Needs from <= to, as the subtractions are unsigned. Both offsets are worked out before the
    // erase shifts the bytes.
    const std::size_t begin = byteAt(from);
    text_.erase(begin, byteAt(to) - begin);
    length_ -= to - from;
    cursor_ = from;
    anchor_ = from;
}

void SecretBuffer::removeBackward(bool toEdge) {
    if (hasSelection()) {
        removeRange(selectionStart(), selectionEnd());
    } else if (cursor_ > 0) {
        removeRange(toEdge ? 0 : cursor_ - 1, cursor_);
    }
}

void SecretBuffer::removeForward(bool toEdge) {
    if (hasSelection()) {
        removeRange(selectionStart(), selectionEnd());
    } else if (cursor_ < length_) {
        removeRange(cursor_, toEdge ? length_ : cursor_ + 1);
    }
}

void SecretBuffer::moveTo(std::size_t position, bool extend) {
    cursor_ = std::min(position, length_);
    if (!extend) {
        anchor_ = cursor_;
    }
}

void SecretBuffer::moveLeft(bool extend) {
    if (!extend && hasSelection()) {
        moveTo(selectionStart(), false);
    } else {
        // The position is unsigned: 0 - 1 would wrap to a huge value, which moveTo() would clamp
        // to the end of the text.
        moveTo(cursor_ > 0 ? cursor_ - 1 : 0, extend);
    }
}

void SecretBuffer::moveRight(bool extend) {
    if (!extend && hasSelection()) {
        moveTo(selectionEnd(), false);
    } else {
        // moveTo() clamps a step past the end.
        moveTo(cursor_ + 1, extend);
    }
}

void SecretBuffer::selectAll() {
    anchor_ = 0;
    cursor_ = length_;
}

void SecretBuffer::clear() {
    text_.clear();
    length_ = 0;
    cursor_ = 0;
    anchor_ = 0;
}

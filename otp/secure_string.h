// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "otp/secure_wipe.h"
#include "otp/wiping_allocator.h"

#include <algorithm>
#include <compare>
#include <cstddef>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace otp {

// Text that may be secret: a Base32 secret, a stored list, an encoded list. Its bytes live
// only in blocks of the wiping allocator: locked memory, zeroed when freed. Unlike
// std::string it keeps no characters inside the object itself (no short-string buffer), so
// moves and copies leave nothing behind that a destructor would miss: every byte it ever
// held is zeroed when its block is freed.
// Bytes are kept as given, NUL characters included.
class SecureString;

// Anything that reads as a string_view, other than a SecureString itself.
template <typename T>
concept TextLike = std::is_convertible_v<const T&, std::string_view> &&
    !std::is_same_v<std::remove_cvref_t<T>, SecureString>;

class SecureString {
public:
    SecureString() noexcept = default;
    // Implicit, so that literals and views read naturally where a secret is expected.
    template <TextLike T> SecureString(const T& text) { // NOLINT(google-explicit-constructor)
        const std::string_view view(text);
        bytes_.assign(view.begin(), view.end());
    }

    [[nodiscard]] std::string_view view() const noexcept { return {bytes_.data(), bytes_.size()}; }
    operator std::string_view() const noexcept {
        return view();
    } // NOLINT(google-explicit-constructor)

    [[nodiscard]] const char* data() const noexcept { return bytes_.data(); }
    [[nodiscard]] std::size_t size() const noexcept { return bytes_.size(); }
    [[nodiscard]] bool empty() const noexcept { return bytes_.empty(); }

    void reserve(std::size_t count) { bytes_.reserve(count); }
    void push_back(char c) { bytes_.push_back(c); }
    SecureString& operator+=(char c) {
        bytes_.push_back(c);
        return *this;
    }
    SecureString& operator+=(std::string_view text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    // Inserts `text` before byte `at` (at most size()). A block that grows is copied into
    // a larger one, and the old one zeroed as it is freed.
    void insert(std::size_t at, std::string_view text) {
        bytes_.insert(bytes_.begin() + static_cast<std::ptrdiff_t>(at), text.begin(), text.end());
    }
    // Removes `count` bytes from byte `at` (both within the text). The bytes that follow
    // move down, and the bytes left behind at the end are zeroed, not merely cut off.
    void erase(std::size_t at, std::size_t count) {
        const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(at);
        std::copy(first + static_cast<std::ptrdiff_t>(count), bytes_.end(), first);
        secureWipe(bytes_.data() + bytes_.size() - count, count);
        bytes_.resize(bytes_.size() - count);
    }
    // Empties the text and frees (and so zeroes) its block.
    void clear() noexcept { std::vector<char, WipingAllocator<char>>().swap(bytes_); }

    friend bool operator==(const SecureString& a, const SecureString& b) noexcept {
        return a.view() == b.view();
    }
    template <TextLike T> friend bool operator==(const SecureString& a, const T& b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend std::strong_ordering operator<=>(const SecureString& a, const SecureString& b) noexcept {
        return a.view() <=> b.view();
    }

private:
    std::vector<char, WipingAllocator<char>> bytes_;
};

} // namespace otp

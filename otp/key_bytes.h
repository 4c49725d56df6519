// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "otp/secure_wipe.h"
#include "otp/wiping_allocator.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace otp {

// The bytes of a decoded key. Up to one HMAC block (64 bytes, a secret of up to
// 102 Base32 characters, which covers the usual 16 to 32) they stay inside the
// object, so decoding a key allocates nothing; longer keys move to secret memory
// (locked_memory.h), their room reserved up front so no copy is left behind. Not copyable, and
// wiped when destroyed.
class KeyBytes {
public:
    static constexpr std::size_t kInlineCapacity = 64;

    // Room for `count` bytes without reallocation.
    explicit KeyBytes(std::size_t count) {
        if (count > kInlineCapacity) {
            heap_.reserve(count);
        }
    }
    KeyBytes(const KeyBytes&) = delete;
    KeyBytes& operator=(const KeyBytes&) = delete;
    KeyBytes(KeyBytes&&) noexcept = default;
    KeyBytes& operator=(KeyBytes&&) noexcept = default;
    ~KeyBytes() {
        secureWipe(inline_.data(), inline_.size());
        secureWipe(heap_.data(), heap_.size());
    }

    void push_back(std::uint8_t byte) {
        if (size_ < kInlineCapacity) {
            inline_[size_] = byte;
        } else {
            if (size_ == kInlineCapacity) {
                heap_.assign(inline_.begin(), inline_.end());
            }
            heap_.push_back(byte);
        }
        ++size_;
    }

    void append(std::span<const std::uint8_t> more) {
        if (size_ + more.size() <= kInlineCapacity) {
            std::copy(more.begin(), more.end(),
                      inline_.begin() + static_cast<std::ptrdiff_t>(size_));
            size_ += more.size();
        } else {
            for (const auto byte : more) {
                push_back(byte);
            }
        }
    }

    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] const std::uint8_t* data() const {
        return size_ <= kInlineCapacity ? inline_.data() : heap_.data();
    }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {data(), size_}; }

private:
    std::array<std::uint8_t, kInlineCapacity> inline_{};
    std::size_t size_ = 0;
    std::vector<std::uint8_t, WipingAllocator<std::uint8_t>> heap_;
};

} // namespace otp
